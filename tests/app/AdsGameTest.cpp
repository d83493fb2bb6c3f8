// The ads on the whole game scene: a claim beyond level 5 shows a rewarded ad that pays ten
// times the reward once watched, and the game recovers from a network that was gone.
#include "app/GameScene.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/net/Reachability.h"
#include "engine/ui/Button.h"
#include "foundation/Team.h"
#include "game/EconomyManager.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "game/save/SaveIO.h"
#include "support/GameSceneFixture.h"
#include "tools/PlayCommand.h"
#include "tools/PlayDriver.h"
#include "ui/UIManager.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

using Velmo::Data::GameData;

class AdsGameTest : public scenetest::GameSceneFixture {
protected:
    void BuildWithAds(ads::sim::NetworkMode mode, int level) {
        GameSceneOptions options;
        options.ads = AdsOptions{mode, 3};
        BuildWith(options);
        if (world)
            GameData::current->level = level;
    }
    // Wins the current fight by its flag and waits for the win panel.
    void Win(PlayDriver& driver) {
        ASSERT_TRUE(driver.Fight());
        world->channels.FlagCapturedChannel.RaiseEvent(Team::Enemy);
        for (int i = 0; i < 300 && !driver.ResultPanelShowing(); ++i)
            driver.Frame();
        ASSERT_TRUE(driver.ResultPanelShowing());
    }
};

TEST_F(AdsGameTest, AClaimFromLevelSixPaysTenTimesOnceTheRewardedAdWasWatched) {
    BuildWithAds(ads::sim::NetworkMode::Ok, 5);
    PlayDriver driver(*world);
    driver.Frame();
    EXPECT_FALSE(driver.RewardedReady());
    driver.Wait(2.f);
    EXPECT_TRUE(driver.RewardedReady());
    Win(driver);
    ASSERT_EQ(GameData::current->level, 6);
    const double claim = EconomyManager::Instance()->ClaimIncomeCalc(GameState::Win);
    const double plain = EconomyManager::Instance()->RewardCalc(GameState::Win);
    EXPECT_DOUBLE_EQ(claim, plain * 10.0);
    ASSERT_EQ(driver.Claim(), PlayDriver::Press::Clicked);
    EXPECT_EQ(driver.AdShowing(), "rewarded");
    EXPECT_EQ(GameManager::Instance()->GameState(), GameState::Idle) << "the next level does not wait";
    const double before = GameData::current->coin;
    driver.Wait(3.f); // the player looks at the ad: nothing is paid yet
    EXPECT_EQ(GameData::current->coin, before);
    ASSERT_TRUE(driver.AnswerAd(PlayDriver::AdAnswer::Watch));
    EXPECT_DOUBLE_EQ(GameData::current->coin, before + claim);
    driver.Wait(3.f);
    EXPECT_DOUBLE_EQ(GameData::current->coin, before + claim) << "paid once";
    EXPECT_EQ(driver.RewardsPaid(), 1);
    EXPECT_EQ(driver.AdsShown(), 1);
    EXPECT_TRUE(driver.RewardedReady()) << "the next one has loaded";
}

// Quitting with the rewarded ad still on screen, after it was watched to its end: the reward is
// paid once, and it is in the progress file the quit writes.
TEST_F(AdsGameTest, AQuitAfterTheRewardWasEarnedKeepsTheRewardInTheSave) {
    BuildWithAds(ads::sim::NetworkMode::Ok, 5);
    double expected = 0.0;
    {
        PlayDriver driver(*world);
        driver.Wait(2.f);
        Win(driver);
        const double claim = EconomyManager::Instance()->ClaimIncomeCalc(GameState::Win);
        ASSERT_EQ(driver.Claim(), PlayDriver::Press::Clicked);
        expected = GameData::current->coin + claim;
        ASSERT_TRUE(world->ads.network->UserEarnsReward());
        driver.Frame(); // the earned notification arrives; the ad is still on screen
        EXPECT_EQ(driver.AdShowing(), "rewarded");
        world->scene->SendPause(true); // the way out of every run
        EXPECT_DOUBLE_EQ(GameData::current->coin, expected);
    }
    world.reset(); // the destruction save point
    const auto saved = SaveIO::LoadData<GameData>("400", ".dat");
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ(saved->coin, expected);
}

TEST_F(AdsGameTest, ClosingTheAdEarlyPaysThePlainReward) {
    BuildWithAds(ads::sim::NetworkMode::Ok, 5);
    PlayDriver driver(*world);
    driver.Wait(2.f);
    Win(driver);
    ASSERT_EQ(driver.Claim(), PlayDriver::Press::Clicked);
    const double before = GameData::current->coin;
    ASSERT_TRUE(driver.AnswerAd(PlayDriver::AdAnswer::Close));
    // Not earned: the plain level reward of the level now being played.
    EXPECT_DOUBLE_EQ(GameData::current->coin,
                     before + EconomyManager::Instance()->RewardCalc(GameState::Idle));
    EXPECT_EQ(driver.RewardsPaid(), 0);
}

