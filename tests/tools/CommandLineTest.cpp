// Each command's option table: the values it reads, the ranges it declares, the options it
// refuses; then the built binary's statuses and what it prints for each command.
#include "support/Files.h"
#include "tools/AutoplayCommand.h"
#include "tools/BalanceCommand.h"
#include "tools/Commands.h"
#include "tools/PlayCommand.h"
#include "tools/SaveCommand.h"
#include "tools/ScreenshotCommand.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace cli = engine::cli;
namespace fs = std::filesystem;

// Every command by its word, with its table's rows.
struct Table {
    // Also spliced into the shell line by the help test, where "save show" splits into two
    // arguments and "" leaves only the options.
    std::string word; // "" for the game itself
    std::vector<cli::Option> rows;
};
std::vector<Table> Tables() {
    return {{"", cli::Rows(GameCommandLine())},
            {"play", cli::Rows(kPlayCommandLine)},
            {"autoplay", cli::Rows(kAutoplayCommandLine)},
            {"balance", cli::Rows(kBalanceCommandLine)},
            {"screenshot", cli::Rows(kScreenshotCommandLine)},
            {"save show", cli::Rows(kSaveShowCommandLine)},
            {"save write", cli::Rows(kSaveWriteCommandLine)}};
}

// A template because each command parses into its own options struct. An empty result means the
// line was accepted; otherwise it is the message without the "slotfront:" prefix that the binary
// puts before it.
template <class O> std::string ErrorOf(const cli::Command<O>& command, std::vector<std::string_view> args) {
    return cli::Parse(command, args).error;
}

