#pragma once

// `slotfront balance --levels N --seeds K [--ads MODE] [--out DIR] [--jobs J]`: K seeded
// campaigns of the autoplay bot, each on a thread and in a world of its own (so they run in
// parallel and stay deterministic), and a report per level: win rate of first tries, fight
// lengths, how fights end, coins and army value before the fight, and the merge test: before
// every fight a copy of the game (in a second world) fights the same stage with the army split
// back into the units it was merged from, as far as free slots allow, so the merged and
// unmerged win rates compare the same coins. Writes DIR/balance.csv and DIR/balance.json, prints a table.
#include "engine/core/CommandLine.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The command's options, as the command line gives them.
struct BalanceOptions {
    int levels = 0;
    int seeds = 1;
    int jobs = 0; // 0: one per core
    std::filesystem::path out = ".";
    std::optional<std::string> ads; // a mode name for the simulated ads network
};

// One fight of one campaign.
struct BalanceAttempt {
    int level = 0;
    int attempt = 0; // 1 for the first try at this level
    bool won = false;
    double fightSeconds = 0.0;
    bool byFlag = false; // a flag fell (else one army was wiped out)
    double coinBefore = 0.0;
    double armyValue = 0.0; // coins paid for the units on the field
    double tankPrice = 0.0;
    int unmergedWon = -1; // the split army's result: 1 won, 0 lost, -1 nothing to split
};

struct BalanceRow {
    int level = 0;
    double winRate = 0.0; // first tries
    double fightMedian = 0.0, fightP90 = 0.0;
    double fightMin = 0.0, fightMax = 0.0; // the shortest and the longest of every attempt
    double flagShare = 0.0;
    double coinBefore = 0.0, armyValue = 0.0, tankPrice = 0.0; // medians of first tries
    double mergedWinRate = 0.0, unmergedWinRate = 0.0;         // attempts with a split army
    int mergeSamples = 0;
    int maxTries = 0; // the most tries any campaign needed here (0: none got past it)
    int campaigns = 0;
};

// Rows per level, from every attempt of every campaign (each campaign's attempts in order).
std::vector<BalanceRow> SummariseBalance(const std::vector<std::vector<BalanceAttempt>>& campaigns,
                                         int levels);

// The curve a casual player enjoys. Levels count from 0, so every fifth stage (a boss) is
// level 4, 9, 14, ...; the last level of the report plays the stage that repeats.
struct BalanceCurve {
    double winMin = 0.70, winMax = 0.95;         // first tries, ordinary stages
    double bossWinMin = 0.40, bossWinMax = 0.70; // first tries, boss stages
    double lastWinMin = 0.50, lastWinMax = 0.70; // first tries, the last stage
    int maxTries = 3;                            // every campaign passes every stage within
    double fightMin = 12.0, fightMax = 30.0;     // median fight, seconds
    double stallFactor = 10.0;                   // coins before a fight stay below this x the price
    static bool IsBoss(int level) { return level % 5 == 4; }
};

// Where the rows leave the curve, one line per miss ("level 7: ..."); empty when they keep to
// it. A level no campaign reached is a miss; the merge test counts where it has samples.
std::vector<std::string> CurveMisses(const std::vector<BalanceRow>& rows, const BalanceCurve& curve = {});

// Reads the rows back from a balance.json.
std::vector<BalanceRow> ReadBalanceJson(const std::filesystem::path& path);

extern const engine::cli::Command<BalanceOptions> kBalanceCommandLine;
// The command: more jobs than cores are capped; --out is made when missing.
int RunBalanceCommand(const BalanceOptions& options);
