// The statistics row: the header on an empty file, one row per level end,
// the play time without pauses, and names that keep the columns intact.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <tinyxml.h>

#include "mz/board/board.h"
#include "oru/xml/xml_cache.h"
#include "settings/user.h"
#include "oru/io/atomic_file.h"
#include "tests/mz/board/level_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using level_test::SetNow;

// Seven column names followed by CRLF. The expected rows below also end their win field with a
// semicolon before the CRLF.
const char* const kStatHeader = "username;level_id;level_uid;level_revision;score;play_time;win\r\n";
// The path is relative to the scratch folder. The error messages in the log show it as
// "./Brinemark/playing_stat.csv".
const char* const kStatFile = "Brinemark/playing_stat.csv";

class BoardStatistics : public ::testing::Test {
protected:
    // The folder is made before each test, so the file can be created. The open-failure test
    // removes it again.
    void SetUp() override { std::filesystem::create_directory("Brinemark"); }

    // A level numbered 3 with the unique id 4000000000 and revision 2,
    // read from its element as the level set reads it.
    static core::ptr<Level> NumberedLevel()
    {
        test_support::ScratchFolder::Put("level.xml", "<level id=\"3\" uid=\"4000000000\" revision=\"2\"/>");
        const core::ptr<TiXmlDocument> document = core::LoadXmlDocument("level.xml");
        return core::ptr<Level>(new Level(document->FirstChildElement("level"), nullptr));
    }

    static void SelectPlayer(const std::string& name)
    {
        // The name column of each expected row comes from the user added here.
        core::Singleton<Users>::Instance()->Add(core::ptr<User>(new User(name)));
    }

    test_support::ScratchFolder folder;
    level_test::Rules rules;
};

TEST_F(BoardStatistics, TheFirstRowComesWithTheHeaderAndEachLevelEndWritesOne)
{
    SelectPlayer("Ann");
    SetNow(0);
    mz::Board& board = rules.MakeBoard(2, 1);
    board.SetLevel(NumberedLevel());
    SetNow(10000);
    board.Pause();
    SetNow(30000);
    board.Resume();
    SetNow(65000);
    board.score = 1230;
    // With no plates on the board, the level ends won.
    board.CheckLevelComplete();   // no plates: won
    SetNow(68000);
    // Play time runs up to this call, not to the level end: 68000 − 0 − 20000 paused = 48000.
    board.WriteStatistics();
    board.WriteStatistics();   // the same level end: nothing more
    // The columns are name, level id, uid, revision, score, play time and win. The uid 4000000000
    // is above the signed 32-bit range and is written unsigned.
    const std::string row = "Ann;3;4000000000;2;1230;48000;true;\r\n";
    EXPECT_EQ(test_support::ScratchFolder::Get(kStatFile), kStatHeader + row);

    // The next level, lost: a row without a header.
    board.Reset();
    // Setting levelOver while won stays false makes the next row a loss. The score is 0 after
    // Reset.
    board.levelOver = true;
    SetNow(70000);
    board.WriteStatistics();
    // Reset restarts the play clock at 68000, so 70000 − 68000 = 2000. The level's id, uid and
    // revision are kept across Reset.
    EXPECT_EQ(test_support::ScratchFolder::Get(kStatFile), kStatHeader + row + "Ann;3;4000000000;2;0;2000;false;\r\n");

    // A file deleted in between gets its header again.
    std::filesystem::remove(kStatFile);
    board.Reset();
    // Reset and the write both happen at 70000, so the play time is 0.
    board.WriteStatistics();
    EXPECT_EQ(test_support::ScratchFolder::Get(kStatFile), kStatHeader + std::string("Ann;3;4000000000;2;0;0;false;\r\n"));
}

