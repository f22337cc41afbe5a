/*
 * Checks io::NameList, which turns the bytes of a list into one file name per line. It also checks
 * its Load path through io::Loader. The first two tests feed bytes straight in and compare
 * GetNames or GetProblem. The fixture tests write a file into a scratch folder, load it, and then
 * watch the log and the handler installed on the core::DamagedFiles singleton. The fixture sets
 * that handler up in its constructor and tears it and the Loader singleton down in its destructor,
 * so each test starts without another's state.
 */
#include "oru/io/name_list.h"

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "oru/core/damaged_files.h"
#include "oru/io/loader.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using NameTexts = std::vector<std::string>;

// The whole literal, zero bytes included.
template <size_t N>
std::string ListBytes(const char (&text)[N])
{
    // N counts the literal's terminating zero, so N - 1 keeps every written byte, embedded zeros
    // included. A std::string built from a plain char pointer would stop at the first zero.
    return std::string(text, N - 1);
}

// Whole lists as editors and tools write them read as the same names.
TEST(NameList, WholeButUnusualListsReadAsTheirNames)
{
    // Each case pairs a label for failure messages with the bytes and the names they must give.
    // GetProblem must be empty for each of them.
    const struct {
        const char* name;
        std::string bytes;
        NameTexts names;
    } cases[] = {
        {"line feeds", "a.png\nb.xml", {"a.png", "b.xml"}},
        {"CR LF", "a.png\r\nb.xml\r\n", {"a.png", "b.xml"}},
        {"a CR at the very end", "a.png\nb.xml\r", {"a.png", "b.xml"}},
        {"a byte-order mark", "\xEF\xBB\xBF" "a.png\nb.xml", {"a.png", "b.xml"}},
        {"a zero-byte tail", ListBytes("a.png\nb.xml\0\0\0"), {"a.png", "b.xml"}},
        {"all three", ListBytes("\xEF\xBB\xBF" "a.png\r\nb.xml\r\n\0"), {"a.png", "b.xml"}},
        {"a line feed at the end", "a.png\n", {"a.png"}},
        {"empty", "", {}},
        {"only a byte-order mark", "\xEF\xBB\xBF", {}},
        {"only a line feed", "\n", {""}},
        {"blank lines", "\n\r\n\n", {"", "", ""}},
        {"blanks inside", "a b.png\nc  d", {"a b.png", "c  d"}},
        {"bytes above ASCII", "caf\xC3\xA9.png\n\xEF\xBB" "b\xBF", {"caf\xC3\xA9.png", "\xEF\xBB" "b\xBF"}},
    };
    // Line feeds split names, and one CR right before a line feed or at the very end is dropped. A
    // leading byte-order mark and a tail of zero bytes are skipped. A final line feed adds no
    // name, but each earlier one ends a name, so "\n" gives one empty name and "\n\r\n\n" gives
    // three.
    for (const auto& c : cases) {
        const io::NameList list(c.bytes);
        EXPECT_EQ(list.GetProblem(), "") << c.name;
        EXPECT_EQ(list.GetNames(), c.names) << c.name;
    }
}

TEST(NameList, AnythingElseThatIsNoNameIsDamage)
{
    const struct {
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"a.png\nb\tc.png", "line 2 is no file name"},
        {"a.png\nb\rc.png\nd", "line 2 is no file name"},       // a CR inside a line
        {"a.png\r\r\nb", "line 1 is no file name"},             // one CR belongs to the line end
        {"a\x01.png", "line 1 is no file name"},
        {"a.png\nb.png\x7F", "line 2 is no file name"},
        {ListBytes("a.png\nb.png\0c.png"), "line 2 is no file name"},  // text after the zero bytes
        {ListBytes("a.png\0\0\n"), "line 1 is no file name"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF\x01", "line 1 is no file name"},
        {ListBytes("a.png\n\0b"), "line 2 is no file name"},          // the zeros start line 2
        {ListBytes("\0b"), "line 1 is no file name"},
        // A blank at a name's start or end, a byte-order mark past the start.
        {"a.png\nb.png ", "line 2 is no file name"},
        {"a.png \r\nb.png", "line 1 is no file name"},
        {"a.png\n b.png\n", "line 2 is no file name"},
        {" ", "line 1 is no file name"},
        {"a.png\n\n \r\n", "line 3 is no file name"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "a.png", "line 1 is no file name"},  // a second mark at the start
        {"a.png\n\xEF\xBB\xBF" "b.png", "line 2 is no file name"},      // one at a later line's start
        {"a.png\nb\xEF\xBB\xBF.png", "line 2 is no file name"},         // one inside
        {"a.png\nb.png\xEF\xBB\xBF\r\n", "line 2 is no file name"},
    };
    // Zero bytes are accepted only as a tail. Any text after them, whether on their own line or on
    // a line they start, makes that line damaged.
    for (const auto& c : cases)
        EXPECT_EQ(io::NameList(c.bytes).GetProblem(), c.problem) << c.bytes;
}