TEST_F(AdsGameTest, OfflineKeepsTheRewardedAdAwayUntilTheNetworkReturns) {
    BuildWithAds(ads::sim::NetworkMode::Offline, 5);
    PlayDriver driver(*world);
    driver.Wait(10.f);
    EXPECT_FALSE(driver.RewardedReady());
    driver.SetOnline(true);
    driver.Wait(5.f); // the next check (every 3 s) finds the network, the loads take at most 1.5 s
    EXPECT_TRUE(driver.RewardedReady());
}

// The win panel's claim is the rewarded ad's button: it can be pressed only once an ad has
// loaded. Offline it stays disabled (the panel waits); when the network returns the ad loads,
// the claim becomes pressable and pays ten times the reward once the ad was watched.
TEST_F(AdsGameTest, TheClaimIsPressableOnlyWithALoadedRewardedAdAndRecoversWhenTheNetworkReturns) {
    for (const auto mode : {ads::sim::NetworkMode::Ok, ads::sim::NetworkMode::Offline}) {
        SCOPED_TRACE(ads::sim::NetworkModeName(mode));
        if (world)
            GameManager::Instance()->canSave = false;
        world.reset();
        GameData::current.reset();
        engine::Network::SetReachable(true);
        BuildWithAds(mode, 5);
        PlayDriver driver(*world);
        driver.Frame();
        const bool offline = mode == ads::sim::NetworkMode::Offline;
        if (!offline) {
            // Nothing has loaded yet: the claim waits for the first ad.
            EXPECT_FALSE(driver.RewardedReady());
            EXPECT_FALSE(UIManager::Instance()->WinButtonClaim->interactable);
            driver.Wait(2.f);
        }
        Win(driver);
        const double claim = EconomyManager::Instance()->ClaimIncomeCalc(GameState::Win);
        if (offline) {
            const double coin = GameData::current->coin;
            EXPECT_EQ(driver.Claim(), PlayDriver::Press::NotInteractable);
            driver.Wait(4.f);
            EXPECT_EQ(driver.Claim(), PlayDriver::Press::NotInteractable) << "still no network";
            EXPECT_EQ(GameData::current->coin, coin);
            EXPECT_TRUE(driver.ResultPanelShowing());
            driver.SetOnline(true);
            for (int i = 0; i < 200 && !driver.ClaimReady(); ++i)
                driver.Frame();
        }
        ASSERT_TRUE(driver.ClaimReady());
        ASSERT_EQ(driver.Claim(), PlayDriver::Press::Clicked);
        ASSERT_EQ(driver.AdShowing(), "rewarded");
        const double before = GameData::current->coin;
        ASSERT_TRUE(driver.AnswerAd(PlayDriver::AdAnswer::Watch));
        EXPECT_DOUBLE_EQ(GameData::current->coin, before + claim);
        EXPECT_EQ(driver.RewardsPaid(), 1);
    }
}

std::string RunScript(const std::string& script, const PlayRunOptions& options, std::string* err = nullptr) {
    std::FILE* out = std::tmpfile();
    std::FILE* errFile = std::tmpfile();
    RunPlayScript(script, out, errFile, options);
    auto read = [](std::FILE* f) {
        std::rewind(f);
        std::string s;
        char buf[4096];
        while (size_t n = std::fread(buf, 1, sizeof buf, f))
            s.append(buf, n);
        std::fclose(f);
        return s;
    };
    if (err)
        *err = read(errFile);
    else
        std::fclose(errFile);
    return read(out);
}

TEST_F(AdsGameTest, ScriptSeesTheAdsInStateAndAnswersThem) {
    {
        const std::string out = RunScript("state\n", {});
        EXPECT_EQ(out.find("\"ads\""), std::string::npos) << "no ads, no key: old scripts read the same";
    }
    PlayRunOptions options;
    options.ads = AdsOptions{ads::sim::NetworkMode::Ok, 1};
    std::string err;
    const std::string out =
        RunScript("state\nwait 2\nstate\nad watch\nnet off\nstate\nnet on\nstate\n", options, &err);
    std::vector<nlohmann::json> states;
    for (size_t at = 0, next; (next = out.find('\n', at)) != std::string::npos; at = next + 1)
        states.push_back(nlohmann::json::parse(out.substr(at, next - at)));
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[0]["ads"],
              nlohmann::json::parse(R"({"rewardedReady":false,"showing":null,"online":true})"));
    EXPECT_EQ(states[1]["ads"]["rewardedReady"], true);
    EXPECT_EQ(states[2]["ads"]["online"], false);
    EXPECT_EQ(states[3]["ads"]["online"], true);
    EXPECT_NE(err.find("line 4: ad watch ignored: no full-screen ad is showing"), std::string::npos) << err;
}

} // namespace
