/*
 * Checks how script text becomes a list of commands, each with its source line, without starting
 * the game. ParseScript gets the text, a predicate for valid key names and optional limits, and
 * returns either the commands or an error with an empty list. The error texts here lack the
 * "slotfront: script" prefix that the binary puts before them. ScriptGuard applies the same limits
 * to text arriving in pieces, and the last test holds both to the same answers.
 */
#include "tools/PlayScript.h"

#include <gtest/gtest.h>

namespace {
// Stands in for the game's key table. The parser asks it about names, so these tests can decide
// which keys exist.
bool KnownKey(std::string_view name) {
    return name == "Space" || name == "Q";
}
} // namespace

// The script mixes in comments, a blank line, a Windows line ending, leading spaces and a last
// line without a newline, each of which the parser has to accept.
TEST(PlayScript, ParsesEveryCommandWithItsLineNumber) {
    const auto s = play::ParseScript("# a fight\n"
                                     "buy tank\n"
                                     "\n"
                                     "buy drone   # the cheap one\n"
                                     "drag 0 1\r\n"
                                     "  tap 360 200.5\n"
                                     "fight\n"
                                     "wait 2.5\n"
                                     "claim\n"
                                     "nothanks\n"
                                     "key Space\n"
                                     "swipe 10 20 30.5 40 50 60\n"
                                     "popup show\n"
                                     "popup hide\n"
                                     "state",
                                     KnownKey);
    // Checked before the indexing below, since a failed parse returns no lines.
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.lines.size(), 13u);
    EXPECT_EQ(s.lines[0].line, 2);
    EXPECT_FALSE(std::get<play::Buy>(s.lines[0].command).drone);
    EXPECT_EQ(s.lines[1].line, 4);
    EXPECT_TRUE(std::get<play::Buy>(s.lines[1].command).drone);
    const auto& drag = std::get<play::Drag>(s.lines[2].command);
    EXPECT_EQ(drag.from, 0);
    EXPECT_EQ(drag.to, 1);
    const auto& tap = std::get<play::Tap>(s.lines[3].command);
    EXPECT_FLOAT_EQ(tap.x, 360.f);
    EXPECT_FLOAT_EQ(tap.y, 200.5f);
    EXPECT_TRUE(std::holds_alternative<play::Fight>(s.lines[4].command));
    EXPECT_FLOAT_EQ(std::get<play::Wait>(s.lines[5].command).seconds, 2.5f);
    EXPECT_TRUE(std::holds_alternative<play::Claim>(s.lines[6].command));
    EXPECT_TRUE(std::holds_alternative<play::NoThanks>(s.lines[7].command));
    EXPECT_EQ(std::get<play::Key>(s.lines[8].command).name, "Space");
    const auto& swipe = std::get<play::Swipe>(s.lines[9].command);
    // Six numbers are read as x and y in turn, which makes three points: (10, 20), (30.5, 40) and
    // (50, 60).
    ASSERT_EQ(swipe.points.size(), 3u);
    EXPECT_FLOAT_EQ(swipe.points[0].x, 10.f);
    EXPECT_FLOAT_EQ(swipe.points[1].x, 30.5f);
    EXPECT_FLOAT_EQ(swipe.points[1].y, 40.f);
    EXPECT_FLOAT_EQ(swipe.points[2].y, 60.f);
    EXPECT_TRUE(std::get<play::PopUp>(s.lines[10].command).showing);
    EXPECT_FALSE(std::get<play::PopUp>(s.lines[11].command).showing);
    EXPECT_EQ(s.lines[12].line, 15);
    EXPECT_TRUE(std::holds_alternative<play::State>(s.lines[12].command));
}

TEST(PlayScript, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    // The empty text, blank lines and indented comments are valid scripts with nothing to do, not
    // errors.
    for (const char* text : {"", "\n\n", "# nothing\n   # more\n"}) {
        const auto s = play::ParseScript(text, KnownKey);
        EXPECT_EQ(s.error, "") << text;
        EXPECT_TRUE(s.lines.empty()) << text;
    }
}

// A script with one fault and the complete error text, compared for equality and not as a
// substring.
struct BadLine {
    const char* script;
    const char* error;
};

class PlayScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(PlayScriptErrors, NameTheLine) {
    const auto s = play::ParseScript(GetParam().script, KnownKey);
    EXPECT_EQ(s.error, GetParam().error);
    // Commands before the faulty line are dropped too, so a caller cannot run half a script by
    // mistake.
    EXPECT_TRUE(s.lines.empty());
}

