/*
 * Tests for io::File, a stream over a disk path. They cover writing, reading, seeking, size and
 * end of file, how the mode bits combine, the inert state of a file that failed to open, how an
 * empty name is reported, and scrambling with an xor key. FileTest derives a separate path for
 * each test from the test name and process id, removes it afterwards, and reads or writes the
 * whole file with standard streams to check what io::File did on disk.
 */
#include "oru/io/file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "oru/core/ptr.h"
#include "oru/io/stream_io.h"
#include "tests/support/log_capture.h"

namespace {

// A file path of this test's own, removed afterwards.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = ::testing::TempDir() + "oru_file_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                std::to_string(getpid());
    }
    void TearDown() override { std::remove(path_.c_str()); }

    std::string Contents() const
    {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Put(const std::string& bytes) const
    {
        std::ofstream(path_, std::ios::binary) << bytes;
    }

    std::string path_;
};

TEST_F(FileTest, WritesReadsSeeksAndReportsEndOnlyAfterAReadHitsIt)
{
    {
        io::File out(path_, io::File::kWrite);
        ASSERT_TRUE(out.IsOpen());
        out.Write("hello", 5);
        // Flushed at once: on disk before the file is closed.
        EXPECT_EQ(Contents(), "hello");
    }
    io::File in(path_, io::File::kRead);
    ASSERT_TRUE(in.IsOpen());
    EXPECT_TRUE(in.CanRead());
    EXPECT_FALSE(in.CanWrite());
    EXPECT_EQ(in.GetName(), path_);
    // Seek returns the new position. Size is measured without moving the position, so Tell still
    // reports 3.
    EXPECT_EQ(in.Seek(3), 3u);
    EXPECT_EQ(in.Size(), 5u);
    EXPECT_EQ(in.Tell(), 3u) << "Size keeps the position";

    char buffer[8] = {};
    // Reading 2 bytes from position 3 of hello gives lo and moves the position to 5, the end. Eof
    // becomes true only after the next read returns 0.
    EXPECT_EQ(in.Read(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "lo");
    EXPECT_EQ(in.Tell(), 5u);
    EXPECT_FALSE(in.Eof()) << "at the end, but no read has hit it yet";
    EXPECT_EQ(in.Read(buffer, 1), 0u);
    EXPECT_TRUE(in.Eof());
}

TEST_F(FileTest, TheLastModeBitDecides)
{
    // The record WriteString is expected to produce: a four-byte prefix followed by the text.
    const std::string record = std::string("\3\0\0\0", 4) + "new";
    struct Case {
        std::uint32_t mode;
        bool can_write;
        std::string kept;  // what remains of the earlier contents "old"
    };
    // kAppend alone reports no write access, yet the record is still appended after old. Any mode
    // that includes kWrite, even together with kRead or kAppend, empties the file first.
    const Case cases[] = {
        {io::File::kAppend, false, "old"},
        {io::File::kRead | io::File::kWrite, true, ""},
        {io::File::kWrite | io::File::kAppend, true, ""},
        {io::File::kWrite, true, ""},
    };
    for (const Case& c : cases) {
        Put("old");
        {
            core::ptr<io::IStream> file(new io::File(path_, c.mode));
            EXPECT_TRUE(file->IsOpen());
            EXPECT_EQ(file->CanWrite(), c.can_write);
            // The helper writes whenever the file is open, whatever CanWrite says.
            io::WriteString(file, "new");
        }
        EXPECT_EQ(Contents(), c.kept + record) << "mode " << c.mode;
    }
}

TEST_F(FileTest, AFileThatDidNotOpenIsInert)
{
    // Every query on an unopened file answers 0, except Eof, which answers true. The final Write
    // only has to return.
    io::File missing(path_ + "_missing", io::File::kRead);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.Size(), 0u);
    EXPECT_TRUE(missing.Eof());
    char buffer[4];
    EXPECT_EQ(missing.Read(buffer, 4), 0u);
    EXPECT_EQ(missing.Seek(2), 0u);
    EXPECT_EQ(missing.Tell(), 0u);
    missing.Write("x", 1);
}

TEST_F(FileTest, OnlyTheTextPathConstructorReportsAnEmptyName)
{
    test_support::LogCapture log;
    // A path given as a string literal is opened without any log line, while an empty std::string
    // path logs "Empty filename was given!" and leaves the file closed.
    io::File silent("", io::File::kRead);
    EXPECT_TRUE(log.Lines().empty());
    io::File reported(std::string(), io::File::kWrite);
    EXPECT_FALSE(reported.IsOpen());
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Empty filename was given!"});
}

TEST_F(FileTest, ScramblingRoundTripsWithTheSameKey)
{
    const std::string bytes("\x00\x01\x7f\x80\xff", 5);
    {
        io::File out(path_, io::File::kWrite);
        // Each byte is stored xored with 0x5a, including 0x00 and 0xff, and reading with the same
        // key xors it back.
        out.SetXorKey(0x5a);
        out.Write(bytes.data(), 5);
    }
    std::string expected_raw = bytes;
    for (char& c : expected_raw)
        c = static_cast<char>(c ^ 0x5a);
    EXPECT_EQ(Contents(), expected_raw);

    io::File keyed(path_, io::File::kRead);
    keyed.SetXorKey(0x5a);
    std::string back(5, '\0');
    // The read asks for 10 bytes but gets the 5 that exist, and Size counts raw bytes whatever the
    // key.
    EXPECT_EQ(keyed.Read(back.data(), 10), 5u);
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(keyed.Size(), 5u);
}

} // namespace
