// The pak tool, run as a program on folders of real files.
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "oru/io/file.h"
#include "oru/io/pak_file.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScratchFolder;

struct Result {
    int code;
    std::string out;
    std::string err;
};

Result RunPak(const std::string& arguments)
{
    const std::string command =
        std::string("'") + PAK_TOOL + "' " + arguments + " >tool.out 2>tool.err";
    // std::system returns a wait status. A tool that exits normally gives its exit code. One
    // killed by a signal gives -1, which no test expects. Both output files are written in the
    // working directory, which is the scratch folder, and are removed afterwards so later tree
    // checks and listings do not see them.
    const int status = std::system(command.c_str());
    Result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ScratchFolder::Get("tool.out"),
                  ScratchFolder::Get("tool.err")};
    fs::remove("tool.out");
    fs::remove("tool.err");
    return result;
}

// Every regular file under a must have a byte-equal file at the same relative path under b. A
// missing counterpart reads as empty. The count check then catches files that are missing from b
// or extra in it.
void ExpectSameTree(const fs::path& a, const fs::path& b)
{
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(a)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = entry.path().lexically_relative(a);
        EXPECT_EQ(ScratchFolder::Get((b / relative).string()), ScratchFolder::Get(entry.path().string()))
            << relative;
        ++files;
    }
    std::size_t copies = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(b))
        copies += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(copies, files);
}

std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

TEST(PakTool, PackThenExtractGivesTheSameBytes)
{
    ScratchFolder folder;
    folder.Put("src/data/gui/main.xml", "<gui>\r\n</gui>\r\n");
    // All 256 byte values twice, so any byte the round trip alters shows. This item is listed as
    // 512.
    folder.Put("src/data/bytes.bin", AllBytes() + AllBytes());
    folder.Put("src/data/empty", "");
    folder.Put("src/top.txt", "top");

    Result pack = RunPak("pack src data.pak");
    ASSERT_EQ(pack.code, 0) << pack.err;
    EXPECT_NE(pack.err.find("writing item data/gui/main.xml\n"), std::string::npos) << pack.err;

    Result list = RunPak("list data.pak");
    EXPECT_EQ(list.code, 0);
    // Items come out sorted by name. The 15 is the gui text with its \r\n kept: 5 + 2 + 6 + 2, so
    // no line-ending translation may happen on the way.
    EXPECT_EQ(list.out,
              "       512  data/bytes.bin\n"
              "         0  data/empty\n"
              "        15  data/gui/main.xml\n"
              "         3  top.txt\n");

    Result extract = RunPak("extract data.pak back");
    ASSERT_EQ(extract.code, 0) << extract.err;
    ExpectSameTree("src", "back");

    // The game's own reader serves the tool's archive.
    io::PakFile pak;
    // The archive is read again through the library's own PakFile rather than the tool, so the
    // format the tool writes must match the reader.
    pak.Open(core::ptr<io::IStream>(new io::File("data.pak", io::File::kRead)), false);
    core::ptr<io::IStream> item = pak.OpenItem("top.txt");
    ASSERT_TRUE(item);
    std::string top(3, '\0');
    EXPECT_EQ(item->Read(top.data(), 3), 3u);
    EXPECT_EQ(top, "top");
}

TEST(PakTool, KeyOptionChangesTheScrambling)
{
    ScratchFolder folder;
    folder.Put("src/a.txt", "alpha");
    // XOR with a nonzero value guarantees this key differs from the default.
    const int other = io::kPakKey ^ 0x5a;
    ASSERT_EQ(RunPak("--key " + std::to_string(other) + " pack src other.pak").code, 0);
    // Under the default key the table of an archive scrambled with another key is unreadable, so
    // listing must fail.
    EXPECT_NE(RunPak("list other.pak").code, 0);
    // The key option is accepted after the command as well as before it.
    ASSERT_EQ(RunPak("extract other.pak back --key " + std::to_string(other)).code, 0);
    EXPECT_EQ(ScratchFolder::Get("back/a.txt"), "alpha");

    // These are an out-of-range key, a non-numeric key, and --key with nothing after it. Each must
    // fail with code 1 and the usage text.
    for (const char* bad : {"--key 256 list other.pak", "--key x list other.pak", "list other.pak --key"}) {
        Result result = RunPak(bad);
        EXPECT_EQ(result.code, 1) << bad;
        EXPECT_NE(result.err.find("usage: pak"), std::string::npos) << bad;
    }
}