TEST(CommandLine, TheGamesOptionsAreReadWithTheirValues) {
    // The seed is 2^64 - 1, the largest the option takes, so a parse through a signed 64-bit
    // integer or a double would not give it back exactly.
    const cli::Parsed<GameArgs> p = cli::Parse(
        GameCommandLine(),
        std::vector<std::string_view>{"--headless", "--frames", "12", "--seed", "18446744073709551615",
                                      "--data-dir", "/tmp/x", "--window", "1280x720", "--ads", "nofill"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.values.headless);
    EXPECT_EQ(p.values.frames, 12);
    EXPECT_EQ(p.values.seed, 18446744073709551615ull);
    EXPECT_EQ(p.values.dataDir, "/tmp/x");
    EXPECT_EQ(p.values.window.width, 1280);
    EXPECT_EQ(p.values.window.height, 720);
    EXPECT_EQ(p.values.ads, "nofill");
    EXPECT_FALSE(p.values.version || p.values.tutorial || p.help);

    // An empty argument list is a valid line for the game, which requires no option; what is left
    // in the values is then their defaults.
    const cli::Parsed<GameArgs> none = cli::Parse(GameCommandLine(), {});
    EXPECT_EQ(none.error, "");
    EXPECT_FALSE(none.values.headless);
    // The default lies outside the range that can be typed: --frames 0 is accepted and -1 refused,
    // so -1 can only mean that the option was not given.
    EXPECT_EQ(none.values.frames, -1); // until quit
    EXPECT_FALSE(none.values.seed || none.values.dataDir || none.values.ads);
    EXPECT_EQ(none.values.window.width, 540);
    EXPECT_EQ(none.values.window.height, 960);
}

// The ranges each command declares, at their edges: the first value past an edge is refused
// with what was expected, the edge itself is taken.
TEST(CommandLine, EachCommandKeepsItsValuesInTheirRanges) {
    struct Case {
        std::string command;
        std::vector<std::string_view> args;
        // The whole message expected from Parse, or "" where the arguments must be accepted.
        std::string error;
    };
    // Cases mostly pair an accepted edge with its refused neighbour, such as autoplay's 1000000
    // and 1000001 levels. The lower edge differs by command: autoplay takes 0 levels, balance
    // starts at 1. The cases without a value problem cover a missing required option and a surplus
    // positional argument.
    const Case cases[] = {
        {"", {"--frames", "0"}, ""},
        {"", {"--frames", "-1"}, "--frames takes a whole number from 0 to 9223372036854775807, not '-1'"},
        {"", {"--seed", "0"}, ""},
        {"", {"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
        {"", {"--window", "16x8192"}, ""},
        {"", {"--window", "15x960"}, "--window takes WIDTHxHEIGHT (16 to 8192 each), not '15x960'"},
        {"", {"--window", "540x8193"}, "--window takes WIDTHxHEIGHT (16 to 8192 each), not '540x8193'"},
        {"", {"--ads", "slow"}, ""},
        {"", {"--ads", "fast"}, "--ads takes ok|nofill|fail|offline|slow, not 'fast'"},
        {"", {"--data-dir", ""}, "--data-dir takes a directory, not ''"},
        {"", {"--frames"}, "option --frames needs a value (a whole number from 0 to 9223372036854775807)"},
        {"autoplay", {"--levels", "0"}, ""},
        {"autoplay", {"--levels", "1000000"}, ""},
        {"autoplay",
         {"--levels", "1000001"},
         "--levels takes a whole number from 0 to 1000000, not '1000001'"},
        {"autoplay",
         {"--levels", "2", "--seed", "x"},
         "--seed takes a whole number from 0 to 18446744073709551615, not 'x'"},
        {"autoplay", {}, "--levels N is required"},
        {"balance", {"--levels", "1", "--seeds", "100000", "--jobs", "1"}, ""},
        {"balance", {"--levels", "0"}, "--levels takes a whole number from 1 to 100000, not '0'"},
        {"balance",
         {"--levels", "1", "--seeds", "100001"},
         "--seeds takes a whole number from 1 to 100000, not '100001'"},
        {"balance",
         {"--levels", "1", "--jobs", "0"},
         "--jobs takes a whole number from 1 to 100000, not '0'"},
        {"balance", {"--seeds", "2"}, "--levels N is required"},
        {"screenshot", {"a.png", "--at", "3600", "--window", "16x16", "--ui", "on"}, ""},
        {"screenshot",
         {"a.png", "--at", "3600.1"},
         "--at takes a number of seconds from 0 to 3600, not '3600.1'"},
        {"screenshot", {"a.png", "--at", "-1"}, "--at takes a number of seconds from 0 to 3600, not '-1'"},
        {"screenshot", {"a.png", "--ui", "yes"}, "--ui takes on|off, not 'yes'"},
        {"screenshot", {"a.png", "b.png"}, "unexpected argument 'b.png'"},
        {"play", {"--headless", "--script", "-"}, ""},
        {"play", {"--script", "-"}, "--headless is required"},
        {"play", {"--headless"}, "--script FILE is required"},
        {"play", {"--headless", "--script", "-", "extra"}, "unexpected argument 'extra'"},
    };
    for (const Case& c : cases) {
        // The command lines are templates over different option types, so no single variable can
        // hold the chosen one and each branch makes its own call. A word not named here falls
        // through to play, so a case for a further command needs a branch of its own.
        const std::string error = c.command == ""             ? ErrorOf(GameCommandLine(), c.args)
                                  : c.command == "autoplay"   ? ErrorOf(kAutoplayCommandLine, c.args)
                                  : c.command == "balance"    ? ErrorOf(kBalanceCommandLine, c.args)
                                  : c.command == "screenshot" ? ErrorOf(kScreenshotCommandLine, c.args)
                                                              : ErrorOf(kPlayCommandLine, c.args);
        // The autoplay case with no arguments has no args[0] to print, hence the check for empty.
        EXPECT_EQ(error, c.error) << c.command << " " << (c.args.empty() ? "" : c.args[0]);
    }
}

// A name one command takes is an unknown option to every command whose table lacks it, even
// where it used to be taken and ignored.
TEST(CommandLine, AnotherCommandsOptionIsUnknown) {
    // Kept in a local because both loops walk the same tables and hold references into them.
    const std::vector<Table> tables = Tables();
    int refused = 0;
    // Tries every ordered pair of tables. A table paired with itself adds nothing, since each of
    // its names is found among its own rows and skipped.
    for (const Table& own : tables)
        for (const Table& other : tables)
            for (const cli::Option& o : other.rows) {
                bool mine = false;
                for (const cli::Option& m : own.rows)
                    mine |= m.name == o.name;
                if (mine)
                    continue;
                // The "1" stands where a value would. The message must still be about the name,
                // not about a stray argument, and it must come before any complaint about a
                // missing required option: autoplay given only "--frames 1" also lacks --levels.
                const std::vector<std::string_view> args{o.name, "1"};
                std::string error;
                if (own.word == "")
                    error = ErrorOf(GameCommandLine(), args);
                else if (own.word == "play")
                    error = ErrorOf(kPlayCommandLine, args);
                else if (own.word == "autoplay")
                    error = ErrorOf(kAutoplayCommandLine, args);
                else if (own.word == "balance")
                    error = ErrorOf(kBalanceCommandLine, args);
                else if (own.word == "screenshot")
                    error = ErrorOf(kScreenshotCommandLine, args);
                else
                    error = ErrorOf(kSaveShowCommandLine, args);
                EXPECT_EQ(error, "unknown option '" + std::string(o.name) + "'") << own.word << " " << o.name;
                // Counts the pairs really checked, so that the test cannot pass by skipping every
                // one.
                ++refused;
            }
    EXPECT_GT(refused, 0) << "the commands share every option";
}

// The command word is found after options that take a value, so a name of one table never
// passes for the value of another's.
TEST(CommandLine, OneNameIsASwitchOrTakesAValueInEveryTable) {
    // Maps each option name to whether it takes a value, as declared by the first table that lists
    // it.
    std::map<std::string_view, bool> takesValue;
    for (const Table& t : Tables())
        for (const cli::Option& o : t.rows) {
            const bool value = o.check.kind != cli::Value::Kind::Switch;
            // emplace leaves an existing entry alone, so `at` refers to the first table's answer
            // and `fresh` is false for a repeated name. With --seed, the first table that has it
            // records true, and any later one must agree; otherwise the 3 in "--seed 3 autoplay"
            // could be read either as a value or as the command word.
            const auto [at, fresh] = takesValue.emplace(o.name, value);
            EXPECT_TRUE(fresh || at->second == value) << o.name << " in " << t.word;
        }
}

struct RunResult {
    // Stays -1 when there is no exit status to report, which no expected status equals.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built binary through the shell, with a scratch directory for each test. SetUp makes the
// directory, Run puts the captured output in it, and TearDown removes it with whatever saves the
// test left there.
class SlotfrontBinary : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name together keep tests running at the same time in
        // separate processes out of each other's directories.
        m_dir =
            fs::temp_directory_path() / ("slotfront-cli-" + std::to_string(::getpid()) + "-" + info->name());
        // Process ids are reused, so a directory left by an interrupted run could have the same
        // name; its old saves would satisfy the checks that a file exists.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // `args` goes to the shell as it is, so callers quote the paths in it themselves. `env` is a
    // prefix of NAME=value that must end in a space, or the quoted binary path would become part
    // of the value.
    RunResult Run(const std::string& args, const std::string& env = "",
                  const std::string& binary = SLOTFRONT_BINARY) {
        // Both files are overwritten by the next call. Their text is copied into the result before
        // returning, so an earlier RunResult stays valid after a later run.
        const fs::path out = m_dir / "out.txt";
        const fs::path err = m_dir / "err.txt";
        const std::string cmd =
            env + "'" + binary + "' " + args + " > '" + out.string() + "' 2> '" + err.string() + "'";
        RunResult r;
        const int raw = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code: an exit with 2 has to be unpacked
        // by WEXITSTATUS, which means something only if WIFEXITED holds.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = support::Slurp(out);
        r.err = support::Slurp(err);
        return r;
    }
    // SetUp does not create this one, so its existence after a run shows that the binary wrote
    // there.
    fs::path saves() const { return m_dir / "saves"; }
    const fs::path& dir() const { return m_dir; }

private:
    fs::path m_dir;
};

// The option rows of a usage ("  --name ..." lines).
std::set<std::string> ListedOptions(const std::string& usage) {
    std::set<std::string> names;
    std::istringstream in(usage);
    // Keeps the text from column 2 to the next space. For "  --frames N" that space is at index
    // 10, so 10 - 2 = 8 characters give "--frames". A row without a further space is taken to its
    // end.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("  --", 0) == 0)
            names.insert(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

TEST_F(SlotfrontBinary, EachCommandsHelpListsItsOwnOptionsOnly) {
    for (const Table& t : Tables()) {
        const RunResult help = Run(t.word + " --help");
        EXPECT_EQ(help.status, 0) << t.word;
        EXPECT_TRUE(help.err.empty()) << t.word << ": " << help.err;
        // --help is in the usage but not among a table's rows, so it is added by hand. Comparing
        // whole sets makes both a missing row and a foreign one fail, whatever their order.
        std::set<std::string> expected{"--help"};
        for (const cli::Option& o : t.rows)
            expected.emplace(o.name);
        EXPECT_EQ(ListedOptions(help.out), expected) << t.word << ":\n" << help.out;
    }
    // The game's help names every command.
    const RunResult game = Run("--help");
    // The line break and indent before the text and the space after it tie the match to a whole
    // entry at the start of a line, not to a mention inside a sentence.
    for (const char* command : {"slotfront play --headless --script FILE", "slotfront autoplay --levels N",
                                "slotfront balance --levels N", "slotfront screenshot FILE.png",
                                "slotfront save show FILE", "slotfront save write FILE"})
        EXPECT_NE(game.out.find("\n  " + std::string(command) + " "), std::string::npos) << command;
}

TEST_F(SlotfrontBinary, VersionNamesTheDataFolder) {
    const RunResult version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("slotfront ") + SLOTFRONT_VERSION +
                               "\ndata: " + (fs::path(SLOTFRONT_SOURCE_DIR) / "data").string() + "\n");
}

// The designer data is found beside an installed binary first, then in the source tree; the
// environment variable overrides both, and a folder without data is reported, not used.
TEST_F(SlotfrontBinary, DesignerDataIsFoundWhereverTheGameIs) {
    const fs::path source = fs::path(SLOTFRONT_SOURCE_DIR) / "data";
    // Lays out an installation, bin/slotfront with share/slotfront/data, from a copy of the
    // binary. The runs below change one thing at a time, so their order matters: the installed
    // data has to be there for the first two and gone for the third.
    const fs::path prefix = dir() / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "slotfront");
    fs::copy_file(SLOTFRONT_BINARY, prefix / "bin" / "slotfront");
    // Without the recursive option, copy would take only the files directly in the folder and
    // leave out its subfolders.
    fs::copy(source, prefix / "share" / "slotfront" / "data", fs::copy_options::recursive);
    const std::string installed = (prefix / "bin" / "slotfront").string();

    RunResult r = Run("--version", "", installed);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("data: " + (prefix / "share" / "slotfront" / "data").string() + "\n"),
              std::string::npos)
        << r.out;

    // The installed data is still in place here, so seeing the source folder proves the override
    // and not the fallback.
    r = Run("--version", "SLOTFRONT_DATA_DIR='" + source.string() + "' ", installed);
    EXPECT_NE(r.out.find("data: " + source.string() + "\n"), std::string::npos) << r.out;

    // Without data next to it, an installed binary falls back to the tree it was built from.
    fs::remove_all(prefix / "share");
    r = Run("--version", "", installed);
    EXPECT_NE(r.out.find("data: " + source.string() + "\n"), std::string::npos) << r.out;

    // The folder exists but holds nothing. The message lists it as the only place tried, so a
    // folder set through the variable does not fall back to the source tree. --data-dir is a
    // different thing, the place for saves.
    const fs::path empty = dir() / "empty";
    fs::create_directories(empty);
    r = Run("--headless --frames 1 --data-dir '" + saves().string() + "'",
            "SLOTFRONT_DATA_DIR='" + empty.string() + "' ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "slotfront: no designer data found (tried " + empty.string() + ")\n");
    EXPECT_FALSE(fs::exists(saves())) << "nothing is written without data";
}

// A bad line is one line naming the command and the problem, then that command's usage, with
// status 2 and nothing on standard output.
TEST_F(SlotfrontBinary, ProblemsGetOneLineAndTheCommandsUsageWithStatusTwo) {
    struct Case {
        const char* args;
        const char* env;
        const char* line;
        // The usage expected after the line: the game's own, or that of the command found on the
        // line.
        std::string usage;
    };
    const std::string game = cli::Usage(GameCommandLine());
    const std::string autoplay = cli::Usage(kAutoplayCommandLine);
    // An unknown option wins over a bad value: 9x9 is below the window's minimum of 16, yet
    // autoplay reports the name --window. The save commands are named by "save" alone in the line,
    // while the usage is that of "save show".
    const Case cases[] = {
        {"--bogus", "", "slotfront: unknown option '--bogus'", game},
        {"--headless --frames", "",
         "slotfront: option --frames needs a value (a whole number from 0 to 9223372036854775807)", game},
        {"--frames many", "",
         "slotfront: --frames takes a whole number from 0 to 9223372036854775807, not 'many'", game},
        {"--seed x", "", "slotfront: --seed takes a whole number from 0 to 18446744073709551615, not 'x'",
         game},
        {"--levels 2", "", "slotfront: unknown option '--levels'", game},
        {"fly", "", "slotfront: unknown command 'fly'", game},
        {"--headless --trace t.jsonl", "",
         "slotfront: --trace is for the window (headless, play --script has state)", game},
        // Options before the command word are the command's: the word is found past their values.
        {"--seed 3 autoplay --frames 5 --levels 1", "", "slotfront: autoplay: unknown option '--frames'",
         autoplay},
        {"--levels 1 --window 9x9 autoplay", "", "slotfront: autoplay: unknown option '--window'", autoplay},
        {"autoplay --levels 1 --headless", "", "slotfront: autoplay: unknown option '--headless'", autoplay},
        {"autoplay --levels 1 --version", "", "slotfront: autoplay: unknown option '--version'", autoplay},
        {"autoplay --levels 0", "SLOTFRONT_ADS=bogus ",
         "slotfront: autoplay: SLOTFRONT_ADS takes ok|nofill|fail|offline|slow, not 'bogus'", autoplay},
        {"balance --levels 1 --seed 4", "", "slotfront: balance: unknown option '--seed'",
         cli::Usage(kBalanceCommandLine)},
        {"play --headless --script - --frames 3", "", "slotfront: play: unknown option '--frames'",
         cli::Usage(kPlayCommandLine)},
        {"screenshot a.png --headless", "", "slotfront: screenshot: unknown option '--headless'",
         cli::Usage(kScreenshotCommandLine)},
        {"save show --seed 1 x.dat", "", "slotfront: save: unknown option '--seed'",
         cli::Usage(kSaveShowCommandLine)},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args, c.env);
        EXPECT_EQ(r.status, 2) << c.args;
        // Compares the whole of standard error, so a second message or a log line would fail as
        // well.
        EXPECT_EQ(r.err, std::string(c.line) + "\n" + c.usage) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
}

TEST_F(SlotfrontBinary, OptionsBeforeTheCommandWordAreTheCommands) {
    // Gives no --ads, so the bad mode in the environment is what stops the run; the options before
    // the word are valid for autoplay.
    const RunResult r =
        Run("--data-dir '" + saves().string() + "' --levels 0 autoplay", "SLOTFRONT_ADS=bogus ");
    EXPECT_EQ(r.status, 2) << "the environment's mode is checked: " << r.err;
    // --ads given stands over SLOTFRONT_ADS.
    const RunResult given =
        Run("--data-dir '" + saves().string() + "' --levels 0 autoplay --ads ok", "SLOTFRONT_ADS=bogus ");
    EXPECT_EQ(given.status, 0) << given.err;
    // With 0 levels the totals are known beforehand, so the start and end of the summary can be
    // matched as text without depending on how a campaign plays.
    EXPECT_NE(given.out.find("{\"summary\":{\"levels\":0,"), std::string::npos) << given.out;
    EXPECT_NE(given.out.find(",\"ads_shown\":0,\"rewards_paid\":0}}\n"), std::string::npos)
        << "played with ads";
    EXPECT_TRUE(fs::exists(saves() / "bin" / "400.dat")) << "the run's saves go to --data-dir";
}

TEST_F(SlotfrontBinary, FramesRunsThatManyFramesInTheDataDirAndExitsWithZero) {
    for (const char* frames : {"0", "5"}) {
        // Each count gets a directory of its own; in a shared one the save from the run of 0
        // frames would satisfy the check for 5.
        const fs::path dir = saves() / frames;
        const RunResult r =
            Run(std::string("--headless --seed 7 --frames ") + frames + " --data-dir '" + dir.string() + "'");
        EXPECT_EQ(r.status, 0) << frames << ": " << r.err;
        // Even a run of no frames saves at its exit, so the data directory is the one given.
        EXPECT_TRUE(fs::exists(dir / "bin" / "400.dat")) << frames;
    }
}

} // namespace
