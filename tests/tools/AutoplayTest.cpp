// `slotfront autoplay` end to end, through the built binary (under the sanitizers when the
// tests are built with them).
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What one run gave back: the status stays -1 when the pipe could not be opened or the process did
// not exit by itself; the lines come without their newlines.
struct Outcome {
    int status = -1;
    std::vector<std::string> lines;
};

// The arguments go to a shell as they stand, so a caller that needs a space inside one must quote
// it. Standard error is dropped, which leaves only the report in the lines.
Outcome Autoplay(const std::string& args) {
    Outcome r;
    const std::string cmd = std::string(SLOTFRONT_BINARY) + " autoplay " + args + " 2>/dev/null";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return r;
    std::string all;
    std::array<char, 4096> buf{};
    size_t n = 0;
    // The output is read to its end before pclose waits for the process; waiting first could hang
    // with the process blocked on a full pipe.
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        all.append(buf.data(), n);
    const int raw = ::pclose(p);
    // pclose returns a wait status, not an exit code. A process ended by a signal becomes -1,
    // which matches neither the 0 nor the 2 the tests expect.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);)
        r.lines.push_back(line);
    return r;
}

class TempDir {
public:
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array.
    TempDir() {
        char tmpl[] = "/tmp/slotfront-autoplay-test-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        // With an error code a failed removal is ignored; without one it would throw out of a
        // destructor and end the test program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

TEST(Autoplay, ThirtyLevelsWonRunCleanlyGetPastTheTenthStageAndRepeatByteForByte) {
    // Each run gets an empty directory: the second must not find saves the first one left.
    TempDir first, second;
    const Outcome a = Autoplay("--levels 30 --seed 7 --data-dir " + first.path.string());
    ASSERT_EQ(a.status, 0);
    // A line per fight: a lost level is fought again until 30 are won.
    ASSERT_GE(a.lines.size(), 31u);
    // The last line is the summary, every line before it a fight.
    const size_t fights = a.lines.size() - 1;
    int highest = -1;
    int wins = 0;
    for (size_t i = 0; i < fights; ++i) {
        const auto j = nlohmann::json::parse(a.lines[i]);
        for (const char* key :
             {"level", "result", "fight_seconds", "coin", "player_units", "enemy_units", "enemies_killed"})
            EXPECT_TRUE(j.contains(key)) << key << " in " << a.lines[i];
        const std::string result = j["result"];
        EXPECT_TRUE(result == "Win" || result == "Lose") << result;
        // Levels rise by one with each win, and only then.
        EXPECT_EQ(j["level"].get<int>(), wins) << a.lines[i];
        // Counted after the level check, so a fight is compared with the wins before it: a loss at
        // level 4 leaves the count at 4, and the next line must say level 4 again.
        wins += result == "Win";
        EXPECT_GT(j["fight_seconds"].get<double>(), 0.0);
        EXPECT_GE(j["enemies_killed"].get<int>(), 0);
        EXPECT_LE(j["enemies_killed"].get<int>(), j["enemy_units"].get<int>());
        // A win means the enemy army is gone, whether it was shot or its flag fell.
        if (result == "Win") {
            EXPECT_EQ(j["enemies_killed"], j["enemy_units"]);
        }
        highest = std::max(highest, j["level"].get<int>());
    }
    EXPECT_EQ(wins, 30);
    EXPECT_EQ(nlohmann::json::parse(a.lines[fights - 1])["result"], "Win") << "the run ends on the 30th win";
    EXPECT_GT(highest, 10) << "the bot should fight stages past the tenth";
    const auto summary = nlohmann::json::parse(a.lines.back())["summary"];
    EXPECT_EQ(summary["levels"], 30);
    EXPECT_EQ(summary["fights"], fights);
    EXPECT_EQ(summary["wins"], 30);
    // With 37 fights, for example, 7 must be losses.
    EXPECT_EQ(summary["losses"], int(fights) - 30);
    // Levels count from 0, so the 30th win is fought at level 29 and leaves the campaign at 30.
    EXPECT_EQ(summary["final_level"], 30);
    // The run's saves went where it was told.
    EXPECT_TRUE(std::filesystem::exists(first.path / "bin" / "400.dat"));

    const Outcome b = Autoplay("--levels 30 --seed 7 --data-dir " + second.path.string());
    ASSERT_EQ(b.status, 0);
    // The summary is compared too, so nothing in the output may depend on the data directory or on
    // the time of day.
    EXPECT_EQ(a.lines, b.lines);
}

TEST(Autoplay, OtherSeedsPlayOtherFightsAndBadArgumentsAreRefused) {
    const Outcome a = Autoplay("--levels 2 --seed 1");
    const Outcome b = Autoplay("--levels 2 --seed 2");
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    EXPECT_NE(a.lines, b.lines);
    // Refused arguments exit with 2, which tells them apart from a run that crashed (-1).
    EXPECT_EQ(Autoplay("--seed 1").status, 2);
    EXPECT_EQ(Autoplay("--levels -3").status, 2);
    EXPECT_EQ(Autoplay("--levels ten").status, 2);
    // Parsed as --frames is: no sign, no spaces.
    EXPECT_EQ(Autoplay("--levels +3").status, 2);
    // The inner quotes are for the shell, which would otherwise swallow the space and pass a plain
    // 3.
    EXPECT_EQ(Autoplay("--levels ' 3'").status, 2);
    EXPECT_EQ(Autoplay("--levels 1 --script x").status, 2);
    // Zero is a valid count, unlike the refused ones above: no fight is played and the summary is
    // the only line.
    const Outcome none = Autoplay("--levels 0");
    ASSERT_EQ(none.status, 0);
    ASSERT_EQ(none.lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(none.lines[0])["summary"]["levels"], 0);
}

} // namespace