// The rows cover a wrong count of arguments, which answers with the usage line, and arguments of
// the wrong kind, which say what is expected. Command names are case-sensitive, so "Fight" is
// unknown. For wait, 1e30 fits a float but exceeds the upper bound of 1000000.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayScriptErrors,
    ::testing::Values(
        BadLine{"state\njump 3", "line 2: unknown command 'jump'"},
        BadLine{"Fight", "line 1: unknown command 'Fight'"}, BadLine{"buy", "line 1: usage: buy tank|drone"},
        BadLine{"buy boat", "line 1: buy takes 'tank' or 'drone', not 'boat'"},
        BadLine{"buy tank tank", "line 1: usage: buy tank|drone"},
        BadLine{"\n\ndrag 1", "line 3: usage: drag FROM TO (slot indexes)"},
        BadLine{"drag 1 x", "line 1: drag takes two slot indexes (whole numbers from 0)"},
        BadLine{"drag -1 2", "line 1: drag takes two slot indexes (whole numbers from 0)"},
        BadLine{"drag 1.5 2", "line 1: drag takes two slot indexes (whole numbers from 0)"},
        BadLine{"tap 10", "line 1: usage: tap X Y (screen pixels)"},
        BadLine{"tap 10 nan", "line 1: tap takes two numbers, X and Y in screen pixels"},
        BadLine{"wait", "line 1: usage: wait SECONDS"},
        BadLine{"wait -1", "line 1: wait takes a number of seconds from 0 to 1000000"},
        BadLine{"wait 2s", "line 1: wait takes a number of seconds from 0 to 1000000"},
        BadLine{"wait 1e30", "line 1: wait takes a number of seconds from 0 to 1000000"},
        BadLine{"wait 1e39", "line 1: wait takes a number of seconds from 0 to 1000000"}, // past a float
        BadLine{"fight now", "line 1: fight takes no argument"},
        BadLine{"claim 10", "line 1: claim takes no argument"},
        BadLine{"key Escape", "line 1: unknown key 'Escape'"}, BadLine{"key", "line 1: usage: key NAME"},
        BadLine{"state all", "line 1: state takes no argument"},
        BadLine{"swipe 1 2", "line 1: usage: swipe X1 Y1 X2 Y2 [X Y ...] (screen pixels)"},
        BadLine{"swipe 1 2 3 4 5", "line 1: usage: swipe X1 Y1 X2 Y2 [X Y ...] (screen pixels)"},
        BadLine{"swipe 1 2 3 y", "line 1: swipe takes pairs of numbers, X and Y in screen pixels"},
        BadLine{"popup", "line 1: usage: popup show|hide"},
        BadLine{"popup open", "line 1: popup takes 'show' or 'hide', not 'open'"},
        // Numbers read as on the command line: no sign, no spaces around.
        BadLine{"drag +1 2", "line 1: drag takes two slot indexes (whole numbers from 0)"},
        BadLine{"tap 1 inf", "line 1: tap takes two numbers, X and Y in screen pixels"},
        // A bad token is quoted short and escaped.
        BadLine{"jump\x01\x7f'\\", "line 1: unknown command 'jump\\x01\\x7f\\'\\\\'"}));

// An endless or huge input stops at the first line past a limit, with that line named.
TEST(PlayScript, LimitsStopReadingAtTheLineThatBreaksThem) {
    // Small enough for short test texts to break each limit by one: 17 bytes in a line against 16,
    // a fourth command against 3, and 201 bytes against 200.
    const play::ScriptLimits limits{.maxLineBytes = 16, .maxCommands = 3, .maxBytes = 200};
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"state\n" + std::string(17, 'x'), "line 2: longer than 16 bytes"},
        {"state\n# comment\n\n  \nstate\nstate\nstate\n", "line 7: more than 3 commands"},
        {std::string(201, '\n'), "longer than 200 bytes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(play::ParseScript(c.text, KnownKey, limits).error, c.error);
        // Fed in small pieces, as read from a pipe: the same answer, and nothing after it
        // is taken.
        play::ScriptGuard guard(limits);
        bool ok = true;
        // Pieces of five bytes cut through words and lines, so the guard has to carry its counts
        // from one call to the next. The loop ends at the first refusal.
        for (std::size_t i = 0; ok && i < c.text.size(); i += 5)
            ok = guard.Feed(std::string_view(c.text).substr(i, 5));
        EXPECT_FALSE(ok);
        EXPECT_EQ(guard.error(), c.error);
        // The refusal is final: even a harmless line is turned down afterwards.
        EXPECT_FALSE(guard.Feed("state\n"));
    }
    // Exactly at two limits, with three commands and a line of 16 bytes, the script is accepted.
    // The comment line adds no command.
    EXPECT_EQ(play::ParseScript("state\nstate\nstate\n" + std::string(16, '#'), KnownKey, limits).error, "");
}
