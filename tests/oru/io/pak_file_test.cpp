/*
 * Checks io::PakFile archives. An archive is a table followed by the item bytes, with every stored
 * byte XORed with a one-byte key. The table holds a count and then, for each item, a
 * length-prefixed name, an offset counted from the end of the table, and a size, all as 4-byte
 * little-endian integers. PlainPak builds such tables by hand and Scramble applies the key, so
 * tests can compare written archives with a golden plain file and open crafted ones. Readers serve
 * item streams by exact name, and writers lay out the table and then the bytes of the items added.
 */
#include "oru/io/pak_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/io/file.h"
#include "oru/io/stream_io.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using test_support::ScratchFolder;

// XOR with the same key is its own inverse, so one call both scrambles plain bytes for an archive
// and turns stored bytes back into plain ones.
std::string Scramble(std::string bytes, std::uint8_t key = io::kPakKey)
{
    for (char& c : bytes)
        c = char(std::uint8_t(c) ^ key);
    return bytes;
}

// Archive bytes before scrambling, built field by field.
struct PlainPak {
    std::string bytes;
    // Appends v low byte first, going through uint32_t so negative values keep their
    // two's-complement bits; for example, -1 appends four 0xff bytes.
    PlainPak& Int(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes += char((std::uint32_t(v) >> (8 * i)) & 0xff);
        return *this;
    }
    PlainPak& Text(const std::string& text) { bytes += text; return *this; }
    // One table entry: the name's length as an Int, the name bytes with no terminator, then the
    // offset and the size.
    PlainPak& Entry(const std::string& name, std::int32_t offset, std::int32_t size)
    {
        return Int(std::int32_t(name.size())).Text(name).Int(offset).Int(size);
    }
};

// The plain bytes of an archive holding a (xyz) and b (hello), read from the golden folder beside
// this source file.
std::string Golden()
{
    return ScratchFolder::Get(
        (std::filesystem::path(__FILE__).parent_path() / "golden" / "ab_plain.pak").string());
}

core::ptr<io::IStream> OpenFile(const std::string& path, std::uint32_t mode = io::File::kRead)
{
    return core::ptr<io::IStream>(new io::File(path, mode));
}

// Reads up to count bytes and shrinks the result to what Read returned, so a short read shows as a
// shorter string.
std::string ReadItem(const core::ptr<io::IStream>& stream, std::uint32_t count)
{
    std::string bytes(count, '\0');
    bytes.resize(stream->Read(bytes.data(), count));
    return bytes;
}

std::vector<std::string> Names(const io::PakFile& pak)
{
    std::vector<std::string> names;
    for (const io::PakFile::Item& item : pak.GetItems())
        names.push_back(item.name);
    return names;
}

TEST(PakFile, WriterLaysOutTableThenItemsAllScrambled)
{
    ScratchFolder folder;
    folder.Put("a", "xyz");
    folder.Put("b", "hello");
    io::PakFile pak;
    // The items carry no stream; the test expects their bytes to come from the files a and b put
    // in the scratch folder.
    pak.AddItem("a", core::ptr<io::IStream>());
    pak.AddItem("b", core::ptr<io::IStream>());
    pak.Write(OpenFile("out.pak", io::File::kWrite));

    const std::string stored = ScratchFolder::Get("out.pak");
    EXPECT_EQ(Scramble(stored), Golden());
    // After Write, each item in the list records its size: b has 5 bytes.
    std::vector<io::PakFile::Item> items = pak.GetItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].size, 5);
}

