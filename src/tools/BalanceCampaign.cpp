/*
 * Plays one seeded campaign and records each fight that is decided. RunCampaign opens a session in
 * a new folder, then repeats one cycle: the bot arranges its army, the figures before the fight
 * are taken, the merge trial runs unless ads are on, PlayOutFight steps the real fight and
 * AnswerResult deals with its panel. The cycle ends at the wanted level, after too many tries at
 * one level, on an undecided fight or once the shared stop is set.
 */
#include "tools/BalanceCampaign.h"

#include "app/GameSession.h"
#include "engine/core/Scene.h"
#include "foundation/GameChannels.h"
#include "game/EconomyManager.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "tools/AutoplayBot.h"
#include "tools/BalanceMergeTrial.h"
#include "tools/PlayDriver.h"

#include <memory>
#include <string>

namespace {

using Velmo::Data::GameData;

constexpr int kFreeClaimLevel = 5;    // claims beyond it wait for a rewarded ad
constexpr int kMaxTriesPerLevel = 10; // a campaign stuck this long at one stage ends
constexpr float kFightLimitSeconds = 600.f;

// Remembers that a flag fell until RunCampaign clears it before the next fight. The channel is
// given its address, so it must be unsubscribed while it still exists.
struct FlagWatch {
    bool fell = false;
    void OnFlagCapture(Team) { fell = true; }
};

// The result panel's answer: the claim while it pays (at once up to kFreeClaimLevel, beyond it
// through a rewarded ad), else no thanks.
void AnswerResult(PlayDriver& driver, int level) {
    // The claim can be pressed only while a rewarded ad is ready; the no-thanks button
    // shows itself a few seconds after the panel.
    const bool claimable = driver.ClaimReady();
    if (level <= kFreeClaimLevel && claimable) {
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
}

} // namespace

bool PlayOutFight(GameWorld& world, PlayDriver& driver, const std::atomic<bool>& stop,
                  std::chrono::steady_clock::time_point deadline) {
    GameManager& game = *GameManager::Instance();
    const float start = world.scene->time().timeSinceLevelLoad();
    // The limit counts game seconds since this call, while the deadline is real time; either can
    // end the loop with the fight still on.
    while (game.GameState() == GameState::Fight &&
           world.scene->time().timeSinceLevelLoad() - start < kFightLimitSeconds) {
        if (stop.load(std::memory_order_relaxed) || std::chrono::steady_clock::now() > deadline)
            return false;
        driver.Frame();
    }
    return game.GameState() != GameState::Fight;
}

int RunCampaign(const BalanceOptions& options, std::uint64_t seed, const std::filesystem::path& dataDir,
                CampaignControl& control, std::vector<BalanceAttempt>& fights) {
    std::error_code ec;
    const std::filesystem::path trialDir = dataDir / "merge-test";
    // create_directory also gives false for a folder that already exists, so a campaign runs only
    // in folders it has just made.
    if (!std::filesystem::create_directory(dataDir, ec) || !std::filesystem::create_directory(trialDir, ec))
        return 1;
    GameSessionOptions run;
    run.savesDir = dataDir;
    run.seed = seed;
    if (options.ads) {
        std::string error;
        if (const auto mode = ResolveAdsMode(options.ads, error))
            run.scene.ads = AdsOptions{*mode, seed};
    }
    std::unique_ptr<GameSession> session = GameSession::Start(std::move(run));
    if (!session)
        return 1;
    GameWorld& world = session->world();
    FlagWatch flag;
    world.channels.FlagCapturedChannel.Subscribe(&flag, &FlagWatch::OnFlagCapture);
    AutoplayBot bot(world);
    PlayDriver& driver = bot.driver();
    driver.Frame();

    // Every way out of the loop but reaching the wanted level leaves this at 1.
    int status = 1;
    int tries = 0;
    int lastLevel = -1;
    GameManager& game = *GameManager::Instance();
    while (!control.stop.load(std::memory_order_relaxed)) {
        GameData& record = *GameData::current;
        if (record.level >= options.levels) {
            status = 0;
            break;
        }
        // Finding the same level again counts as a further try. Ten fights that leave level 7 in
        // place make tries 11 on the next pass, which ends the campaign before an eleventh fight.
        tries = record.level == lastLevel ? tries + 1 : 1;
        lastLevel = record.level;
        if (tries > kMaxTriesPerLevel)
            break;
        bot.Arrange();
        // Filled after Arrange, so the coins are what buying left over, and before the fight,
        // whose rewards change the record.
        BalanceAttempt a;
        a.level = record.level;
        a.attempt = tries;
        a.coinBefore = record.coin;
        a.armyValue = bot.spent();
        a.tankPrice = EconomyManager::Instance()->CurrentTankPrice();
        // With ads the merge test is not played, as the command's help says.
        a.unmergedWon = options.ads ? -1 : PlayUnmergedTrial(trialDir, control.stop);

        flag.fell = false;
        const float start = world.scene->time().timeSinceLevelLoad();
        driver.Fight();
        if (!PlayOutFight(world, driver, control.stop))
            break;
        a.fightSeconds = world.scene->time().timeSinceLevelLoad() - start;
        a.won = game.GameState() == GameState::Win;
        a.byFlag = flag.fell;
        while (!driver.ResultAnnounced() && !control.stop.load(std::memory_order_relaxed))
            driver.Frame();
        driver.Wait(PlayDriver::kWinPanelDelay);
        AnswerResult(driver, record.level);
        fights.push_back(a);
        control.fights.fetch_add(1, std::memory_order_relaxed);
    }
    // The flag is destroyed before the session, which was declared earlier, so the subscription
    // has to end here.
    world.channels.FlagCapturedChannel.Unsubscribe(&flag, &FlagWatch::OnFlagCapture);
    return status;
}
