#include "tools/AutoplayCommand.h"

#include "app/GameScene.h"
#include "app/GameSession.h"
#include "app/RunEnd.h"
#include "army/EnemyBase.h"
#include "army/PlayerBase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "tools/AutoplayBot.h"
#include "tools/CommandOptions.h"
#include "tools/Options.h"
#include "tools/PlayDriver.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

using Velmo::Data::GameData;

// Claims pay at once up to this level; beyond it they wait for a rewarded ad: the bot claims
// when the ads network has one ready (with --ads) and declines otherwise.
constexpr int kFreeClaimLevel = 5;
// Frames the bot waits for a tutorial step to show the Fight button again.
constexpr int kTutorialPatienceFrames = 300;
// The bot answers a result once the win panel would show, after a loss too.
constexpr float kPanelDelay = PlayDriver::kWinPanelDelay;

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

enum class Fought { Decided, Quit, Failed };

// Starts the level's fight once the Fight button shows and plays it out to its result panel.
// `fought`: its game seconds; `enemiesLeft`: the enemies standing at its end. Failed says why.
Fought PlayFight(GameWorld& world, AutoplayBot& bot, const AutoplayOptions& options, int level,
                 std::FILE* progress, float& fought, size_t& enemiesLeft) {
    const auto quit = [] { return engine::Application::quitRequested(); };
    PlayDriver& driver = bot.driver();
    GameManager& game = *GameManager::Instance();
    // A tutorial step may hide the Fight button until its own task is done.
    for (int frames = 0; !driver.ButtonShowing("Fight") && frames < kTutorialPatienceFrames; ++frames) {
        bot.Arrange();
        driver.Frame();
    }
    const float start = world.scene->time().timeSinceLevelLoad();
    if (!driver.Fight()) {
        std::fprintf(progress, "slotfront: autoplay: level %d: the Fight button does not show\n", level);
        return Fought::Failed;
    }
    while (game.GameState() == GameState::Fight && !quit() &&
           world.scene->time().timeSinceLevelLoad() - start < options.fightLimitSeconds)
        driver.Frame();
    if (quit())
        return Fought::Quit;
    fought = world.scene->time().timeSinceLevelLoad() - start;
    if (game.GameState() == GameState::Fight) {
        std::fprintf(progress, "slotfront: autoplay: level %d still undecided after %.0f s of fighting\n",
                     level, double(options.fightLimitSeconds));
        return Fought::Failed;
    }
    enemiesLeft = bot.enemy() ? bot.enemy()->UnitList.size() : 0;
    while (!driver.ResultAnnounced() && !quit())
        driver.Frame();
    driver.Wait(kPanelDelay);
    return quit() ? Fought::Quit : Fought::Decided;
}

// The result panel's answer. The next level's set-up runs, and rewards are paid, in the
// answer's frame. The win panel's claim can be pressed only while a rewarded ad is ready (and
// while no tutorial step hides it).
void AnswerResult(PlayDriver& driver, int level) {
    const auto quit = [] { return engine::Application::quitRequested(); };
    const bool claimable = driver.ClaimReady() && driver.ButtonShowing("Claim");
    if (driver.FirstLossShowing()) {
        // The tutorial's panel after the first loss stands in for the result panel.
        driver.PressButton("FirstLoseClose");
    } else if (level <= kFreeClaimLevel && claimable) {
        driver.Claim();
    } else if (driver.AdsOn() && driver.RewardedReady() && claimable) {
        driver.Claim();
        driver.AnswerAd(PlayDriver::AdAnswer::Watch); // the claim is paid once it closes
    } else {
        // The no-thanks button shows itself a few seconds after the panel.
        for (int frame = 0; frame < 600 && !driver.NoThanksReady() && !quit(); ++frame)
            driver.Frame();
        driver.NoThanks();
        if (!driver.AdShowing().empty())
            driver.AnswerAd(PlayDriver::AdAnswer::Watch);
    }
}

// The run's last line: the levels, the fights, where the record ended and the ads' counts.
void PrintSummary(std::FILE* out, PlayDriver& driver, int wins, int played, double gameSeconds) {
    const GameData& record = *GameData::current;
    std::string adsCounts;
    if (driver.AdsOn())
        adsCounts = ",\"ads_shown\":" + std::to_string(driver.AdsShown()) +
                    ",\"rewards_paid\":" + std::to_string(driver.RewardsPaid());
    std::fprintf(out,
                 "{\"summary\":{\"levels\":%d,\"fights\":%d,\"wins\":%d,\"losses\":%d,\"final_level\":%d,"
                 "\"coin\":%s,\"fight_seconds\":%s%s}}\n",
                 wins, played, wins, played - wins, record.level, Fixed(record.coin, 2).c_str(),
                 Fixed(gameSeconds, 2).c_str(), adsCounts.c_str());
    std::fflush(out);
}

} // namespace

