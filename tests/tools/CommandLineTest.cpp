// The options every mode takes: parsed in process, then the built binary's exit statuses and
// what it prints.
#include "support/Files.h"
#include "tools/Options.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

ParsedCommandLine Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "slotfront");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return ParseCommandLine(int(argv.size()), argv.data(), {"--script"});
}

TEST(CommandLine, CommonOptionsAreReadWithTheirValues) {
    const ParsedCommandLine cl =
        Parse({"--headless", "--frames", "12", "--seed", "18446744073709551615", "--data-dir", "/tmp/x"});
    EXPECT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_TRUE(cl.common.headless);
    EXPECT_EQ(cl.common.frames, 12);
    EXPECT_EQ(cl.common.seed, 18446744073709551615ull);
    EXPECT_EQ(cl.common.dataDir, "/tmp/x");
    EXPECT_FALSE(cl.help);
    EXPECT_FALSE(cl.version);

    const ParsedCommandLine none = Parse({});
    EXPECT_TRUE(none.error.empty());
    EXPECT_FALSE(none.common.headless);
    EXPECT_EQ(none.common.frames, -1); // until quit
    EXPECT_FALSE(none.common.seed.has_value());
    EXPECT_FALSE(none.common.dataDir.has_value());
}

TEST(CommandLine, MalformedLinesNameTheirProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--frames", "ten"}, "--frames takes a whole number from 0 to 9223372036854775807, not 'ten'"},
        {{"--frames", "-1"}, "--frames takes a whole number from 0 to 9223372036854775807, not '-1'"},
        {{"--frames", "3x"}, "--frames takes a whole number from 0 to 9223372036854775807, not '3x'"},
        {{"--seed", "-3"}, "--seed takes a whole number from 0 to 18446744073709551615, not '-3'"},
        {{"--seed"}, "option --seed needs a value"},
        {{"--data-dir"}, "option --data-dir needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a directory"},
        {{"--headless", "--nope", "--frames", "x"}, "unknown option '--nope'"}, // the first problem
        // One number parser: no '+', no spaces.
        {{"--frames", "+3"}, "--frames takes a whole number from 0 to 9223372036854775807, not '+3'"},
        {{"--frames", " 3"}, "--frames takes a whole number from 0 to 9223372036854775807, not ' 3'"},
        {{"--seed", ""}, "--seed takes a whole number from 0 to 18446744073709551615, not ''"},
        // A bad token is quoted at most 80 bytes long, with what cannot be shown escaped.
        {{"--frames", std::string(50000000, '7') + "x"},
         "--frames takes a whole number from 0 to 9223372036854775807, not "
         "'77777777777777777777777777777777777777777777777777777777"
         "777777777777777777777777'... (50000001 bytes)"},
        {{std::string("--\x01\n\xff")}, "unknown option '--\\x01\\x0a\\xff'"},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine cl = Parse(c.args);
        EXPECT_EQ(cl.error, c.error) << c.args[0];
    }
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

class SlotfrontBinary : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir =
            fs::temp_directory_path() / ("slotfront-cli-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    RunResult Run(const std::string& args, const std::string& env = "",
                  const std::string& binary = SLOTFRONT_BINARY) {
        const fs::path out = m_dir / "out.txt";
        const fs::path err = m_dir / "err.txt";
        const std::string cmd =
            env + "'" + binary + "' " + args + " > '" + out.string() + "' 2> '" + err.string() + "'";
        RunResult r;
        const int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = support::Slurp(out);
        r.err = support::Slurp(err);
        return r;
    }
    fs::path saves() const { return m_dir / "saves"; }
    const fs::path& dir() const { return m_dir; }

private:
    fs::path m_dir;
};

TEST_F(SlotfrontBinary, HelpAndVersionPrintAndExitWithZero) {
    const RunResult help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, UsageText());
    for (const char* option :
         {"--help", "--version", "--headless", "--frames N", "--seed N", "--data-dir DIR"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_TRUE(help.err.empty()) << help.err;

    const RunResult version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("slotfront ") + SLOTFRONT_VERSION +
                               "\ndata: " + (fs::path(SLOTFRONT_SOURCE_DIR) / "data").string() + "\n");
}

// The designer data is found beside an installed binary first, then in the source tree; the
// environment variable overrides both, and a folder without data is reported, not used.
TEST_F(SlotfrontBinary, DesignerDataIsFoundWhereverTheGameIs) {
    const fs::path source = fs::path(SLOTFRONT_SOURCE_DIR) / "data";
    const fs::path prefix = dir() / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "slotfront");
    fs::copy_file(SLOTFRONT_BINARY, prefix / "bin" / "slotfront");
    fs::copy(source, prefix / "share" / "slotfront" / "data", fs::copy_options::recursive);
    const std::string installed = (prefix / "bin" / "slotfront").string();

    RunResult r = Run("--version", "", installed);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("data: " + (prefix / "share" / "slotfront" / "data").string() + "\n"),
              std::string::npos)
        << r.out;

    r = Run("--version", "SLOTFRONT_DATA_DIR='" + source.string() + "' ", installed);
    EXPECT_NE(r.out.find("data: " + source.string() + "\n"), std::string::npos) << r.out;

    // Without data next to it, an installed binary falls back to the tree it was built from.
    fs::remove_all(prefix / "share");
    r = Run("--version", "", installed);
    EXPECT_NE(r.out.find("data: " + source.string() + "\n"), std::string::npos) << r.out;

    const fs::path empty = dir() / "empty";
    fs::create_directories(empty);
    r = Run("--headless --frames 1 --data-dir '" + saves().string() + "'",
            "SLOTFRONT_DATA_DIR='" + empty.string() + "' ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "slotfront: no designer data found (tried " + empty.string() + ")\n");
    EXPECT_FALSE(fs::exists(saves())) << "nothing is written without data";
}

TEST_F(SlotfrontBinary, ProblemsGetOneLineAndTheUsageWithStatusTwo) {
    struct Case {
        const char* args;
        const char* line;
    };
    const Case cases[] = {
        {"--bogus", "slotfront: unknown option '--bogus'"},
        {"--headless --frames", "slotfront: option --frames needs a value"},
        {"--frames many",
         "slotfront: --frames takes a whole number from 0 to 9223372036854775807, not 'many'"},
        {"--seed x", "slotfront: --seed takes a whole number from 0 to 18446744073709551615, not 'x'"},
        {"fly", "slotfront: unknown command 'fly'"},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.err, std::string(c.line) + "\n" + UsageText()) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
}

TEST_F(SlotfrontBinary, FramesRunsThatManyFramesInTheDataDirAndExitsWithZero) {
    for (const char* frames : {"0", "5"}) {
        const fs::path dir = saves() / frames;
        const RunResult r =
            Run(std::string("--headless --seed 7 --frames ") + frames + " --data-dir '" + dir.string() + "'");
        EXPECT_EQ(r.status, 0) << frames << ": " << r.err;
        // Even a run of no frames saves at its exit, so the data directory is the one given.
        EXPECT_TRUE(fs::exists(dir / "bin" / "400.dat")) << frames;
    }
}

} // namespace
