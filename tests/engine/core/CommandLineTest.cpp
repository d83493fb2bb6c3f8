// A command's option table reads its values, words its errors and writes its usage.
#include "engine/core/CommandLine.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace cli = engine::cli;

// The two halves of --window: the number before the x lands in width, the one after it in height.
struct Sides {
    int width = 0, height = 0;
};

// One option of every kind, in the member types commands use.
struct Args {
    bool fast = false;
    int count = 0;
    // No accepted value is negative, so -1 can only mean that --frames was not given.
    std::int64_t frames = -1; // the same on every target (long is 32 bits on some)
    // Every 64-bit value is a legal seed, which leaves none free to stand for "not given"; the
    // optional carries that instead.
    std::optional<std::uint64_t> seed;
    std::optional<float> at;
    // Both sides start below the option's minimum of 16, so a 1 read back in the tests must be the
    // default and not a parsed value.
    Sides size{1, 2};
    std::optional<std::string> mode;
    std::string ui = "off";
    std::optional<std::string> dir;
    std::filesystem::path out = ".";
};

// The row order is the order of the usage lines. Whole rows without bounds take their limits from
// the member's type: --frames runs from 0 to the largest signed 64-bit number, --seed to the
// largest unsigned one. The empty placeholder of --ui makes the usage print its choices there.
// --data-dir says in words what it takes and is expected to refuse an empty value, while --out has
// no such wording and is expected to accept one.
const cli::Field<Args> kOptions[] = {
    cli::Whole<&Args::count>("--count", "N", "how many", 1, 100).Required(),
    cli::Switch<&Args::fast>("--fast", "hurry"),
    cli::Whole<&Args::frames>("--frames", "N", "frames to run"),
    cli::Whole<&Args::seed>("--seed", "N", "the seed"),
    cli::Decimal<&Args::at>("--at", "SECONDS", "when", "seconds", 0.0, 3600.0),
    cli::Size<&Args::size>("--window", "the size", 16, 8192),
    cli::Choice<&Args::mode>("--mode", "MODE", "how it answers", "ok|slow"),
    cli::Choice<&Args::ui>("--ui", "", "draw the screens", "on|off"),
    cli::Text<&Args::dir>("--data-dir", "DIR", "where saves live", "a directory"),
    cli::Text<&Args::out>("--out", "DIR", "where reports go\nmade when missing"),
};
// Program, name and operands form the first usage line, about follows it and notes close the text;
// the summary is not part of the expected usage. With maxOperands at 2, the arguments a, b and c
// fail on c.
const cli::Command<Args> kCommand{{.program = "prog",
                                   .name = "run",
                                   .operands = "FILE",
                                   .summary = "runs FILE",
                                   .about = "Runs FILE.\n",
                                   .notes = "Status: 0.\n",
                                   .maxOperands = 2},
                                  kOptions};

// The arguments are views, so the characters behind them must live until the call returns. String
// literals do, and so must any local string a test passes in.
cli::Parsed<Args> Parse(std::vector<std::string_view> args) {
    return cli::Parse(kCommand, args);
}