TEST(PakTool, RefusesNamesOutsideTheFolder)
{
    ScratchFolder folder;
    // An archive whose one item would land beside the target folder.
    std::string plain = std::string("\x01\0\0\0\x07\0\0\0", 8) + "../evil"
                        + std::string("\0\0\0\0\x04\0\0\0", 8) + "evil";
    // The plain bytes are XORed with the default key so the tool reads them as a valid archive.
    for (char& c : plain)
        c = char(std::uint8_t(c) ^ io::kPakKey);
    folder.Put("evil.pak", plain);

    Result extract = RunPak("extract evil.pak out");
    EXPECT_EQ(extract.code, 1);
    EXPECT_NE(extract.err.find("refusing item name ../evil"), std::string::npos) << extract.err;
    // Nothing may appear beside the target folder in the working directory.
    EXPECT_FALSE(fs::exists("evil"));

    // A backslash in a file name is refused when packing, not only when extracting.
    folder.Put("src/back\\slash", "x");
    Result pack = RunPak("pack src bad.pak");
    EXPECT_EQ(pack.code, 1);
    EXPECT_NE(pack.err.find("refusing file name back\\slash"), std::string::npos) << pack.err;
}

// "a//b" and "a/b" would extract to one file, the second over the first.
TEST(PakTool, RefusesNamesWithEmptyOrDotSegments)
{
    // The first item, a/b, is valid and the second is not. Because every name is checked before
    // anything is written, out/a/b must not exist either.
    for (const std::string name : {"a//b", "./a/b", "a/./b", "a/b/", "a/."}) {
        ScratchFolder folder;
        std::string plain = std::string("\x02\0\0\0\x03\0\0\0", 8) + "a/b" + std::string("\0\0\0\0\x01\0\0\0", 8);
        plain += char(name.size()) + std::string(3, '\0') + name + std::string("\x01\0\0\0\x01\0\0\0", 8) + "12";
        for (char& c : plain)
            c = char(std::uint8_t(c) ^ io::kPakKey);
        folder.Put("two.pak", plain);

        Result extract = RunPak("extract two.pak out");
        EXPECT_EQ(extract.code, 1) << name;
        EXPECT_NE(extract.err.find("refusing item name " + name), std::string::npos) << extract.err;
        EXPECT_FALSE(fs::exists("out/a/b")) << name;
    }
}

TEST(PakTool, ReportsUsageAndMissingFiles)
{
    ScratchFolder folder;
    struct Case {
        const char* arguments;
        int code;
        const char* message;
    };
    // Code 2 is the fall-through usage error. Code 1 is a failure reported through Fail.
    const Case cases[] = {
        {"", 2, "usage: pak [--key N] list ARCHIVE | pack FOLDER ARCHIVE | extract ARCHIVE FOLDER"},
        {"unpack a b", 2, "usage: pak"},
        {"list missing.pak", 1, "pak: cannot open missing.pak"},
        {"extract missing.pak out", 1, "pak: cannot open missing.pak"},
        {"pack missing out.pak", 1, "pak: missing is not a folder"},
    };
    for (const Case& c : cases) {
        Result result = RunPak(c.arguments);
        EXPECT_EQ(result.code, c.code) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << ": " << result.err;
    }
    // A one-byte archive cannot hold a table. The reader reports this through the log, which the
    // tool turns into a message and code 1.
    folder.Put("damaged.pak", "\x01");
    Result damaged = RunPak("list damaged.pak");
    EXPECT_EQ(damaged.code, 1);
    EXPECT_NE(damaged.err.find("pak: Damaged pak table in damaged.pak"), std::string::npos);
}

TEST(PakTool, AWriteThatDoesNotReachTheDiskFails)
{
    ScratchFolder folder;
    folder.Put("src/a.txt", "alpha");
    // /dev/full accepts the open but no write reaches it, so the size check after writing must
    // catch it.
    Result pack = RunPak("pack src /dev/full");
    EXPECT_EQ(pack.code, 1);
    EXPECT_NE(pack.err.find("pak: could not write /dev/full whole"), std::string::npos) << pack.err;

    ASSERT_EQ(RunPak("pack src good.pak").code, 0);
    fs::create_directory("back");
    // The symlink makes the extracted file's open reach /dev/full, testing the same size check on
    // extraction.
    fs::create_symlink("/dev/full", "back/a.txt");
    Result extract = RunPak("extract good.pak back");
    EXPECT_EQ(extract.code, 1);
    EXPECT_NE(extract.err.find("pak: could not write back/a.txt whole"), std::string::npos) << extract.err;
}

} // namespace