int RunAutoplay(const AutoplayOptions& options, std::FILE* out, std::FILE* progress) {
    if (options.levels < 0) {
        std::fprintf(progress, "slotfront: autoplay: --levels must be 0 or more\n");
        return 2;
    }
    GameSessionOptions run;
    if (options.dataDir)
        run.savesDir = *options.dataDir;
    run.tempPrefix = "slotfront-autoplay";
    run.seed = options.seed;
    run.messagePrefix = "autoplay: ";
    run.scene.ads = options.ads;
    run.scene.tutorial = options.tutorial;
    std::unique_ptr<GameSession> session = GameSession::Start(std::move(run), progress);
    if (!session)
        return 1;
    GameWorld& world = session->world();
    std::optional<AutoplayBot> bot(std::in_place, world);
    PlayDriver& driver = bot->driver();
    driver.Frame(); // the first level set-up

    int status = 0;
    int wins = 0;
    double gameSeconds = 0.0;
    int played = 0;
    int lostInARow = 0;
    const auto quit = [] { return engine::Application::quitRequested(); };
    for (; wins < options.levels && !quit(); ++played) {
        bot->Arrange();
        GameData& record = *GameData::current;
        const int level = record.level;
        if (lostInARow >= options.maxTriesPerLevel) {
            std::fprintf(progress, "slotfront: autoplay: level %d lost %d times in a row; the bot gives up\n",
                         level, options.maxTriesPerLevel);
            status = 1;
            break;
        }
        const size_t playerUnits = bot->player().UnitList.size();
        const size_t enemyUnits = bot->enemy() ? bot->enemy()->UnitList.size() : 0;

        float fought = 0.f;
        size_t enemiesLeft = 0;
        if (const Fought f = PlayFight(world, *bot, options, level, progress, fought, enemiesLeft);
            f != Fought::Decided) {
            if (f == Fought::Failed)
                status = 1;
            break;
        }
        const bool won = driver.ResultWon();
        if (won)
            ++wins;
        lostInARow = won ? 0 : lostInARow + 1;
        AnswerResult(driver, record.level);
        gameSeconds += double(fought);

        std::fprintf(out,
                     "{\"level\":%d,\"result\":\"%s\",\"fight_seconds\":%s,\"coin\":%s,\"player_units\":%zu,"
                     "\"enemy_units\":%zu,\"enemies_killed\":%zu}\n",
                     level, won ? "Win" : "Lose", Fixed(fought, 2).c_str(), Fixed(record.coin, 2).c_str(),
                     playerUnits, enemyUnits, enemyUnits - enemiesLeft);
        std::fflush(out);
        std::fprintf(progress, "autoplay: %d/%d won, fight %d: level %d %s in %.1f s\n", wins, options.levels,
                     played + 1, level, won ? "won" : "lost", double(fought));
    }
    PrintSummary(out, driver, wins, played, gameSeconds);
    bot.reset();
    // Destroying the scene runs the destruction save point (into the run's directory).
    session->SaveAndClose(false);
    if (const int signal = engine::Application::quitSignal()) {
        std::fprintf(progress, "slotfront: autoplay: %s after %d of %d levels won%s\n",
                     StopCause(signal).c_str(), wins, options.levels,
                     EverythingSaved() ? "; progress saved" : "");
        status = 128 + signal;
    }
    return FinalStatus(status);
}

namespace {

namespace cli = engine::cli;
using namespace commands;

const cli::Field<AutoplayArgs> kAutoplayOptions[] = {
    cli::Whole<&AutoplayArgs::levels>("--levels", "N", "levels to win; a lost level is fought again", 0,
                                      1000000)
        .Required(),
    SeedOption<&AutoplayArgs::seed>("seed the game's generator (and the ads' latencies); default 0"),
    DataDirOption<&AutoplayArgs::dataDir>("where saves live, and the progress the run starts from\n"
                                          "(default: a fresh temporary folder, removed afterwards)"),
    AdsOption<&AutoplayArgs::ads>("play with the simulated ads network (also SLOTFRONT_ADS=MODE):\n"
                                  "beyond level 5 the bot claims through a rewarded ad"),
    TutorialOption<&AutoplayArgs::tutorial>("play through the guided first levels"),
};

} // namespace

const cli::Command<AutoplayArgs> kAutoplayCommandLine{
    {.program = kProgram,
     .name = "autoplay",
     .operands = "",
     .summary = "a bot plays until it has won N levels",
     .about = "A bot plays headless until it has won N levels: it buys, merges, fights, then claims\n"
              "or declines. A JSON line a fight on standard output, then a summary; progress on\n"
              "standard error. The same seed and starting data give the same lines.\n",
     .notes = "\n"
              "Status: 0 when every level was won, 1 when the bot got stuck (10 losses in a row at\n"
              "one level, or a fight undecided after 600 s), 2 for a bad command line, 3 when the\n"
              "progress, settings or preferences could not be written, 128 + the signal when\n"
              "SIGINT, SIGTERM or SIGHUP stopped it.\n",
     .maxOperands = 0},
    kAutoplayOptions};

int RunAutoplayCommand(const AutoplayArgs& a) {
    AutoplayOptions options;
    options.levels = a.levels;
    options.seed = a.seed;
    options.tutorial = a.tutorial;
    std::string adsError;
    if (const auto mode = ResolveAdsMode(a.ads, adsError))
        options.ads = AdsOptions{*mode, options.seed};
    if (!adsError.empty())
        return UsageError(kAutoplayCommandLine, adsError);
    if (a.dataDir)
        options.dataDir = *a.dataDir;
    return RunAutoplay(options);
}
