#include "tools/BalanceCommand.h"

#include "app/GameScene.h"
#include "app/TempDir.h"
#include "army/EnemyBase.h"
#include "army/PlayerBase.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "combat/Unit.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/Process.h"
#include "foundation/GameChannels.h"
#include "game/EconomyManager.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "tools/AutoplayBot.h"
#include "tools/CommandOptions.h"
#include "tools/Options.h"
#include "tools/OutputFile.h"
#include "tools/PlayDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Velmo::Data::GameData;
using Velmo::Data::SlotArray;

constexpr int kFreeClaimLevel = 5;    // claims beyond it wait for a rewarded ad
constexpr int kMaxTriesPerLevel = 10; // a campaign stuck this long at one stage ends
constexpr float kFightLimitSeconds = 600.f;
constexpr int kTrialTimeoutSeconds = 120; // a merge-test fight that hangs counts as nothing

struct FlagWatch {
    bool fell = false;
    void OnFlagCapture(Team) { fell = true; }
};

// Plays the fight that was just started; true when the state left Fight in time.
bool PlayOutFight(GameWorld& world, PlayDriver& driver) {
    GameManager& game = *GameManager::Instance();
    const float start = world.scene->time().timeSinceLevelLoad();
    while (game.GameState() == GameState::Fight &&
           world.scene->time().timeSinceLevelLoad() - start < kFightLimitSeconds)
        driver.Frame();
    return game.GameState() != GameState::Fight;
}

// The entry two of which merge into `id`, or null (a level-1 unit).
const UnitIdentitySO* PreviousLevel(const std::string& id) {
    for (const UnitIdentitySO* u : UnitDatabase::Instance()->units)
        if (u && u->NextUnitPf && u->NextUnitPf->Identity && u->NextUnitPf->Identity->id == id)
            return u;
    return nullptr;
}

int Depth(const std::string& id) {
    int depth = 0;
    for (const UnitIdentitySO* p = PreviousLevel(id); p && depth < 64; p = PreviousLevel(p->id))
        ++depth;
    return depth;
}

// Splits the highest unit into the two it was merged from while a usable slot is free.
// False when nothing could be split.
bool SplitArmy(GameData& record) {
    if (!record.Slots)
        return false;
    SlotArray& slots = *record.Slots;
    bool split = false;
    for (;;) {
        std::optional<size_t> freeSlot, highest;
        int highestDepth = 0;
        for (size_t i = 0; i < slots.size(); ++i) {
            const auto& s = slots[i];
            if (!s || !s->IsActive)
                continue;
            const std::string id = s->unitID.value_or("");
            if (id.empty()) {
                if (!freeSlot)
                    freeSlot = i;
                continue;
            }
            if (const int d = Depth(id); d > highestDepth) {
                highestDepth = d;
                highest = i;
            }
        }
        if (!freeSlot || !highest)
            return split;
        const UnitIdentitySO* prev = PreviousLevel(*slots[*highest]->unitID);
        slots[*highest]->unitID = prev->id;
        slots[*freeSlot]->unitID = prev->id;
        split = true;
    }
}

// Runs in a forked copy of the game: the same stage against the split army. Exit status 1 won,
// 0 lost, 2 nothing to split, 3 undecided.
[[noreturn]] void UnmergedTrial(GameWorld& world, PlayDriver& driver) {
    GameData& record = *GameData::current;
    if (!SplitArmy(record))
        ::_exit(2);
    GameManager& game = *GameManager::Instance();
    game.GameStateChange(GameState::InitLevel);
    driver.Frame();
    driver.Fight();
    if (!PlayOutFight(world, driver))
        ::_exit(3);
    ::_exit(game.GameState() == GameState::Win ? 1 : 0);
}

// In a child just forked: the signals that stop the parent kill it at once (the parent
// reaps it), and it dies with the parent, so no campaign or trial plays on alone.
void BecomeChild(pid_t parent) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, SIG_DFL);
    if (!engine::platform::DieWithParent(parent))
        ::_exit(1);
}

int ForkUnmergedTrial(GameWorld& world, PlayDriver& driver) {
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        BecomeChild(parent);
        UnmergedTrial(world, driver);
    }
    int status = 0;
    for (int waited = 0;; ++waited) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            break;
        if (r < 0 || waited > kTrialTimeoutSeconds * 100) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!WIFEXITED(status))
        return -1;
    const int code = WEXITSTATUS(status);
    return code <= 1 ? code : -1;
}

