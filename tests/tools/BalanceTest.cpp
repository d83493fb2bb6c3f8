// The balance report: how attempts add up per level, and the command end to end on the
// shipped data.
#include "support/Files.h"
#include "tools/BalanceCommand.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One fight of a made-up campaign. Coins and army value grow with the attempt number, so a figure
// that wrongly takes in later tries comes out different. `unmerged` is the merge test's answer: 1
// won, 0 lost, -1 not played.
BalanceAttempt At(int level, int attempt, bool won, double seconds, bool flag = false, int unmerged = -1) {
    BalanceAttempt a;
    a.level = level;
    a.attempt = attempt;
    a.won = won;
    a.fightSeconds = seconds;
    a.byFlag = flag;
    a.coinBefore = 100.0 * attempt;
    a.armyValue = 1000.0 * attempt;
    a.unmergedWon = unmerged;
    return a;
}

TEST(Balance, RowsCountFirstTriesForTheWinRateAndEveryFightForTheRest) {
    // Two campaigns: the first loses level 1 twice before passing it, the second passes both
    // levels at once; level 2 is never reached.
    const std::vector<std::vector<BalanceAttempt>> campaigns = {
        {At(0, 1, true, 10.0, false, 1), At(1, 1, false, 20.0, true, 1), At(1, 2, false, 30.0, true, 0),
         At(1, 3, true, 40.0)},
        {At(0, 1, true, 12.0, false, 0), At(1, 1, true, 14.0)},
    };
    // Three levels are asked for, so level 2 must get its row although no campaign played it.
    const std::vector<BalanceRow> rows = SummariseBalance(campaigns, 3);
    ASSERT_EQ(rows.size(), 3u);

    EXPECT_DOUBLE_EQ(rows[0].winRate, 1.0);
    // The middle of 10 and 12: an even number of fights averages the two in the centre.
    EXPECT_DOUBLE_EQ(rows[0].fightMedian, 11.0);
    EXPECT_EQ(rows[0].mergeSamples, 2);
    EXPECT_DOUBLE_EQ(rows[0].mergedWinRate, 1.0);
    // The two samples answered 1 and 0, while both real fights were won.
    EXPECT_DOUBLE_EQ(rows[0].unmergedWinRate, 0.5);
    EXPECT_EQ(rows[0].maxTries, 1);

    const BalanceRow& hard = rows[1];
    EXPECT_DOUBLE_EQ(hard.winRate, 0.5) << "one of two first tries won";
    EXPECT_DOUBLE_EQ(hard.fightMedian, 25.0) << "median of 20, 30, 40, 14";
    // The 90th percentile is one of the measured times: interpolating between 30 and 40 would give
    // 37.
    EXPECT_DOUBLE_EQ(hard.fightP90, 40.0);
    EXPECT_DOUBLE_EQ(hard.fightMin, 14.0);
    EXPECT_DOUBLE_EQ(hard.fightMax, 40.0);
    // Two of the four fights ended by the flag, both of them losses.
    EXPECT_DOUBLE_EQ(hard.flagShare, 0.5);
    // Both first tries had 100 coins; averaging all four fights would give 175.
    EXPECT_DOUBLE_EQ(hard.coinBefore, 100.0) << "first tries only";
    EXPECT_EQ(hard.mergeSamples, 2);
    // Only fights with a merge test answer count here. Those are the first campaign's two losses,
    // so the merged rate is 0 although both campaigns won the level in the end; the two wins carry
    // -1.
    EXPECT_DOUBLE_EQ(hard.mergedWinRate, 0.0);
    EXPECT_DOUBLE_EQ(hard.unmergedWinRate, 0.5);
    // The largest number over the campaigns: three tries in the first, one in the second.
    EXPECT_EQ(hard.maxTries, 3);
    EXPECT_EQ(hard.campaigns, 2);

    // A level nobody reached reports zero counts, which is how a reader can tell it from a level
    // that was played and lost.
    EXPECT_EQ(rows[2].campaigns, 0);
    EXPECT_EQ(rows[2].maxTries, 0);
    EXPECT_EQ(rows[2].mergeSamples, 0);
}