// The numbers sit on the edges of what their options accept: 100 is the top for --count, 16 and
// 8192 are both bounds of --window, and --frames and --seed get the largest value of their types.
// A parser that went through a narrower or signed type would lose them.
TEST(CommandLine, EveryKindOfValueLandsInItsMember) {
    // Operands stand between and after the options on purpose: they must be collected in order
    // wherever they appear, and a lone dash must not be taken for an option.
    const cli::Parsed<Args> p = Parse({"--count",    "100",
                                       "a.txt",      "--fast",
                                       "--frames",   "9223372036854775807",
                                       "--seed",     "18446744073709551615",
                                       "--at",       "13.25",
                                       "--window",   "16x8192",
                                       "--mode",     "slow",
                                       "--ui",       "on",
                                       "--data-dir", "/tmp/x",
                                       "--out",      "",
                                       "-"});
    // An assertion, since the values below mean nothing once parsing has failed.
    ASSERT_EQ(p.error, "");
    EXPECT_FALSE(p.help);
    EXPECT_EQ(p.operands, (std::vector<std::string>{"a.txt", "-"})); // "-" is standard input
    const Args& a = p.values;
    EXPECT_EQ(a.count, 100);
    EXPECT_TRUE(a.fast);
    EXPECT_EQ(a.frames, 9223372036854775807);
    EXPECT_EQ(a.seed, 18446744073709551615ull);
    // 13.25 has an exact binary form, so comparing floats for equality holds here; a value such as
    // 0.1 would depend on how it was rounded.
    EXPECT_EQ(a.at, 13.25f);
    EXPECT_EQ(a.size.width, 16);
    EXPECT_EQ(a.size.height, 8192);
    EXPECT_EQ(a.mode, "slow");
    EXPECT_EQ(a.ui, "on");
    EXPECT_EQ(a.dir, "/tmp/x");
    EXPECT_EQ(a.out, "");

    // What is not given keeps its default; a repeated option keeps its last value.
    const cli::Parsed<Args> few = Parse({"--count", "1", "--count", "7"});
    ASSERT_EQ(few.error, "");
    EXPECT_EQ(few.values.count, 7);
    EXPECT_FALSE(few.values.fast);
    EXPECT_EQ(few.values.frames, -1);
    // An optional counts as true when it holds something, even zero, so one stray value in these
    // four fails the line.
    EXPECT_FALSE(few.values.seed || few.values.at || few.values.mode || few.values.dir);
    EXPECT_EQ(few.values.size.width, 1);
    EXPECT_EQ(few.values.ui, "off");
}

// Whole messages are compared, so rewording an error or changing a bound in the option table means
// changing the rows here too.
TEST(CommandLine, ErrorsNameTheOptionAndWhatItTakes) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
    // The row that uses this string holds only a view of it, so it has to be declared before the
    // table and outlive the loop. Its 200 bytes are enough for the message to cut the quote and
    // give the full length.
    const std::string big(200, '7');
    // Rows probe just outside each range, such as 0 and 101 for 1 to 100, or one past the largest
    // signed 64-bit number. Numbers must be bare digits where no sign is allowed, so "+5", " 5"
    // and "-0" fail though a lenient reader would take them. "nan" needs its own row because it
    // compares false with both bounds and slips through a plain "below or above" test. Choices
    // match whole and by case: "o" and "OK" both fail.
    const Case cases[] = {
        {{"--count", "0"}, "--count takes a whole number from 1 to 100, not '0'"},
        {{"--count", "101"}, "--count takes a whole number from 1 to 100, not '101'"},
        {{"--count", "+5"}, "--count takes a whole number from 1 to 100, not '+5'"},
        {{"--count", " 5"}, "--count takes a whole number from 1 to 100, not ' 5'"},
        {{"--count", "5x"}, "--count takes a whole number from 1 to 100, not '5x'"},
        {{"--frames", "-1"}, "--frames takes a whole number from 0 to 9223372036854775807, not '-1'"},
        {{"--frames", "9223372036854775808"},
         "--frames takes a whole number from 0 to 9223372036854775807, not '9223372036854775808'"},
        {{"--seed", "-0"}, "--seed takes a whole number from 0 to 18446744073709551615, not '-0'"},
        {{"--seed", ""}, "--seed takes a whole number from 0 to 18446744073709551615, not ''"},
        {{"--at", "3600.5"}, "--at takes a number of seconds from 0 to 3600, not '3600.5'"},
        {{"--at", "-0.5"}, "--at takes a number of seconds from 0 to 3600, not '-0.5'"},
        {{"--at", "nan"}, "--at takes a number of seconds from 0 to 3600, not 'nan'"},
        {{"--at", "inf"}, "--at takes a number of seconds from 0 to 3600, not 'inf'"},
        {{"--window", "15x960"}, "--window takes WIDTHxHEIGHT (16 to 8192 each), not '15x960'"},
        {{"--window", "540x8193"}, "--window takes WIDTHxHEIGHT (16 to 8192 each), not '540x8193'"},
        {{"--window", "540"}, "--window takes WIDTHxHEIGHT (16 to 8192 each), not '540'"},
        {{"--window", "540x960x2"}, "--window takes WIDTHxHEIGHT (16 to 8192 each), not '540x960x2'"},
        {{"--window", "x960"}, "--window takes WIDTHxHEIGHT (16 to 8192 each), not 'x960'"},
        {{"--mode", "fast"}, "--mode takes ok|slow, not 'fast'"},
        {{"--mode", "OK"}, "--mode takes ok|slow, not 'OK'"},
        {{"--mode", ""}, "--mode takes ok|slow, not ''"},
        {{"--ui", "o"}, "--ui takes on|off, not 'o'"},
        {{"--data-dir", ""}, "--data-dir takes a directory, not ''"},
        // A value that is missing, and what it should have been.
        {{"--count"}, "option --count needs a value (a whole number from 1 to 100)"},
        {{"--count", "1", "--window"}, "option --window needs a value (WIDTHxHEIGHT (16 to 8192 each))"},
        {{"--count", "1", "--out"}, "option --out needs a value (DIR)"},
        // Names the table does not have, and the first problem only.
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--fast=1"}, "unknown option '--fast=1'"},
        {{"--FAST"}, "unknown option '--FAST'"},
        {{"--nope", "--count", "x"}, "unknown option '--nope'"},
        {{"--count", "x", "--nope"}, "--count takes a whole number from 1 to 100, not 'x'"},
        // A token from outside is quoted short, with what cannot be shown escaped.
        {{std::string_view("--\x01\n\xff")}, "unknown option '--\\x01\\x0a\\xff'"},
        {{"--count", big},
         "--count takes a whole number from 1 to 100, not "
         "'77777777777777777777777777777777777777777777777777777777777777777777777777777777'... (200 bytes)"},
        // A required option not given.
        {{}, "--count N is required"},
        {{"--fast", "a.txt"}, "--count N is required"},
        // More arguments than the command takes.
        {{"a", "--count", "1", "b", "c"}, "unexpected argument 'c'"},
    };
    // The first argument labels a failing row. The row without arguments gets a label of its own,
    // because indexing an empty vector is undefined.
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.args).error, c.error) << (c.args.empty() ? "(none)" : c.args[0]);
}