nlohmann::json ToJson(const BalanceAttempt& a) {
    return {{"level", a.level},          {"attempt", a.attempt},      {"won", a.won},
            {"fight_s", a.fightSeconds}, {"flag", a.byFlag},          {"coin_before", a.coinBefore},
            {"army_value", a.armyValue}, {"tank_price", a.tankPrice}, {"unmerged_won", a.unmergedWon}};
}

BalanceAttempt FromJson(const nlohmann::json& j) {
    BalanceAttempt a;
    a.level = j.at("level");
    a.attempt = j.at("attempt");
    a.won = j.at("won");
    a.fightSeconds = j.at("fight_s");
    a.byFlag = j.at("flag");
    a.coinBefore = j.at("coin_before");
    a.armyValue = j.at("army_value");
    a.tankPrice = j.at("tank_price");
    a.unmergedWon = j.at("unmerged_won");
    return a;
}

// One campaign, in a process of its own: one JSON line per fight into `out`. Status 0 when
// every level was passed.
// Its saves go to `dataDir`, inside the parent's temporary folder, which goes with the parent
// however the campaign ends.
int RunCampaign(const BalanceOptions& options, std::uint64_t seed, const std::filesystem::path& dataDir,
                std::FILE* out) {
    engine::Log::SetEnabled(false);
    std::error_code ec;
    if (!std::filesystem::create_directory(dataDir, ec))
        return 1;
    engine::Paths::SetPersistentDataPath(dataDir);
    engine::Random::Seed(seed);

    GameSceneOptions sceneOptions;
    sceneOptions.headless = true;
    if (options.ads) {
        std::string error;
        if (const auto mode = ResolveAdsMode(options.ads, error))
            sceneOptions.ads = AdsOptions{*mode, seed};
    }
    GameSceneResult built = BuildGameScene(sceneOptions);
    if (!built.world) {
        std::fprintf(stderr, "slotfront: %s\n", built.error.c_str());
        return 1;
    }
    GameWorld& world = *built.world;
    FlagWatch flag;
    world.channels.FlagCapturedChannel.Subscribe(&flag, &FlagWatch::OnFlagCapture);
    AutoplayBot bot(world);
    PlayDriver& driver = bot.driver();
    driver.Frame();

    int status = 1;
    int tries = 0;
    int lastLevel = -1;
    GameManager& game = *GameManager::Instance();
    for (;;) {
        GameData& record = *GameData::current;
        if (record.level >= options.levels) {
            status = 0;
            break;
        }
        tries = record.level == lastLevel ? tries + 1 : 1;
        lastLevel = record.level;
        if (tries > kMaxTriesPerLevel)
            break;
        bot.Arrange();
        BalanceAttempt a;
        a.level = record.level;
        a.attempt = tries;
        a.coinBefore = record.coin;
        a.armyValue = bot.spent();
        a.tankPrice = EconomyManager::Instance()->CurrentTankPrice();
        // The simulated ads network answers on a thread of its own, which a forked copy does
        // not have: there the first frame would wait for it forever. With ads the merge test
        // has no answer.
        a.unmergedWon = options.ads ? -1 : ForkUnmergedTrial(world, driver);

        flag.fell = false;
        const float start = world.scene->time().timeSinceLevelLoad();
        driver.Fight();
        if (!PlayOutFight(world, driver))
            break;
        a.fightSeconds = world.scene->time().timeSinceLevelLoad() - start;
        a.won = game.GameState() == GameState::Win;
        a.byFlag = flag.fell;
        while (!driver.ResultAnnounced())
            driver.Frame();
        driver.Wait(PlayDriver::kWinPanelDelay);
        // The claim can be pressed only while a rewarded ad is ready; the no-thanks button
        // shows itself a few seconds after the panel.
        const bool claimable = driver.ClaimReady();
        if (record.level <= kFreeClaimLevel && claimable) {
            driver.Claim();
        } else if (driver.AdsOn() && driver.RewardedReady() && claimable) {
            driver.Claim();
            driver.AnswerAd(PlayDriver::AdAnswer::Watch);
        } else {
            for (int frame = 0; frame < 600 && !driver.NoThanksReady(); ++frame)
                driver.Frame();
            driver.NoThanks();
            if (!driver.AdShowing().empty())
                driver.AnswerAd(PlayDriver::AdAnswer::Watch);
        }
        std::fprintf(out, "%s\n", ToJson(a).dump().c_str());
        std::fflush(out);
    }
    world.channels.FlagCapturedChannel.Unsubscribe(&flag, &FlagWatch::OnFlagCapture);
    return status;
}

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
    const size_t rank = size_t(std::ceil(p / 100.0 * double(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

size_t CountLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    return size_t(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// A bar redrawn in place on a terminal; elsewhere (a log, a pipe) a line for each change.
class Progress {
public:
    explicit Progress(int total) : m_total(total), m_terminal(::isatty(STDERR_FILENO) == 1) {}
    void Show(size_t fights, int done) {
        if (!m_terminal && fights == m_fights && done == m_done)
            return;
        m_fights = fights;
        m_done = done;
        const int width = 30;
        const int filled = m_total ? done * width / m_total : width;
        std::fprintf(stderr, "%sbalance: [%s%s] %d/%d campaigns, %zu fights%s", m_terminal ? "\r" : "",
                     std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(width - filled), '.').c_str(), done, m_total, fights,
                     m_terminal ? "" : "\n");
        std::fflush(stderr);
    }
    void End() {
        if (m_terminal)
            std::fputc('\n', stderr);
    }

private:
    int m_total;
    bool m_terminal;
    size_t m_fights = size_t(-1);
    int m_done = -1;
};

// Ends every campaign still running and reaps it.
void StopCampaigns(std::map<pid_t, int>& running) {
    for (const auto& [pid, seed] : running)
        ::kill(pid, SIGKILL);
    for (const auto& [pid, seed] : running)
        ::waitpid(pid, nullptr, 0);
    running.clear();
}

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

} // namespace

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
                fights.push_back(a.fightSeconds);
                flags += a.byFlag;
                if (a.attempt == 1) {
                    ++firstTries;
                    firstWins += a.won;
                    coins.push_back(a.coinBefore);
                    values.push_back(a.armyValue);
                    prices.push_back(a.tankPrice);
                }
                if (a.won)
                    row.maxTries = std::max(row.maxTries, a.attempt);
                if (a.unmergedWon >= 0) {
                    ++row.mergeSamples;
                    mergedWins += a.won;
                    unmergedWins += a.unmergedWon;
                }
            }
            row.campaigns += reached;
        }
        row.winRate = firstTries ? double(firstWins) / firstTries : 0.0;
        row.fightMedian = Median(fights);
        row.fightP90 = Percentile(fights, 90.0);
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

