/*
 * Tests for io::Loader, a singleton that opens names through an ordered list of sources: folders
 * on disk through FileSystemSource and pak archives through PakFileSource. Each test runs in a
 * scratch working directory and destroys the singleton at teardown, so the next test starts with a
 * fresh loader. PackAndRemove builds an archive from files on disk and then deletes those files,
 * so later opens can succeed only through the archive. Archive damage is reported through the
 * core::DamagedFiles handler, and names are checked with IsSafeName before any source is asked.
 */
#include "oru/io/loader.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/core/damaged_files.h"
#include "oru/io/file.h"
#include "oru/io/file_system_source.h"
#include "oru/io/pak_file.h"
#include "oru/io/pak_file_source.h"
#include "tests/support/damaged_copy.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using test_support::ScratchFolder;

// The string is cut to the length Read actually returns, in case that is less than Size.
std::string ReadWhole(const core::ptr<io::IStream>& stream)
{
    std::string bytes(stream->Size(), '\0');
    bytes.resize(stream->Read(bytes.data(), stream->Size()));
    return bytes;
}

// A scratch working directory and a fresh loader for every test.
class LoaderTest : public ::testing::Test {
protected:
    void TearDown() override { core::Singleton<io::Loader>::Destroy(); }

    io::Loader* Loader() { return core::Singleton<io::Loader>::Instance(); }

    // Packs the given files, which are then removed from disk.
    void PackAndRemove(const std::string& archive, const std::vector<std::string>& names)
    {
        io::PakFile pak;
        for (const std::string& name : names)
            pak.AddItem(name, core::ptr<io::IStream>());
        ::testing::internal::CaptureStderr();
        pak.Write(core::ptr<io::IStream>(new io::File(archive, io::File::kWrite)));
        ::testing::internal::GetCapturedStderr();
        for (const std::string& name : names)
            std::filesystem::remove(name);
    }

    ScratchFolder folder_;
};

TEST_F(LoaderTest, NewLoaderOpensFromTheWorkingDirectory)
{
    folder_.Put("data/a.xml", "<a/>");
    // A new loader already reads from the working directory, before any Clear or AddSource.
    core::ptr<io::IStream> stream = Loader()->Open("data/a.xml");
    ASSERT_TRUE(stream);
    EXPECT_EQ(ReadWhole(stream), "<a/>");
}

TEST_F(LoaderTest, FirstSourceThatHasTheNameWins)
{
    folder_.Put("data/only_in_pak", "pak");
    folder_.Put("data/everywhere", "pak copy");
    PackAndRemove("data.pak", {"data/only_in_pak", "data/everywhere"});
    folder_.Put("data/everywhere", "working copy");
    folder_.Put("loc/data/everywhere", "localised copy");

    // Sources are searched in the order they were added: loc/, then the working directory, then
    // data.pak. everywhere exists in all three and comes from loc/, while only_in_pak exists only
    // in the archive.
    Loader()->Clear();
    Loader()->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource("loc/")));
    Loader()->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource()));
    test_support::LogCapture log;
    Loader()->AddSource(core::ptr<io::Loader::Source>(new io::PakFileSource("data.pak")));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"LOAD: data.pak"});

    EXPECT_EQ(ReadWhole(Loader()->Open("data/everywhere")), "localised copy");
    EXPECT_EQ(ReadWhole(Loader()->Open("data/only_in_pak")), "pak");
    // The archive compares names byte for byte.
    EXPECT_FALSE(Loader()->Open("data/ONLY_IN_PAK"));
}

TEST_F(LoaderTest, RootIsAPlainPrefix)
{
    folder_.Put("locdata/a.xml", "joined");
    Loader()->Clear();
    // The root is joined by plain concatenation with no slash added, so loc plus data/a.xml reads
    // locdata/a.xml.
    Loader()->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource("loc")));
    EXPECT_EQ(ReadWhole(Loader()->Open("data/a.xml")), "joined");
}

