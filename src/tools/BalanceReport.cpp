/*
 * Sums the fights of many campaigns into one row per level, holds the rows against a target curve,
 * and writes them out as CSV, JSON and a printed table. ReportBalance drives it: SummariseBalance
 * makes the rows, the same rows feed both files and the table, and CurveMisses then turns them
 * into a list of complaints. ReadBalanceJson goes the other way, from a JSON file with the same
 * keys back to rows. A level without data keeps zeros, so the checks use the campaign and sample
 * counts to tell "no answer" from a real zero.
 */
#include "tools/BalanceReport.h"

#include "tools/Options.h"
#include "tools/OutputFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

// Works on its own copy, since sorting would disturb the caller's order. An even count averages
// the middle two: {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives 2.5.
double Median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Nearest-rank percentile.
double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    // Ranks count from 1: with 5 values and p = 90, 4.5 rounds up to rank 5, the largest. The
    // clamp lifts rank 0 (p = 0) to 1, which would otherwise index before the start.
    const size_t rank = size_t(std::ceil(p / 100.0 * double(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

} // namespace

// Levels count from 0, so a row's index is its level. Each level scans all the campaigns again and
// picks out its own attempts; a negative `levels` gives no rows.
std::vector<BalanceRow> SummariseBalance(const std::vector<std::vector<BalanceAttempt>>& campaigns,
                                         int levels) {
    std::vector<BalanceRow> rows(size_t(std::max(levels, 0)));
    for (int level = 0; level < levels; ++level) {
        BalanceRow& row = rows[size_t(level)];
        row.level = level;
        std::vector<double> fights, coins, values, prices;
        int firstTries = 0, firstWins = 0, flags = 0, mergedWins = 0, unmergedWins = 0;
        for (const auto& campaign : campaigns) {
            bool reached = false;
            for (const BalanceAttempt& a : campaign) {
                if (a.level != level)
                    continue;
                reached = true;
                // Fight lengths and the flag share take in retries as well. The win rate, coins,
                // army value and price below come from first tries only, so a campaign stuck on a
                // level does not weigh more in them.
                fights.push_back(a.fightSeconds);
                flags += a.byFlag;
                if (a.attempt == 1) {
                    ++firstTries;
                    firstWins += a.won;
                    coins.push_back(a.coinBefore);
                    values.push_back(a.armyValue);
                    prices.push_back(a.tankPrice);
                }
                // Only a winning attempt counts: wins on try 2 in one campaign and try 5 in
                // another give 5. Lost attempts leave it alone, which lets CurveMisses read 0 as
                // never won.
                if (a.won)
                    row.maxTries = std::max(row.maxTries, a.attempt);
                // A negative value is no sample, as with the -1 of PlayUnmergedTrial. Both win
                // counts grow here only, so the two rates compare the same fights.
                if (a.unmergedWon >= 0) {
                    ++row.mergeSamples;
                    mergedWins += a.won;
                    unmergedWins += a.unmergedWon;
                }
            }
            // Adds one per campaign, however many tries it made at this level.
            row.campaigns += reached;
        }
        row.winRate = firstTries ? double(firstWins) / firstTries : 0.0;
        row.fightMedian = Median(fights);
        row.fightP90 = Percentile(fights, 90.0);
        // min_element and max_element return the end iterator for an empty list, which must not be
        // dereferenced.
        if (!fights.empty()) {
            row.fightMin = *std::min_element(fights.begin(), fights.end());
            row.fightMax = *std::max_element(fights.begin(), fights.end());
        }
        row.flagShare = fights.empty() ? 0.0 : double(flags) / double(fights.size());
        row.coinBefore = Median(coins);
        row.armyValue = Median(values);
        row.tankPrice = Median(prices);
        row.mergedWinRate = row.mergeSamples ? double(mergedWins) / row.mergeSamples : 0.0;
        row.unmergedWinRate = row.mergeSamples ? double(unmergedWins) / row.mergeSamples : 0.0;
    }
    return rows;
}

// The checks are independent, so one level can add several lines; an empty result means that every
// row fits the curve.
std::vector<std::string> CurveMisses(const std::vector<BalanceRow>& rows, const BalanceCurve& curve) {
    std::vector<std::string> misses;
    auto miss = [&](const BalanceRow& r, const std::string& what) {
        misses.push_back("level " + std::to_string(r.level) + ": " + what);
    };
    auto percent = [](double v) { return Fixed(100.0 * v, 0) + "%"; };
    for (const BalanceRow& r : rows) {
        if (r.campaigns == 0) {
            miss(r, "no campaign got here");
            // With no fights the row's figures are zeros, and the checks below would report them
            // as further misses.
            continue;
        }
        // Compares addresses, so `r` must stay a reference into `rows`. It is the last row given,
        // whatever its level number, and its limits take precedence over a boss's.
        const bool last = &r == &rows.back();
        const bool boss = BalanceCurve::IsBoss(r.level);
        const double lo = last ? curve.lastWinMin : boss ? curve.bossWinMin : curve.winMin;
        const double hi = last ? curve.lastWinMax : boss ? curve.bossWinMax : curve.winMax;
        // The small tolerance keeps a rate that sits on a limit from missing it through rounding.
        if (r.winRate < lo - 1e-9 || r.winRate > hi + 1e-9)
            miss(r, "first tries won " + percent(r.winRate) + ", wanted " + percent(lo) + " to " +
                        percent(hi) +
                        (last   ? " (the last stage)"
                         : boss ? " (a boss)"
                                : ""));
        if (r.maxTries == 0 || r.maxTries > curve.maxTries)
            miss(r, r.maxTries == 0 ? "never won"
                                    : "a campaign needed " + std::to_string(r.maxTries) +
                                          " tries, wanted at most " + std::to_string(curve.maxTries));
        if (r.fightMedian < curve.fightMin || r.fightMedian > curve.fightMax)
            miss(r, "median fight " + Fixed(r.fightMedian, 1) + " s, wanted " + Fixed(curve.fightMin, 0) +
                        " to " + Fixed(curve.fightMax, 0) + " s");
        // Equal rates pass: merging must not do worse, but need not do better.
        if (r.mergeSamples > 0 && r.mergedWinRate < r.unmergedWinRate)
            miss(r, "merged armies won " + percent(r.mergedWinRate) + ", the same armies unmerged " +
                        percent(r.unmergedWinRate));
        // A price of 0 leaves nothing to compare with. With a factor of 3 and a price of 100, 300
        // coins would pass and 301 would be a miss.
        if (r.tankPrice > 0 && r.coinBefore > curve.stallFactor * r.tankPrice)
            miss(r, "coins piled up: " + Fixed(r.coinBefore, 0) + " before the fight, the next tank costs " +
                        Fixed(r.tankPrice, 0));
    }
    return misses;
}

std::vector<BalanceRow> ReadBalanceJson(const std::filesystem::path& path) {
    std::vector<BalanceRow> rows;
    std::ifstream in(path);
    // Exceptions are off, so a file that cannot be opened or parsed gives a discarded value. That
    // is not an array, and the caller gets no rows.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_array())
        return rows;
    for (const auto& j : json) {
        BalanceRow r;
        r.level = j.value("level", 0);
        r.winRate = j.value("win_rate", 0.0);
        r.fightMedian = j.value("fight_median_s", 0.0);
        r.fightP90 = j.value("fight_p90_s", 0.0);
        r.fightMin = j.value("fight_min_s", 0.0);
        r.fightMax = j.value("fight_max_s", 0.0);
        r.flagShare = j.value("flag_share", 0.0);
        r.coinBefore = j.value("coin_before", 0.0);
        r.armyValue = j.value("army_value", 0.0);
        r.tankPrice = j.value("tank_price", 0.0);
        r.mergeSamples = j.value("merge_samples", 0);
        // ReportBalance writes null for both rates when there are no samples, and get<double>
        // throws on null. With samples both keys must be present, because operator[] on a const
        // object does not add them.
        if (r.mergeSamples > 0) {
            r.mergedWinRate = j["merged_win_rate"].get<double>();
            r.unmergedWinRate = j["unmerged_win_rate"].get<double>();
        }
        r.maxTries = j.value("max_tries", 0);
        r.campaigns = j.value("campaigns", 0);
        rows.push_back(r);
    }
    return rows;
}

// The table goes to standard output and the messages to standard error, so the table can be
// redirected on its own.
int ReportBalance(const BalanceOptions& options, const BalanceRuns& runs,
                  const std::filesystem::path& csvPath, const std::filesystem::path& jsonPath) {
    const std::vector<BalanceRow> rows = SummariseBalance(runs.campaigns, options.levels);
    std::ostringstream csv;
    // The names must stay in the order in which the loop below writes the values.
    csv << "level,win_rate,fight_median_s,fight_p90_s,flag_share,coin_before,army_value,merged_win_rate,"
           "unmerged_win_rate,tank_price,merge_samples,max_tries,campaigns,fight_min_s,fight_max_s\n";
    nlohmann::json json = nlohmann::json::array();
    std::printf("level  win  fight(med/p90)  flag  coin_before  army_value  merged/unmerged (n)  tries  "
                "fights(min-max)\n");
    for (const BalanceRow& r : rows) {
        // No split army at this level (one unit, or a full grid): the merge test has no answer.
        const bool merge = r.mergeSamples > 0;
        // Rates without samples become empty cells here and null in the JSON, not a 0 that would
        // look like lost fights.
        csv << r.level << ',' << Fixed(r.winRate, 3) << ',' << Fixed(r.fightMedian, 2) << ','
            << Fixed(r.fightP90, 2) << ',' << Fixed(r.flagShare, 3) << ',' << Fixed(r.coinBefore, 2) << ','
            << Fixed(r.armyValue, 2) << ',' << (merge ? Fixed(r.mergedWinRate, 3) : "") << ','
            << (merge ? Fixed(r.unmergedWinRate, 3) : "") << ',' << Fixed(r.tankPrice, 2) << ','
            << r.mergeSamples << ',' << r.maxTries << ',' << r.campaigns << ',' << Fixed(r.fightMin, 2) << ','
            << Fixed(r.fightMax, 2) << '\n';
        // Keeps the full doubles, where the CSV rounds: a win rate of 2/3 is 0.667 there.
        // ReadBalanceJson looks up these same keys, so rename them in both places.
        json.push_back({{"level", r.level},
                        {"win_rate", r.winRate},
                        {"fight_median_s", r.fightMedian},
                        {"fight_p90_s", r.fightP90},
                        {"flag_share", r.flagShare},
                        {"coin_before", r.coinBefore},
                        {"army_value", r.armyValue},
                        {"merged_win_rate", merge ? nlohmann::json(r.mergedWinRate) : nlohmann::json()},
                        {"unmerged_win_rate", merge ? nlohmann::json(r.unmergedWinRate) : nlohmann::json()},
                        {"tank_price", r.tankPrice},
                        {"merge_samples", r.mergeSamples},
                        {"max_tries", r.maxTries},
                        {"campaigns", r.campaigns},
                        {"fight_min_s", r.fightMin},
                        {"fight_max_s", r.fightMax}});
        // Without samples the merge column shows 0%/0%; the (0) beside it tells that from real
        // defeats.
        std::printf(
            "%5d  %3.0f%%  %6.1f/%6.1f  %3.0f%%  %11.0f  %10.0f  %5.0f%%/%5.0f%% (%3d)  %5d  %6.1f-%5.1f\n",
            r.level, 100 * r.winRate, r.fightMedian, r.fightP90, 100 * r.flagShare, r.coinBefore, r.armyValue,
            100 * r.mergedWinRate, 100 * r.unmergedWinRate, r.mergeSamples, r.maxTries, r.fightMin,
            r.fightMax);
    }
    bool written = true;
    // A failure on the first file does not stop the second from being tried; each prints its own
    // error.
    for (const auto& [path, text] : {std::pair{csvPath, csv.str()}, std::pair{jsonPath, json.dump(2) + "\n"}})
        if (const std::string error = output::WriteWhole(path, text); !error.empty()) {
            std::fprintf(stderr, "slotfront: balance: %s\n", error.c_str());
            written = false;
        }
    if (written)
        std::fprintf(stderr, "balance: %zu fights in %d campaigns; wrote %s and %s\n", runs.fights,
                     options.seeds, ShownPath(csvPath.string()).c_str(),
                     ShownPath(jsonPath.string()).c_str());
    const std::vector<std::string> misses = CurveMisses(rows);
    std::fprintf(stderr, "balance: %zu off the curve%s\n", misses.size(), misses.empty() ? "" : ":");
    for (const std::string& m : misses)
        std::fprintf(stderr, "  %s\n", m.c_str());
    // The condition groups as (failed or not written). Levels off the curve are printed only and
    // do not change the status.
    return runs.failed || !written ? 1 : 0;
}