// A request for help lifts only the check for required options, which depends on the whole line; a
// bad value is still reported.
TEST(CommandLine, HelpWinsOverWhatIsMissingButNotOverWhatIsWrong) {
    for (const char* help : {"--help", "-h"}) {
        const cli::Parsed<Args> p = Parse({help});
        EXPECT_TRUE(p.help) << help;
        EXPECT_EQ(p.error, "") << help; // --count is required, yet help is asked for
    }
    // The bad value comes after --help, so this passes only if the parser reads on instead of
    // stopping at the request for help.
    EXPECT_EQ(Parse({"--help", "--at", "x"}).error, "--at takes a number of seconds from 0 to 3600, not 'x'");
}

// The text is compared as a whole, so a new row in the option table, or a changed bound, has to be
// added here as well.
TEST(CommandLine, TheUsageListsEveryOptionOfTheTableWithItsBounds) {
    // --help is listed although the table has no row for it, and the required --count also appears
    // in the first line. Bounds are shown only where a row sets them, so --frames and --seed have
    // none. Descriptions start after 20 characters: two of indent, the 14 of "--data-dir DIR" and
    // four spaces. The second line of the --out text is indented to that same column.
    EXPECT_EQ(cli::Usage(kCommand), "Usage: prog run FILE --count N [OPTIONS]\n"
                                    "Runs FILE.\n"
                                    "\n"
                                    "Options:\n"
                                    "  --help            show this help and exit\n"
                                    "  --count N         how many (1 to 100)\n"
                                    "  --fast            hurry\n"
                                    "  --frames N        frames to run\n"
                                    "  --seed N          the seed\n"
                                    "  --at SECONDS      when (0 to 3600)\n"
                                    "  --window WxH      the size (16 to 8192 each)\n"
                                    "  --mode MODE       how it answers (ok|slow)\n"
                                    "  --ui on|off       draw the screens\n"
                                    "  --data-dir DIR    where saves live\n"
                                    "  --out DIR         where reports go\n"
                                    "                    made when missing\n"
                                    "Status: 0.\n");
}

} // namespace