TEST_F(LoaderTest, MissingNamesAndMissingArchivesGiveEmptyHandles)
{
    Loader()->AddSource(core::ptr<io::Loader::Source>(new io::PakFileSource("data.pak")));
    test_support::LogCapture log;
    // A name no source has gives an empty handle and logs one LOAD line.
    EXPECT_FALSE(Loader()->Open("data/missing.xml"));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"LOAD: data/missing.xml"});

    folder_.Put("here", "x");
    // Clear removes every source, including the working directory, so even an existing file is not
    // found.
    Loader()->Clear();
    EXPECT_FALSE(Loader()->Open("here"));
}

// An archive cut anywhere past its count keeps the items before the damage
// and is reported once, with what is wrong; a whole or a missing one is not.
TEST_F(LoaderTest, ADamagedArchiveIsReportedAsItOpens)
{
    folder_.Put("data/a.xml", "<a/>");
    folder_.Put("data/b.xml", "<b/>");
    PackAndRemove("whole.pak", {"data/a.xml", "data/b.xml"});
    const std::string whole = test_support::ReadWholeFile("whole.pak");
    std::vector<std::string> reports;
    core::Singleton<core::DamagedFiles>::Instance()->SetHandler(
        [&reports](const std::string& file, core::DamagedFiles::Fault, const std::string& problem, core::DamagedFiles::Need need) {
            // Every report must be marked kNeeded, and each one is collected as the file name
            // followed by the problem.
            EXPECT_EQ(need, core::DamagedFiles::kNeeded);
            reports.push_back(file + ": " + problem);
        });
    // The table takes 48 bytes, then the items' 4 bytes each.
    ASSERT_EQ(whole.size(), 56u);
    const struct {
        size_t size;
        const char* report;  // null: none
        bool keepsA;
    } cases[] = {
        {56, nullptr, true},
        {55, "data.pak: item 1 lies past the end of the file", true},
        {51, "data.pak: item 0 lies past the end of the file", false},
        {48, "data.pak: item 0 lies past the end of the file", false},
        {30, "data.pak: the name of entry 1 reaches past the end of the file", false},
        {0, "data.pak: the file is too short for a table", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        reports.clear();
        // Each case writes a truncated copy as data.pak and constructs a new source on it. Any
        // report is made during construction, before any Open.
        folder_.Put("data.pak", whole.substr(0, c.size));
        io::PakFileSource source("data.pak");
        EXPECT_EQ(reports, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
        EXPECT_EQ(bool(source.Open("data/a.xml")), c.keepsA);
    }
    reports.clear();
    std::filesystem::remove("data.pak");
    // A missing archive is not reported as damaged.
    io::PakFileSource missing("data.pak");
    EXPECT_TRUE(reports.empty());
    // The handler is reset because its lambda refers to reports, a vector local to this test.
    core::Singleton<core::DamagedFiles>::Instance()->SetHandler(nullptr);
}

TEST_F(LoaderTest, NamesOutsideTheDataRootsAreRefused)
{
    folder_.Put("inner/secret", "x");
    Loader()->Clear();
    Loader()->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource("inner/")));
    // Refused names include absolute paths, any .. segment, backslashes, an embedded NUL, a drive
    // prefix, the empty name, empty or dot segments and a trailing slash. Each refusal logs
    // exactly one line starting with LOAD: refused.
    const std::string refused[] = {
        "/etc/passwd", "../inner/secret", "a/../secret", "..", "data/..",
        "a\\b", std::string("secret\0.xml", 11), "C:/x",
        "", "./secret", "inner//secret", "inner/./secret", "inner/", "/", ".", "secret/.",
    };
    for (const std::string& name : refused) {
        test_support::LogCapture log;
        EXPECT_FALSE(Loader()->Open(name)) << name;
        ASSERT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_EQ(log.Lines()[0].rfind("LOAD: refused", 0), 0u) << log.Lines()[0];
    }
    // Dots are refused only as a whole segment of one or two dots, so a..b, ..a, .hidden, ... and
    // .b all pass.
    for (const char* name : {"secret", "a..b", "..a/x", "x/.hidden", "...", "a/.b/c"})
        EXPECT_TRUE(io::Loader::IsSafeName(name)) << name;
    // With the inner/ root, secret resolves to inner/secret on disk.
    EXPECT_TRUE(Loader()->Open("secret"));
}

} // namespace