TEST(PakFile, ServesItemsByExactName)
{
    ScratchFolder folder;
    folder.Put("ab.pak", Scramble(Golden()));
    io::PakFile pak;
    // The false argument opens without preloading, so item bytes stay in the archive.
    pak.Open(OpenFile("ab.pak"), false);
    EXPECT_EQ(Names(pak), (std::vector<std::string>{"a", "b"}));

    core::ptr<io::IStream> b = pak.OpenItem("b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Size(), 5u);
    EXPECT_EQ(b->GetName(), "b");
    EXPECT_EQ(ReadItem(b, 5), "hello");
    // Names must match byte for byte: case, a leading slash or ./ all miss, and so does the empty
    // name.
    for (const char* other : {"B", "/b", "./b", ""})
        EXPECT_FALSE(pak.OpenItem(other)) << other;
}

TEST(PakFile, ItemsKeepTheirOwnReadPosition)
{
    ScratchFolder folder;
    folder.Put("ab.pak", Scramble(Golden()));
    io::PakFile pak;
    pak.Open(OpenFile("ab.pak"), false);
    // Both item streams read the same archive, yet reads on one must not move the other's
    // position.
    core::ptr<io::IStream> a = pak.OpenItem("a");
    core::ptr<io::IStream> b = pak.OpenItem("b");
    EXPECT_EQ(ReadItem(b, 2), "he");
    // Reads stop at the item's end, whatever is asked for.
    EXPECT_EQ(ReadItem(a, 100), "xyz");
    EXPECT_TRUE(a->Eof());
    EXPECT_EQ(ReadItem(b, 100), "llo");
    // Seek positions count from the item's start, so position 1 of a is its second byte.
    EXPECT_EQ(a->Seek(1), 1u);
    EXPECT_EQ(ReadItem(a, 2), "yz");
}

TEST(PakFile, FirstOfTwoEqualNamesAndEmptyItems)
{
    ScratchFolder folder;
    PlainPak plain;
    // Two entries named x sit at offsets 0 and 2, and an empty item sits at offset 4. The data
    // 1122 gives the first x the bytes 11 and the second x the bytes 22.
    plain.Int(3).Entry("x", 0, 2).Entry("x", 2, 2).Entry("empty", 4, 0).Text("1122");
    folder.Put("dup.pak", Scramble(plain.bytes));
    io::PakFile pak;
    pak.Open(OpenFile("dup.pak"), false);
    // A repeated name resolves to its first entry.
    EXPECT_EQ(ReadItem(pak.OpenItem("x"), 10), "11");

    // A zero-size item still opens and is at its end at once.
    core::ptr<io::IStream> empty = pak.OpenItem("empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Size(), 0u);
    EXPECT_TRUE(empty->Eof());
}

TEST(PakFile, RemoveItemMovesLaterItemsDown)
{
    ScratchFolder folder;
    folder.Put("a", "xyz");
    folder.Put("b", "hello");
    folder.Put("c", "!");
    io::PakFile writer;
    for (const char* name : {"a", "b", "c"})
        writer.AddItem(name, core::ptr<io::IStream>());
    // Removing the first item leaves b and c for the written table; an unknown name is ignored.
    writer.RemoveItem("a");
    writer.RemoveItem("not there");
    writer.Write(OpenFile("out.pak", io::File::kWrite));

    // Offsets 0 and 5: the sums of the sizes before each item.
    PlainPak expected;
    expected.Int(2).Entry("b", 0, 5).Entry("c", 5, 1).Text("hello!");
    EXPECT_EQ(Scramble(ScratchFolder::Get("out.pak")), expected.bytes);
}

TEST(PakFile, PreloadedItemsRewriteTheArchiveWithoutTheirFiles)
{
    ScratchFolder folder;
    folder.Put("ab.pak", Scramble(Golden()));
    io::PakFile pak;
    pak.Open(OpenFile("ab.pak"), true);
    // No files named a or b exist here: the bytes come from the preloaded items.
    pak.Write(OpenFile("copy.pak", io::File::kWrite));
    // A rewrite from preloaded items reproduces the golden bytes exactly, table and data.
    EXPECT_EQ(Scramble(ScratchFolder::Get("copy.pak")), Golden());
}

TEST(PakFile, WriterReportsADestinationThatIsNotOpen)
{
    io::PakFile pak;
    ::testing::internal::CaptureStderr();
    // The folder does not exist, so the File is not open. Write reports this on stderr, and the
    // test pins that exact text.
    pak.Write(OpenFile("/no/such/folder/out.pak", io::File::kWrite));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "writing pak\ndst is not opened\n");
}

TEST(PakFile, AnotherKeyReadsItsOwnArchives)
{
    ScratchFolder folder;
    // Flipping every bit of the default key gives a different key, so only a PakFile built with it
    // reads this archive.
    const std::uint8_t key = io::kPakKey ^ 0xff;
    folder.Put("other.pak", Scramble(Golden(), key));
    io::PakFile pak(key);
    pak.Open(OpenFile("other.pak"), false);
    EXPECT_EQ(ReadItem(pak.OpenItem("b"), 5), "hello");
}

// Damaged tables keep the entries before the first bad one, served from
// after the whole table; a table cut short keeps nothing. One line is logged
// and nothing is read outside the file.
TEST(PakFile, DamagedTablesKeepTheEntriesBeforeTheFirstBadOne)
{
    struct Case {
        const char* what;
        std::string plain;
        // The items, in order, that must survive, with their bytes.
        std::vector<std::pair<std::string, std::string>> kept;  // name, bytes
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"short file", PlainPak().Text("\x01\x00").bytes, {}},
        {"negative count", PlainPak().Int(-1).Entry("a", 0, 1).Text("x").bytes, {}},
        {"count larger than the file", PlainPak().Int(0x7fffffff).Entry("a", 0, 1).Text("x").bytes, {}},
        {"name length past the end",
         PlainPak().Int(2).Entry("a", 0, 1).Int(0x7ffffff0).Text("bbbbbbbbbbbbbbbbbbbbbbbb").bytes, {}},
        {"negative name length", PlainPak().Int(2).Entry("a", 0, 1).Int(-5).Text("bbbbbbbbbbbbbbbbbb").bytes, {}},
        {"item past the end", PlainPak().Int(2).Entry("a", 0, 1).Entry("b", 1, 50).Text("xy").bytes, {{"a", "x"}}},
        {"size -1", PlainPak().Int(2).Entry("a", 0, 3).Entry("b", 3, -1).Text("xyz12").bytes, {{"a", "xyz"}}},
        {"negative offset, then a good entry",
         PlainPak().Int(3).Entry("a", 0, 2).Entry("b", -30, 1).Entry("c", 2, 1).Text("xyz").bytes, {{"a", "xy"}}},
        {"negative offset", PlainPak().Int(2).Entry("a", -30, 1).Entry("b", 1, 1).Text("xy").bytes, {}},
        {"huge offset", PlainPak().Int(1).Entry("a", 0x7fffffff, 0x7fffffff).Text("x").bytes, {}},
        {"truncated table", PlainPak().Int(2).Entry("a", 0, 1).Int(1).Text("b").Int(0).bytes, {}},
        {"table cut inside the second entry",
         PlainPak().Int(2).Entry("a-long-first-name", 0, 1).Int(1).Text("b").Int(0).bytes, {}},
    };
    // Each case gets its own folder and log capture, so the single logged line belongs to it.
    // Entries up to the first bad one are kept. A bad count, a bad name length, or a table that
    // ends early keeps none. For example, with data xy, b at offset 1 with size 50 runs past the
    // end and is dropped, while a at 0 with size 1 stays.
    for (const Case& c : cases) {
        ScratchFolder folder;
        folder.Put("bad.pak", Scramble(c.plain));
        test_support::LogCapture log;
        io::PakFile pak;
        pak.Open(OpenFile("bad.pak"), false);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : c.kept)
            names.push_back(name);
        EXPECT_EQ(Names(pak), names) << c.what;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        // rfind from position 0 checks that the line starts with the prefix.
        EXPECT_EQ(log.Lines()[0].rfind("Damaged pak table in bad.pak: ", 0), 0u) << log.Lines()[0];
        // A preloaded reader of the same file must keep the same items with the same bytes, so
        // both read paths are checked against one another.
        io::PakFile preloaded;
        preloaded.Open(OpenFile("bad.pak"), true);
        for (const auto& [name, bytes] : c.kept) {
            core::ptr<io::IStream> item = pak.OpenItem(name);
            ASSERT_TRUE(item) << c.what;
            EXPECT_EQ(ReadItem(item, 100), bytes) << c.what;
            EXPECT_EQ(ReadItem(preloaded.OpenItem(name), 100), bytes) << c.what;
        }
    }
}

