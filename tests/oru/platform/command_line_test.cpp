/*
 * Checks how a command line splits into options and positional arguments. A token that starts with
 * '-' and is longer than one character names an option, and the next token becomes its value
 * unless it names an option too. Quoted text stays one token and keeps its quotes. OptionsOf
 * gathers every option into a map, so a whole parse can be compared at once.
 */
#include "oru/platform/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace {

using Options = std::map<std::string, std::string>;
using Arguments = std::vector<std::string>;

Options OptionsOf(const platform::CommandLine& line)
{
    Options result;
    for (const std::string& name : line.GetOptionNames()) {
        result[name] = line.GetOption(name);
    }
    return result;
}

struct Case {
    const char* text;
    Options options;
    Arguments arguments;
};

TEST(CommandLine, SplitsOptionsAndArguments)
{
    // By row: a repeated option keeps its last value, runs of blanks inside quotes shrink to one,
    // an unclosed quote drops the rest of the line, and a lone '-' is an argument that can still
    // serve as an option's value.
    const Case cases[] = {
        {"game -level 3 extra", {{"-level", "3"}}, {"game", "extra"}},
        {"-a -b x", {{"-a", ""}, {"-b", "x"}}, {}},
        {"game -v", {{"-v", ""}}, {"game"}},
        {"-x 1 -x 2", {{"-x", "2"}}, {}},
        {"\"C:\\My  Games\\game.exe\" -w 1", {{"-w", "1"}}, {"\"C:\\My Games\\game.exe\""}},
        {"a b \"never closed x", {}, {"a", "b"}},
        {"- x", {}, {"-", "x"}},
        {"-o -", {{"-o", "-"}}, {}},
        {"  a   b  ", {}, {"a", "b"}},
        {"\" a", {}, {"\"", "a"}},
        {"-t \"two words\" z", {{"-t", "\"two words\""}}, {"z"}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        platform::CommandLine line(c.text);
        EXPECT_EQ(OptionsOf(line), c.options) << c.text;
        EXPECT_EQ(line.GetArguments(), c.arguments) << c.text;
    }
}

TEST(CommandLine, AccessorsAnswerEmptyTextWhenAbsent)
{
    platform::CommandLine line("game -level 3");
    EXPECT_EQ(line.GetArgument(0), "game");
    EXPECT_EQ(line.GetArgument(1), "");
    EXPECT_TRUE(line.HasOption("-level"));
    EXPECT_FALSE(line.HasOption("level"));
    EXPECT_EQ(line.GetOption("-missing"), "");
}

TEST(CommandLine, ArgumentArrayIsJoinedWithBlanks)
{
    const char* argv[] = {"game", "-w", "1"};
    // The argv entries are joined with blanks and parsed as one line, so this gives the same split
    // as the text 'game -w 1'.
    platform::CommandLine line(3, argv);
    EXPECT_EQ(line.GetArguments(), Arguments{"game"});
    EXPECT_EQ(line.GetOption("-w"), "1");
}

TEST(CommandLine, LogsTheRawTextAndEveryPart)
{
    test_support::LogCapture log;
    platform::CommandLine line("game  -w 1");
    // The raw line is logged with its double blank intact, and then each token on a line of its
    // own.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"raw command line: game  -w 1", "cl part: game",
                                                     "cl part: -w", "cl part: 1"}));
}

}  // namespace