std::vector<std::string> CurveMisses(const std::vector<BalanceRow>& rows, const BalanceCurve& curve) {
    std::vector<std::string> misses;
    auto miss = [&](const BalanceRow& r, const std::string& what) {
        misses.push_back("level " + std::to_string(r.level) + ": " + what);
    };
    auto percent = [](double v) { return Fixed(100.0 * v, 0) + "%"; };
    for (const BalanceRow& r : rows) {
        if (r.campaigns == 0) {
            miss(r, "no campaign got here");
            continue;
        }
        const bool last = &r == &rows.back();
        const bool boss = BalanceCurve::IsBoss(r.level);
        const double lo = last ? curve.lastWinMin : boss ? curve.bossWinMin : curve.winMin;
        const double hi = last ? curve.lastWinMax : boss ? curve.bossWinMax : curve.winMax;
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
        if (r.mergeSamples > 0 && r.mergedWinRate < r.unmergedWinRate)
            miss(r, "merged armies won " + percent(r.mergedWinRate) + ", the same armies unmerged " +
                        percent(r.unmergedWinRate));
        if (r.tankPrice > 0 && r.coinBefore > curve.stallFactor * r.tankPrice)
            miss(r, "coins piled up: " + Fixed(r.coinBefore, 0) + " before the fight, the next tank costs " +
                        Fixed(r.tankPrice, 0));
    }
    return misses;
}