TEST_F(BoardStatistics, NamesKeepTheColumnsAndNeverRunAsFormulas)
{
    struct Case {
        const char* name;
        const char* field;
    };
    // Fields holding a semicolon, a quote, CR or LF are quoted, with inner quotes doubled. A name
    // starting with =, +, -, @, tab or CR gets a leading apostrophe, which is added before any
    // quoting ("=a;b" becomes "'=a;b" inside quotes). An = anywhere else is left alone.
    const Case cases[] = {
        {"Ann Lee", "Ann Lee"},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+1", "'+1"},
        {"-x", "'-x"},
        {"@me", "'@me"},
        {"=a;b", "\"'=a;b\""},
        {"x=1", "x=1"},
        {"\t=1", "'\t=1"},
        {"\r=1", "\"'\r=1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroying the user list before each case means only that case's user exists.
        core::Singleton<Users>::Destroy();
        SelectPlayer(c.name);
        // Removing the file makes each row come with a fresh header, which the check below skips.
        std::filesystem::remove(kStatFile);
        mz::Board& board = rules.MakeBoard(2, 1);
        board.WriteStatistics();
        const std::string text = test_support::ScratchFolder::Get(kStatFile);
        EXPECT_EQ(text.substr(std::strlen(kStatHeader)), std::string(c.field) + ";0;0;0;0;0;false;\r\n");
    }
}

TEST_F(BoardStatistics, WithoutAPlayerTheNameIsEmpty)
{
    mz::Board& board = rules.MakeBoard(2, 1);
    board.WriteStatistics();
    // With no user added and no level set, the name is empty and the numeric fields are 0.
    EXPECT_EQ(test_support::ScratchFolder::Get(kStatFile), kStatHeader + std::string(";0;0;0;0;0;false;\r\n"));
}

TEST_F(BoardStatistics, AFileThatCannotBeOpenedIsSkippedWithItsReason)
{
    // Without the folder, the open fails. The error is logged with the path and the system's
    // reason, and no file is created.
    std::filesystem::remove("Brinemark");
    mz::Board& board = rules.MakeBoard(2, 1);
    test_support::LogCapture log;
    board.WriteStatistics();
    EXPECT_FALSE(std::filesystem::exists(kStatFile));
    EXPECT_TRUE(log.Contains("Error writing file: ./Brinemark/playing_stat.csv (No such file or directory)"))
        << ::testing::PrintToString(log.Lines());
    // Once the folder is there, the level end is still written.
    std::filesystem::create_directory("Brinemark");
    // The failed attempt does not count as the level end being written, so this call writes the
    // row.
    board.WriteStatistics();
    EXPECT_TRUE(std::filesystem::exists(kStatFile));
}

TEST_F(BoardStatistics, AFailedWriteLeavesNoPartOfTheRowAndIsTriedAgain)
{
    mz::Board& board = rules.MakeBoard(2, 1);
    board.WriteStatistics();
    const std::string first = test_support::ScratchFolder::Get(kStatFile);
    board.Reset();
    io::SimulateWriteFailureAfter(5);  // a disk that fills after five bytes
    test_support::LogCapture log;
    board.WriteStatistics();
    io::SimulateWriteFailureAfter(std::nullopt);
    // The five bytes written before the failure are taken back, and the file is left as it was.
    EXPECT_EQ(test_support::ScratchFolder::Get(kStatFile), first);
    EXPECT_TRUE(log.Contains("Error writing file: ./Brinemark/playing_stat.csv (No space left on device)"));
    // After a failure, the next call writes the row once, whole.
    board.WriteStatistics();
    EXPECT_EQ(test_support::ScratchFolder::Get(kStatFile), first + ";0;0;0;0;0;false;\r\n");
}

// Before appending, a last line without CRLF is cut if it is short of the seven fields. A quoted
// semicolon is not a separator. A line that has all its fields only gets its line end completed. A
// cut header makes the whole file start again with the header. Rows thousands of bytes long are
// handled the same way, and a long row that ends in CRLF is kept whatever its fields.
TEST_F(BoardStatistics, ARowCutShortEarlierIsRemovedBeforeTheNextOneAndAWholeOneKept)
{
    const std::string header(kStatHeader);
    const std::string row = ";0;0;0;0;0;false;\r\n";
    const std::string longRow = "Ann;3;4000;2;11023;" + std::string(5000, 'x') + ";1;true;\r\n";
    const struct {
        std::string before;
        std::string after;
    } cases[] = {
        {header + "Ann;3;4000;2;11023;", header + row},
        {header + "\"A;n\";3;4000;2;11023;1;", header + row},   // the last field is missing
        // A whole row that lacks only its line end (an edit took it) stays.
        {header + "Ann;3;4000;2;11023;1;true;\r", header + "Ann;3;4000;2;11023;1;true;\r\n" + row},
        {header + "\"A;n\";3;4000;2;11023;1;true;", header + "\"A;n\";3;4000;2;11023;1;true;\r\n" + row},
        {header + longRow + "Bob;" + std::string(9000, 'y'), header + longRow + row},
        {"username;level_id;lev", header + row},   // even the header was cut
    };
    for (const auto& c : cases) {
        test_support::ScratchFolder::Put(kStatFile, c.before);
        mz::Board& board = rules.MakeBoard(2, 1);
        board.WriteStatistics();
        EXPECT_EQ(test_support::ScratchFolder::Get(kStatFile), c.after) << c.before.substr(0, 80);
    }
}

TEST_F(BoardStatistics, AFullDiskIsLogged)
{
    // Writes to /dev/full fail with "No space left on device"; the test is skipped where it does
    // not exist.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // The link makes the statistics file point at /dev/full, so the open succeeds and the write
    // fails.
    std::filesystem::create_symlink("/dev/full", kStatFile);
    mz::Board& board = rules.MakeBoard(2, 1);
    test_support::LogCapture log;
    board.WriteStatistics();
    EXPECT_TRUE(log.Contains("Error writing file: ./Brinemark/playing_stat.csv (No space left on device)"))
        << ::testing::PrintToString(log.Lines());
}

} // namespace
