/*
 * Tests for core::Log. Each test builds its own Log, installs a writer with SetWriter, sends
 * messages through Print or Printf, and then checks what the writer received. TempLogFile gives
 * each test its own file for FileWriter and reads it back whole. RecordingWriter and EchoingWriter
 * push each line into a vector the test owns, so the test sees exactly which strings reached Write
 * and when the writer was deleted. Writers pass into the log as unique_ptr, and the tests check
 * that replacing or clearing a writer deletes the old one and that messages sent with no writer
 * are dropped. The last two tests use the process-wide Singleton<Log> instance instead.
 */
#include "oru/core/log.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/log_capture.h"

namespace {

namespace fs = std::filesystem;

// The file name joins the process id and the running test's name, so two test processes, or two
// tests in one process, get different files; the destructor removes the file again.
class TempLogFile
{
public:
    // Must be built inside a running test, because current_test_info() is what supplies the test's
    // name.
    TempLogFile()
        : path_(fs::temp_directory_path()
                / ("oru_log_test_" + std::to_string(::getpid()) + "_"
                   + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt"))
    {
    }
    ~TempLogFile() { fs::remove(path_); }

    std::string Path() const { return path_.string(); }
    std::string Contents() const
    {
        // Opens the file anew on each call and reads in binary mode, so the \r\n endings come back
        // untranslated and the result is what is on disk at that moment; a file that does not
        // exist yields an empty string.
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    fs::path path_;
};

// Records lines and tells the test when it is deleted.
class RecordingWriter : public core::Log::Writer
{
public:
    // deleted may be null when the test does not care when the writer goes.
    RecordingWriter(std::vector<std::string>* lines, bool* deleted) : lines_(lines), deleted_(deleted) {}
    ~RecordingWriter() override
    {
        if (deleted_ != nullptr)
            *deleted_ = true;
    }
    // Both overloads record the same text, so the test cannot tell which one Log called.
    void Write(const std::string& text) override { lines_->push_back(text); }
    void Write(const char* text) override { lines_->push_back(text); }

private:
    std::vector<std::string>* lines_;
    bool* deleted_;
};

TEST(Log, FileWriterEndsEachLineWithCrLfAndAddsNothingElse)
{
    TempLogFile file;
    core::Log log;
    log.SetWriter(std::make_unique<core::Log::FileWriter>(file.Path()));

    log.Printf("abc");
    EXPECT_EQ(file.Contents(), "abc\r\n");  // on disk before Printf returns
    log.Print("");
    log.Printf("%d items in %s", 3, "box");
    log.Print("two\nlines");
    // FileWriter adds exactly one \r\n per message: the empty Print leaves a bare \r\n, and the \n
    // inside "two\nlines" is kept as it is, not turned into \r\n.
    EXPECT_EQ(file.Contents(), "abc\r\n\r\n3 items in box\r\ntwo\nlines\r\n");
}

// A line another process appends (a second start saying why it did not
// start) stays whole between the log's own lines.
TEST(Log, FileWriterEmptiesAnExistingFileAndKeepsLinesOthersAppend)
{
    TempLogFile file;
    std::ofstream(file.Path(), std::ios::binary) << "old run\r\n";
    core::Log log;
    log.SetWriter(std::make_unique<core::Log::FileWriter>(file.Path()));
    // Opening the writer empties the old run's file before any message is written.
    EXPECT_EQ(file.Contents(), "");
    log.Print("new");
    EXPECT_EQ(file.Contents(), "new\r\n");
    // Another stream appends behind the log's back; the expected contents show the log's next line
    // lands after it instead of overwriting it.
    std::ofstream(file.Path(), std::ios::binary | std::ios::app) << "other\r\n";
    log.Print("more");
    EXPECT_EQ(file.Contents(), "new\r\nother\r\nmore\r\n");
}

TEST(Log, MessagesBeforeAWriterAreDroppedAndLaterOnesArrive)
{
    std::vector<std::string> lines;
    core::Log log;
    // Nothing is buffered while no writer is set: these two lines never appear once one is
    // installed.
    log.Printf("lost %d", 1);
    log.Print("lost too");
    log.SetWriter(std::make_unique<RecordingWriter>(&lines, nullptr));
    log.Print("kept");
    EXPECT_EQ(lines, std::vector<std::string>{"kept"});
}

TEST(Log, PrintfCutsTheResultAtFormatLengthPlus2047)
{
    struct Case { const char* format; size_t argLength; size_t expected; };
    // The limit is the format's own length plus 2047: with "%s" and 5000 x's the line is cut to 2
    // + 2047 = 2049 characters, and a 2049-character argument is exactly that size, so nothing is
    // cut.
    const Case cases[] = {
        {"%s", 10, 10},
        {"%s", 2049, 2049},        // exactly the capacity
        {"%s", 5000, 2 + 2047},    // cut
        {"[%s]", 5000, 4 + 2047},
    };
    for (const Case& c : cases) {
        TempLogFile file;
        core::Log log;
        log.SetWriter(std::make_unique<core::Log::FileWriter>(file.Path()));
        std::string arg(c.argLength, 'x');
        log.Printf(c.format, arg.c_str());
        std::string contents = file.Contents();
        // Checked first so that the substr below never gets a start position past the end of a
        // short file.
        ASSERT_GE(contents.size(), 2u);
        // Two more bytes for the \r\n: for "[%s]" with 5000 x's the file holds 4 + 2047 + 2 = 2053
        // bytes.
        EXPECT_EQ(contents.size(), c.expected + 2) << c.format << " " << c.argLength;
        EXPECT_EQ(contents.substr(contents.size() - 2), "\r\n");
    }
}

TEST(Log, ReinstallingTheSameWriterKeepsItAndNoneDeletesIt)
{
    std::vector<std::string> lines;
    bool deleted = false;
    core::Log log;
    log.SetWriter(std::make_unique<RecordingWriter>(&lines, &deleted));
    // Wraps the raw pointer the log already owns in a second unique_ptr; the test expects
    // SetWriter to recognise its current writer, keep it and not delete it.
    log.SetWriter(std::unique_ptr<core::Log::Writer>(log.GetWriter()));
    EXPECT_FALSE(deleted);
    log.Print("still here");
    EXPECT_EQ(lines, std::vector<std::string>{"still here"});

    // Clearing the writer deletes it, and the later "gone" reaches no one, so lines keeps its one
    // entry.
    log.SetWriter(nullptr);
    EXPECT_TRUE(deleted);
    log.Print("gone");
    EXPECT_EQ(lines.size(), 1u);
}

TEST(Log, ReplacingTheWriterDeletesTheOldOne)
{
    std::vector<std::string> first, second;
    bool firstDeleted = false;
    core::Log log;
    log.SetWriter(std::make_unique<RecordingWriter>(&first, &firstDeleted));
    // Installing a second writer deletes the first before any further message, so "x" goes only to
    // the second.
    log.SetWriter(std::make_unique<RecordingWriter>(&second, nullptr));
    EXPECT_TRUE(firstDeleted);
    log.Print("x");
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"x"});
}

// A writer that logs from inside Write must not block on the log's lock.
class EchoingWriter : public core::Log::Writer
{
public:
    EchoingWriter(core::Log* log, std::vector<std::string>* lines) : log_(log), lines_(lines) {}
    void Write(const std::string& text) override { Record(text); }
    void Write(const char* text) override { Record(text); }

private:
    // Only the text "outer" starts a nested Printf, so the recursion stops after one level;
    // "inner" is recorded without logging again.
    void Record(const std::string& text)
    {
        lines_->push_back(text);
        if (text == "outer")
            log_->Printf("inner");
    }
    core::Log* log_;
    std::vector<std::string>* lines_;
};

TEST(Log, AWriterMayLogFromInsideWrite)
{
    std::vector<std::string> lines;
    core::Log log;
    log.SetWriter(std::make_unique<EchoingWriter>(&log, &lines));
    log.Print("outer");
    // The nested line arrives at once, while the outer Write is still running, so it follows
    // "outer" in the vector.
    EXPECT_EQ(lines, (std::vector<std::string>{"outer", "inner"}));
}

TEST(Log, FileWriterWithoutAFileWritesNothing)
{
    test_support::LogCapture capture;
    // An empty name opens nothing and reports the problem through the log, which LogCapture
    // intercepts.
    core::Log::FileWriter empty("");
    EXPECT_FALSE(empty.IsOpen());
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"Empty filename was given!"});