std::vector<BalanceRow> ReadBalanceJson(const std::filesystem::path& path) {
    std::vector<BalanceRow> rows;
    std::ifstream in(path);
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

namespace {

namespace cli = engine::cli;
using namespace commands;

const cli::Field<BalanceOptions> kBalanceOptions[] = {
    cli::Whole<&BalanceOptions::levels>("--levels", "N", "levels each campaign plays", 1, 100000).Required(),
    cli::Whole<&BalanceOptions::seeds>("--seeds", "K", "campaigns, seeded 1 to K; default 1", 1, 100000),
    cli::Whole<&BalanceOptions::jobs>("--jobs", "J", "campaigns at a time; default and most: one per core", 1,
                                      100000),
    cli::Text<&BalanceOptions::out>("--out", "DIR", "where balance.csv and balance.json go (default: here)"),
    AdsOption<&BalanceOptions::ads>("claim through the simulated ads network; the merge test is\n"
                                    "not played then"),
};

// The report of every campaign into `outDir`, once the options hold.
int RunBalance(const BalanceOptions& options, const std::filesystem::path& outDir) {
    const std::filesystem::path csvPath = outDir / "balance.csv", jsonPath = outDir / "balance.json";
    // What stands at the report's files is checked before the campaigns, and again when they
    // are written.
    for (const auto& path : {csvPath, jsonPath}) {
        std::string error;
        if (!output::Target(path, error)) {
            std::fprintf(stderr, "slotfront: balance: %s\n", error.c_str());
            return 1;
        }
    }

    // Stopped by a signal, the campaigns are ended and the temporary folder goes.
    engine::Application::InstallSignalHandlers();
    TempDir work("slotfront-balance-runs");
    if (work.path().empty()) {
        std::fprintf(stderr, "slotfront: balance: no temporary directory for the runs\n");
        return 1;
    }
    auto linesOf = [&](int seed) { return work.path() / ("seed-" + std::to_string(seed) + ".jsonl"); };
    auto dataOf = [&](int seed) { return work.path() / ("seed-" + std::to_string(seed) + "-saves"); };
    std::map<pid_t, int> running;
    int next = 0, done = 0, failed = 0;
    Progress progress(options.seeds);
    const pid_t parent = ::getpid();
    while (done < options.seeds) {
        if (const int signal = engine::Application::quitSignal()) {
            StopCampaigns(running);
            progress.End();
            std::fprintf(
                stderr,
                "slotfront: balance: stopped by signal %d after %d of %d campaigns; nothing written\n",
                signal, done, options.seeds);
            return 128 + signal;
        }
        while (int(running.size()) < options.jobs && next < options.seeds) {
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid == 0) {
                BecomeChild(parent);
                std::FILE* out = std::fopen(linesOf(next).c_str(), "w");
                int status = out ? RunCampaign(options, std::uint64_t(next + 1), dataOf(next), out) : 1;
                if (out && std::fclose(out) != 0)
                    status = 1;
                std::fflush(nullptr);
                ::_exit(status);
            }
            if (pid < 0) {
                StopCampaigns(running);
                progress.End();
                std::fprintf(stderr, "slotfront: balance: cannot start a campaign\n");
                return 1;
            }
            running[pid] = next++;
        }
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid > 0 && running.erase(pid)) {
            ++done;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                ++failed;
            continue;
        }
        size_t fights = 0;
        for (int s = 0; s < next; ++s)
            fights += CountLines(linesOf(s));
        progress.Show(fights, done);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::vector<std::vector<BalanceAttempt>> campaigns(size_t(options.seeds));
    size_t fights = 0;
    for (int s = 0; s < options.seeds; ++s) {
        std::ifstream in(linesOf(s));
        for (std::string line; std::getline(in, line);) {
            campaigns[size_t(s)].push_back(FromJson(nlohmann::json::parse(line)));
            ++fights;
        }
    }
    progress.Show(fights, done);
    progress.End();

    const std::vector<BalanceRow> rows = SummariseBalance(campaigns, options.levels);
    std::ostringstream csv;
    csv << "level,win_rate,fight_median_s,fight_p90_s,flag_share,coin_before,army_value,merged_win_rate,"
           "unmerged_win_rate,tank_price,merge_samples,max_tries,campaigns,fight_min_s,fight_max_s\n";
    nlohmann::json json = nlohmann::json::array();
    std::printf("level  win  fight(med/p90)  flag  coin_before  army_value  merged/unmerged (n)  tries  "
                "fights(min-max)\n");
    for (const BalanceRow& r : rows) {
        // No split army at this level (one unit, or a full grid): the merge test has no answer.
        const bool merge = r.mergeSamples > 0;
        csv << r.level << ',' << Fixed(r.winRate, 3) << ',' << Fixed(r.fightMedian, 2) << ','
            << Fixed(r.fightP90, 2) << ',' << Fixed(r.flagShare, 3) << ',' << Fixed(r.coinBefore, 2) << ','
            << Fixed(r.armyValue, 2) << ',' << (merge ? Fixed(r.mergedWinRate, 3) : "") << ','
            << (merge ? Fixed(r.unmergedWinRate, 3) : "") << ',' << Fixed(r.tankPrice, 2) << ','
            << r.mergeSamples << ',' << r.maxTries << ',' << r.campaigns << ',' << Fixed(r.fightMin, 2) << ','
            << Fixed(r.fightMax, 2) << '\n';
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
        std::printf(
            "%5d  %3.0f%%  %6.1f/%6.1f  %3.0f%%  %11.0f  %10.0f  %5.0f%%/%5.0f%% (%3d)  %5d  %6.1f-%5.1f\n",
            r.level, 100 * r.winRate, r.fightMedian, r.fightP90, 100 * r.flagShare, r.coinBefore, r.armyValue,
            100 * r.mergedWinRate, 100 * r.unmergedWinRate, r.mergeSamples, r.maxTries, r.fightMin,
            r.fightMax);
    }
    bool written = true;
    for (const auto& [path, text] : {std::pair{csvPath, csv.str()}, std::pair{jsonPath, json.dump(2) + "\n"}})
        if (const std::string error = output::WriteWhole(path, text); !error.empty()) {
            std::fprintf(stderr, "slotfront: balance: %s\n", error.c_str());
            written = false;
        }
    if (written)
        std::fprintf(stderr, "balance: %zu fights in %d campaigns; wrote %s and %s\n", fights, options.seeds,
                     ShownPath(csvPath.string()).c_str(), ShownPath(jsonPath.string()).c_str());
    const std::vector<std::string> misses = CurveMisses(rows);
    std::fprintf(stderr, "balance: %zu off the curve%s\n", misses.size(), misses.empty() ? "" : ":");
    for (const std::string& m : misses)
        std::fprintf(stderr, "  %s\n", m.c_str());
    return failed || !written ? 1 : 0;
}
} // namespace

