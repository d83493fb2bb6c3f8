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
        GameManager& game = *GameManager::Instance();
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

        // A tutorial step may hide the Fight button until its own task is done.
        for (int frames = 0; !driver.ButtonShowing("Fight") && frames < kTutorialPatienceFrames; ++frames) {
            bot->Arrange();
            driver.Frame();
        }
        const float start = world.scene->time().timeSinceLevelLoad();
        if (!driver.Fight()) {
            std::fprintf(progress, "slotfront: autoplay: level %d: the Fight button does not show\n", level);
            status = 1;
            break;
        }
        while (game.GameState() == GameState::Fight && !quit() &&
               world.scene->time().timeSinceLevelLoad() - start < options.fightLimitSeconds)
            driver.Frame();
        if (quit())
            break;
        const float fought = world.scene->time().timeSinceLevelLoad() - start;
        if (game.GameState() == GameState::Fight) {
            std::fprintf(progress, "slotfront: autoplay: level %d still undecided after %.0f s of fighting\n",
                         level, double(options.fightLimitSeconds));
            status = 1;
            break;
        }
        const size_t enemiesLeft = bot->enemy() ? bot->enemy()->UnitList.size() : 0;
        while (!driver.ResultAnnounced() && !quit())
            driver.Frame();
        driver.Wait(kPanelDelay);
        if (quit())
            break;
        const bool won = driver.ResultWon();
        if (won)
            ++wins;
        lostInARow = won ? 0 : lostInARow + 1;
        // The next level's set-up runs, and rewards are paid, in the answer's frame.
        // The win panel's claim can be pressed only while a rewarded ad is ready (and while
        // no tutorial step hides it).
        const bool claimable = driver.ClaimReady() && driver.ButtonShowing("Claim");
        if (driver.FirstLossShowing()) {
            // The tutorial's panel after the first loss stands in for the result panel.
            driver.PressButton("FirstLoseClose");
        } else if (record.level <= kFreeClaimLevel && claimable) {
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

int RunAutoplayCommand(const ParsedCommandLine& cl) {
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "slotfront: autoplay: %s\n%s", message.c_str(), UsageText());
        return 2;
    };
    if (cl.positional.size() > 1)
        return fail("unexpected argument " + Quoted(cl.positional[1]));
    AutoplayOptions options;
    bool haveLevels = false;
    std::optional<std::string> adsOption;
    for (const auto& [name, value] : cl.extra) {
        if (name == "--ads") {
            adsOption = value;
            continue;
        }
        if (name != "--levels")
            return fail("unknown option " + name);
        long n = -1;
        if (!ParseNumber(value, n) || n < 0 || n > 1000000)
            return fail("--levels takes a whole number from 0 to 1000000, not " + Quoted(value));
        options.levels = int(n);
        haveLevels = true;
    }
    if (!haveLevels)
        return fail("--levels N is required");
    options.seed = cl.common.seed.value_or(0);
    options.tutorial = cl.common.tutorial;
    std::string adsError;
    if (const auto mode = ResolveAdsMode(adsOption, adsError))
        options.ads = AdsOptions{*mode, options.seed};
    if (!adsError.empty())
        return fail(adsError);
    if (cl.common.dataDir)
        options.dataDir = *cl.common.dataDir;
    return RunAutoplay(options);
}