    // The parent directory does not exist, so the file cannot be created and the writer stays
    // closed.
    core::Log::FileWriter unreachable((fs::temp_directory_path() / "no_such_dir_oru" / "log.txt").string());
    EXPECT_FALSE(unreachable.IsOpen());
    core::Log log;
    // A writer that failed to open may still be installed; later messages then go nowhere.
    log.SetWriter(std::make_unique<core::Log::FileWriter>(""));
    log.Print("nowhere");  // neither fails nor writes
}

TEST(Log, MessagesAfterTheLogIsDestroyedGoNowhere)
{
    TempLogFile file;
    core::Singleton<core::Log>::Instance()->SetWriter(std::make_unique<core::Log::FileWriter>(file.Path()));
    core::Singleton<core::Log>::Instance()->Print("before");
    core::Singleton<core::Log>::Destroy();  // what the exit list does

    // Instance() after Destroy gives a fresh Log with no writer, so this message is dropped and
    // the file keeps only the line written before.
    core::Singleton<core::Log>::Instance()->Printf("after %d", 1);
    EXPECT_EQ(file.Contents(), "before\r\n");
    EXPECT_EQ(core::Singleton<core::Log>::Instance()->GetWriter(), nullptr);
}

TEST(LogCapture, RecordsLinesAndRestoresThePreviousWriter)
{
    std::vector<std::string> outer;
    core::Log* log = core::Singleton<core::Log>::Instance();
    // ExchangeWriter returns the writer it replaced, the process log's own, so the test can put it
    // back at the end.
    auto saved = log->ExchangeWriter(std::make_unique<RecordingWriter>(&outer, nullptr));
    {
        // For its lifetime the capture's writer takes the messages; when it leaves scope the
        // RecordingWriter is back in place.
        test_support::LogCapture capture;
        log->Printf("n=%d", 7);
        log->Print("text");
        EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"n=7", "text"}));
        EXPECT_TRUE(capture.Contains("text"));
        // ContainsText finds "=7" inside the line "n=7".
        EXPECT_TRUE(capture.ContainsText("=7"));
    }
    log->Print("back");
    EXPECT_EQ(outer, std::vector<std::string>{"back"});
    // Puts the process log's original writer back, so later tests in this process log as before.
    log->SetWriter(std::move(saved));
}

} // namespace