const cli::Command<BalanceOptions> kBalanceCommandLine{
    {.program = kProgram,
     .name = "balance",
     .operands = "",
     .summary = "win rates and fight lengths per level",
     .about = "Plays K seeded campaigns of N levels with the autoplay bot, J at a time, and reports\n"
              "per level: first-try win rate, median and 90th-percentile fight length, the share of\n"
              "fights ended by a flag, coins and army value before the fight, and the merge test\n"
              "(the same stage fought by the army split back into the units it was merged from,\n"
              "where free slots allow). Writes DIR/balance.csv and DIR/balance.json and prints a\n"
              "table.\n",
     .notes = "\n"
              "Status: 0 when every campaign passed every level, 1 when one got stuck (10 tries at\n"
              "one stage) or failed or a file could not be written, 2 for a bad command line, 128 +\n"
              "the signal when SIGINT, SIGTERM or SIGHUP stopped it (the campaigns stop with it).\n",
     .maxOperands = 0},
    kBalanceOptions};

int RunBalanceCommand(const BalanceOptions& given) {
    BalanceOptions options = given;
    const int cores = engine::platform::UsableCores();
    // More campaigns at once than cores only makes each one slower.
    if (options.jobs == 0) {
        options.jobs = cores;
    } else if (options.jobs > cores) {
        std::fprintf(stderr, "balance: --jobs %d capped at the %d core%s this process may use\n",
                     options.jobs, cores, cores == 1 ? "" : "s");
        options.jobs = cores;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.out, ec);
    if (!std::filesystem::is_directory(options.out))
        return UsageError(kBalanceCommandLine,
                          "--out " + Quoted(options.out.string()) + " is not a folder that can be made");
    return RunBalance(options, std::filesystem::absolute(options.out, ec).lexically_normal());
}