// Six levels on the curve (the fifth a boss, the last the stage that repeats), then one fault
// each: the report names the level and what is off, and nothing else.
TEST(Balance, CurveMissesNameEachLevelOffTheCurve) {
    // Apart from the win rate, every value is one the report accepts, so a row goes wrong only
    // through what a fault changes.
    auto row = [](int level, double win) {
        BalanceRow r;
        r.level = level;
        r.winRate = win;
        r.fightMedian = 20.0;
        r.maxTries = 2;
        r.campaigns = 20;
        r.coinBefore = 500.0;
        r.tankPrice = 235.0;
        r.mergeSamples = 10;
        r.mergedWinRate = 0.9;
        r.unmergedWinRate = 0.8;
        return r;
    };
    // Levels 1 and 4 sit exactly on their lower limits, 70% and 40%, so the limits themselves must
    // count as on the curve.
    const std::vector<BalanceRow> good = {row(0, 0.85), row(1, 0.7), row(2, 0.8),
                                          row(3, 0.9),  row(4, 0.4), row(5, 0.6)};
    EXPECT_TRUE(CurveMisses(good).empty());

    // The lambdas below capture nothing, so they convert to plain function pointers; `expected` is
    // the whole message, not a part of it.
    struct Fault {
        int level;
        void (*apply)(BalanceRow&);
        const char* expected;
    };
    // The wanted range depends on the level: 80% is fine for level 2 but too easy for the boss at
    // level 4, and 90% is fine for level 3 but not for the last stage. Zero tries has a message of
    // its own, and the fight length is tried on both sides of its range.
    const Fault faults[] = {
        {2, [](BalanceRow& r) { r.winRate = 1.0; }, "level 2: first tries won 100%, wanted 70% to 95%"},
        {0, [](BalanceRow& r) { r.winRate = 1.0; }, "level 0: first tries won 100%, wanted 70% to 95%"},
        {4, [](BalanceRow& r) { r.winRate = 0.8; },
         "level 4: first tries won 80%, wanted 40% to 70% (a boss)"},
        {5, [](BalanceRow& r) { r.winRate = 0.9; },
         "level 5: first tries won 90%, wanted 50% to 70% (the last stage)"},
        {1, [](BalanceRow& r) { r.maxTries = 4; }, "level 1: a campaign needed 4 tries, wanted at most 3"},
        {1, [](BalanceRow& r) { r.maxTries = 0; }, "level 1: never won"},
        {3, [](BalanceRow& r) { r.fightMedian = 31.0; }, "level 3: median fight 31.0 s, wanted 12 to 30 s"},
        {3, [](BalanceRow& r) { r.fightMedian = 9.5; }, "level 3: median fight 9.5 s, wanted 12 to 30 s"},
        {0, [](BalanceRow& r) { r.mergedWinRate = 0.7; },
         "level 0: merged armies won 70%, the same armies unmerged 80%"},
        {0, [](BalanceRow& r) { r.coinBefore = 2400.0; },
         "level 0: coins piled up: 2400 before the fight, the next tank costs 235"},
        {2, [](BalanceRow& r) { r.campaigns = 0; }, "level 2: no campaign got here"},
    };
    for (const Fault& f : faults) {
        // A fresh copy for each fault, so that they do not add up.
        std::vector<BalanceRow> rows = good;
        f.apply(rows[size_t(f.level)]);
        // Comparing the whole list also catches a second message raised by the same fault.
        EXPECT_EQ(CurveMisses(rows), std::vector<std::string>{f.expected});
    }
    // Without samples the merge test says nothing, whatever its rates.
    std::vector<BalanceRow> rows = good;
    // With samples, 0% merged against 80% unmerged would be reported, as the 70% at level 0 is
    // above.
    rows[3].mergeSamples = 0;
    rows[3].mergedWinRate = 0.0;
    EXPECT_TRUE(CurveMisses(rows).empty());
}

using support::Slurp;