// Through the loader: a missing list is silent, a damaged one is named in
// the log and told to the damaged-files channel, once.
class NameListLoad : public ::testing::Test
{
protected:
    // Captures every report the DamagedFiles singleton delivers into reports, keeping the file,
    // problem and need but not the fault kind.
    NameListLoad()
    {
        core::Singleton<core::DamagedFiles>::Instance()->SetHandler(
            [this](const std::string& file, core::DamagedFiles::Fault, const std::string& problem, core::DamagedFiles::Need need) {
                reports.emplace_back(file, problem, need);
            });
    }
    ~NameListLoad() override
    {
        // Clearing the handler stops the lambda, which holds this, from being called after the
        // fixture is gone. Destroying the Loader singleton gives the next test a fresh one.
        core::Singleton<core::DamagedFiles>::Instance()->SetHandler(nullptr);
        core::Singleton<io::Loader>::Destroy();
    }

    test_support::ScratchFolder folder;
    test_support::LogCapture log;
    // One tuple per report, in arrival order.
    std::vector<std::tuple<std::string, std::string, core::DamagedFiles::Need>> reports;
};

TEST_F(NameListLoad, AWholeListGivesItsNamesAndAMissingOneNothing)
{
    folder.Put("data/list", "\xEF\xBB\xBF" "a.png\r\nb.png");
    const std::optional<io::NameList> list = io::NameList::Load("data/list", "the list");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetNames(), (NameTexts{"a.png", "b.png"}));

    // A missing file passed as optional gives no list, no error line and no report; the loader
    // logs only its LOAD line for the path.
    EXPECT_FALSE(io::NameList::Load("data/none", "the list", core::FileNeed::kOptional));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"LOAD: data/list", "LOAD: data/none"}));
    EXPECT_TRUE(reports.empty());
}

// The limit counts names, not line feeds: the one ending the last name adds
// none.
TEST_F(NameListLoad, AListOfExactlyTheMostNamesReads)
{
    // The last name ends in each of the three ways, and none of them may push the count past
    // kMaxNames. The last name being t10000.png shows the limit is 10000.
    for (const char* end : {"\n", "\r\n", ""}) {
        SCOPED_TRACE(end);
        std::string names;
        for (size_t i = 1; i <= io::NameList::kMaxNames; ++i)
            names += "t" + std::to_string(i) + ".png" + (i < io::NameList::kMaxNames ? "\n" : end);
        folder.Put("data/list", names);
        const std::optional<io::NameList> list = io::NameList::Load("data/list", "the list");
        ASSERT_TRUE(list);
        EXPECT_EQ(list->GetNames().size(), io::NameList::kMaxNames);
        EXPECT_EQ(list->GetNames().back(), "t10000.png");
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(NameListLoad, ADamagedListIsToldAndGivesNothing)
{
    std::string many;
    // Names t0 through t10000 make kMaxNames + 1 entries, one over the limit, each ending in a
    // line feed.
    for (size_t i = 0; i <= io::NameList::kMaxNames; ++i)
        many += "t" + std::to_string(i) + ".png\n";
    // Each case must fail to load, log its line, and send one report. The report carries the file,
    // the problem without the "the list" wording, and kNeeded, since Load's need is left at its
    // default.
    const struct {
        std::string bytes;
        const char* line;
        const char* problem;
    } cases[] = {
        {"a.png\nb\x02", "Error: the list is damaged: line 2 is no file name", "line 2 is no file name"},
        {"a.png\nb.png \n", "Error: the list is damaged: line 2 is no file name", "line 2 is no file name"},
        {std::string(io::NameList::kMaxBytes + 1, 'a'), "Error: the list is larger than 1048576 bytes, not used",
         "it is larger than 1048576 bytes"},
        {many, "Error: the list has more than 10000 entries, not used", "it has more than 10000 entries"},
    };
    // The size case is a single name of kMaxBytes + 1 letters that would otherwise be well-formed,
    // so only the byte limit can refuse it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        // Reports are cleared for each case so the count checks only this load. The log is not
        // cleared, so it is searched with Contains.
        reports.clear();
        folder.Put("data/list", c.bytes);
        EXPECT_FALSE(io::NameList::Load("data/list", "the list"));
        EXPECT_TRUE(log.Contains(c.line));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], std::make_tuple(std::string("data/list"), std::string(c.problem),
                                              core::DamagedFiles::kNeeded));
    }
}

} // namespace