TEST(PakFile, TwoArchivesOnOneReaderKeepTheirOwnOffsets)
{
    ScratchFolder folder;
    folder.Put("ab.pak", Scramble(Golden()));
    folder.Put("long.pak", Scramble(PlainPak().Int(2).Entry("a-long-name", 0, 2).Entry("c", 2, 3).Text("12345").bytes));
    io::PakFile pak;
    pak.Open(OpenFile("ab.pak"), false);
    // The second archive's items join the first's. Each item is read from its own archive at
    // offsets counted past that archive's table, and the tables differ in length because the names
    // do.
    pak.Open(OpenFile("long.pak"), false);
    EXPECT_EQ(ReadItem(pak.OpenItem("a"), 100), "xyz");
    EXPECT_EQ(ReadItem(pak.OpenItem("b"), 100), "hello");
    EXPECT_EQ(ReadItem(pak.OpenItem("a-long-name"), 100), "12");
    EXPECT_EQ(ReadItem(pak.OpenItem("c"), 100), "345");
}

TEST(PakFile, MissingArchiveServesNothing)
{
    io::PakFile pak;
    // A null stream and a file that fails to open both leave the reader with no items.
    pak.Open(core::ptr<io::IStream>(), false);
    pak.Open(OpenFile("/no/such/archive.pak"), false);
    EXPECT_TRUE(pak.GetItems().empty());
    EXPECT_FALSE(pak.OpenItem("a"));
}

} // namespace