TEST(Balance, ACommandRunWritesOneRowPerLevelInBothFiles) {
    // The process id keeps test runs at the same time apart; the removal below clears what an
    // earlier process with the same id may have left.
    const fs::path out = fs::temp_directory_path() / ("slotfront-balance-test-" + std::to_string(::getpid()));
    fs::remove_all(out);
    // The printed table goes beside the output directory, not into it: the shell opens that file
    // before the command starts, when the directory does not exist yet.
    const std::string cmd = "'" + std::string(SLOTFRONT_BINARY) +
                            "' balance --levels 10 --seeds 2 --jobs 2 --out '" + out.string() + "' > '" +
                            (out.string() + ".txt") + "' 2>/dev/null";
    const int raw = std::system(cmd.c_str());
    // The exit code means something only after a normal exit, so this check has to stop the test.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);

    std::istringstream csv(Slurp(out / "balance.csv"));
    std::string header;
    std::getline(csv, header);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check:
    // columns may be added after these without breaking it.
    EXPECT_EQ(header.rfind("level,win_rate,fight_median_s,fight_p90_s,flag_share,coin_before,army_value,"
                           "merged_win_rate,unmerged_win_rate",
                           0),
              0u)
        << header;
    // The header has already been taken from the stream, so only the levels' rows are counted.
    int rows = 0;
    for (std::string line; std::getline(csv, line);)
        ++rows;
    EXPECT_EQ(rows, 10);

    const nlohmann::json json = nlohmann::json::parse(Slurp(out / "balance.json"));
    ASSERT_EQ(json.size(), 10u);
    for (const auto& row : json) {
        // Two seeds make two campaigns, and both must have got through to every level.
        EXPECT_EQ(row.at("campaigns"), 2) << row.dump();
        EXPECT_GE(row.at("win_rate").get<double>(), 0.0);
        EXPECT_LE(row.at("win_rate").get<double>(), 1.0);
        EXPECT_GT(row.at("fight_median_s").get<double>(), 0.0) << row.dump();
        // Together these hold the order minimum, median, 90th percentile, maximum, whatever times
        // the fights took.
        EXPECT_GE(row.at("fight_p90_s").get<double>(), row.at("fight_median_s").get<double>());
        EXPECT_GE(row.at("fight_max_s").get<double>(), row.at("fight_p90_s").get<double>());
        EXPECT_LE(row.at("fight_min_s").get<double>(), row.at("fight_median_s").get<double>());
    }
    // The first try of the first level has nothing merged to split.
    const std::vector<BalanceRow> back = ReadBalanceJson(out / "balance.json");
    ASSERT_EQ(back.size(), 10u);
    // The file is read twice, as raw JSON and through the command's own reader, and the two must
    // agree on each level.
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].level, int(i));
        EXPECT_DOUBLE_EQ(back[i].winRate, json[i].at("win_rate").get<double>());
        EXPECT_EQ(back[i].mergeSamples, json[i].at("merge_samples").get<int>());
        // A level without samples is written as null, not 0, which would read as every merged army
        // losing.
        if (back[i].mergeSamples == 0) {
            EXPECT_TRUE(json[i].at("merged_win_rate").is_null()) << "no samples, no answer";
        }
    }
    fs::remove_all(out);
    // The table lies outside the directory removed above.
    fs::remove(out.string() + ".txt");
}

// Each campaign and each merge test plays in a world of its own: several on threads at once
// report exactly what they report one at a time (state shared between worlds would show).
TEST(Balance, CampaignsOnThreadsReportWhatTheyReportOneAtATime) {
    const fs::path base =
        fs::temp_directory_path() / ("slotfront-balance-jobs-" + std::to_string(::getpid()));
    fs::remove_all(base);
    auto run = [&](int jobs) {
        const fs::path out = base / std::to_string(jobs);
        const std::string cmd = "'" + std::string(SLOTFRONT_BINARY) +
                                "' balance --levels 4 --seeds 3 --jobs " + std::to_string(jobs) + " --out '" +
                                out.string() + "' > '" + (out / "table.txt").string() + "' 2>/dev/null";
        // The table goes inside this directory here, so it must exist before the shell opens the
        // redirection.
        fs::create_directories(out);
        const int raw = std::system(cmd.c_str());
        // An ASSERT would return without a value, which a lambda that returns the files' contents
        // cannot do; hence EXPECT.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "--jobs " << jobs;
        return std::array{Slurp(out / "table.txt"), Slurp(out / "balance.csv"), Slurp(out / "balance.json")};
    };
    // Only the number of jobs differs between the two runs; levels and seeds are the same.
    const auto alone = run(1);
    const auto together = run(3);
    // Guards the comparisons below, which two empty reports would also pass: the row of level 3,
    // the last of four, must be there.
    EXPECT_NE(alone[1].find("\n3,"), std::string::npos) << "four rows expected:\n" << alone[1];
    // The printed table is compared as well as the files, so neither the job count nor the output
    // path may appear in it.
    EXPECT_EQ(together[0], alone[0]);
    EXPECT_EQ(together[1], alone[1]);
    EXPECT_EQ(together[2], alone[2]);
    fs::remove_all(base);
}

// With the simulated ads network the campaigns claim through ads and the merge test is not
// played.
TEST(Balance, WithAdsTheCampaignsRunAndTheMergeTestHasNoAnswer) {
    const fs::path out = fs::temp_directory_path() / ("slotfront-balance-ads-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string cmd = "'" + std::string(SLOTFRONT_BINARY) +
                            "' balance --levels 3 --seeds 2 --jobs 2 --ads ok --out '" + out.string() +
                            "' > /dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    const std::vector<BalanceRow> rows = ReadBalanceJson(out / "balance.json");
    ASSERT_EQ(rows.size(), 3u);
    // Both campaigns reaching every level with real fight times shows that claiming through ads
    // did not stall them; zero samples shows the merge test was left out.
    for (const BalanceRow& r : rows) {
        EXPECT_EQ(r.campaigns, 2) << r.level;
        EXPECT_GT(r.fightMedian, 0.0) << r.level;
        EXPECT_EQ(r.mergeSamples, 0) << r.level;
    }
    fs::remove_all(out);
}

} // namespace
