/*
 * Plays fights to their result screen and checks what each way of leaving it pays, shows and asks
 * for. FinishFight brings the game to that screen; ClaimReward or NoThanks then either pays at
 * once or, for a claim that needs a rewarded ad, leaves payment to the answer raised on
 * RewardedAdReturnChannel. Coins are read just before the paying step and compared after it. The
 * recorder and the shown lists keep growing during a test, so cases in a loop clear them or
 * compare differences.
 */
#include "foundation/Utils.h"
#include "support/FlowFixture.h"

#include <cmath>
#include <set>

using namespace flowtest;

namespace {

struct Shown {
    std::vector<std::string> texts;
    // Messages pile up in order, while toastTimes holds only the last toast's duration, fade in
    // and fade out.
    std::vector<std::string> toasts;
    std::vector<float> toastTimes;
};

class RewardsTest : public FlowTest {
protected:
    // The recorder is attached before Start() so that it also hears what the start raises. The
    // hooks are set on gm afterwards, so texts shown during the start would not be collected. The
    // position and duration checks sit inside the hook and therefore apply to every floating text
    // in these tests.
    void SetUp() override {
        FlowTest::SetUp();
        recorder.Attach(channels);
        Start();
        gm->hooks.floatingText = [this](engine::Vec3 pos, const std::string& text, float duration) {
            EXPECT_EQ(pos, engine::Vec3(0.f));
            EXPECT_EQ(duration, 3.f);
            shown.texts.push_back(text);
        };
        gm->hooks.toast = [this](const std::string& msg, float duration, float in, float out) {
            shown.toasts.push_back(msg);
            shown.toastTimes = {duration, in, out};
        };
    }
    // Ends a fight at `level` with `result`; the result screen is then up.
    void FinishFight(int level, GameState result, bool premium = false) {
        GameData::current->level = level;
        GameData::current->IsPremium = premium;
        PlayFight(result);
        ASSERT_EQ(gm->GameState(), result);
        recorder.log.clear();
    }
    // Worked out in float and widened only at the end, because the tests compare coins exactly and
    // double arithmetic would round differently. Level 5 gives 3 * 188.5 = 565.5.
    static double Win(int level) { return double(3.f * (float(level) * 37.7f)); }
    static double Plain(int level) { return double(float(level) * 37.7f); }
    static std::string Coins(double v) { return "$" + Utils::ScoreShow(v, "F0"); }

    Shown shown;
};

} // namespace

TEST_F(RewardsTest, ClaimAfterAWinPaysTenTimesAtOnceUpToLevelFive) {
    FinishFight(4, GameState::Win); // announced level 5
    const double coins = GameData::current->coin;
    gm->ClaimReward();
    const double expected = Win(5) * 10.0;
    EXPECT_EQ(gm->reward, expected);
    EXPECT_EQ(GameData::current->coin, coins + expected);
    EXPECT_EQ(recorder.rewardedAdRequests, 0);
    EXPECT_EQ(shown.texts, (std::vector<std::string>{Coins(expected)}));
    // Coins() formats through the same function as the game, so this literal is what pins the text
    // itself.
    EXPECT_EQ(shown.texts.front(), "$6K"); // 5655 coins
    EXPECT_EQ(gm->GameState(), GameState::Idle);
    EXPECT_EQ(recorder.log.back(), "idle@Idle/L5");
}

TEST_F(RewardsTest, ClaimAsksForARewardedAdFromLevelSixAndMovesOnAtOnce) {
    struct Case {
        int levelBefore;
        GameState result;
        bool premium;
        bool expectAd;
    };
    // The limit applies to the level after the fight: from 5, a win is judged at 6 and asks for an
    // ad, while a loss stays at 5 and is paid directly. Premium skips the ad even at level 20.
    const Case cases[] = {
        {5, GameState::Win, false, true},  // announced at 6
        {4, GameState::Win, false, false}, // announced at 5
        {6, GameState::Lose, false, true}, {5, GameState::Lose, false, false},
        {20, GameState::Win, true, false}, {20, GameState::Lose, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.levelBefore) + " " + StateName(c.result) +
                     (c.premium ? " premium" : ""));
        FinishFight(c.levelBefore, c.result, c.premium);
        const int ads = recorder.rewardedAdRequests;
        const double coins = GameData::current->coin;
        gm->ClaimReward();
        EXPECT_EQ(recorder.rewardedAdRequests - ads, c.expectAd ? 1 : 0);
        if (c.expectAd)
            EXPECT_EQ(GameData::current->coin, coins) << "paid when the ad returns";
        else
            EXPECT_EQ(GameData::current->coin, coins + gm->reward);
        ASSERT_GE(recorder.log.size(), 2u);
        // The new level is set up before the idle entry that ends the log, and this holds whether
        // or not an ad is still to be answered.
        EXPECT_EQ(recorder.log[recorder.log.size() - 2].substr(0, 4), "init");
        EXPECT_EQ(gm->GameState(), GameState::Idle);
    }
}

TEST_F(RewardsTest, LossClaimPaysFiveToNineTimesThePlainReward) {
    std::set<int> factors;
    for (int i = 0; i < 40; ++i) {
        FinishFight(3, GameState::Lose);
        const double coins = GameData::current->coin;
        shown.texts.clear();
        gm->ClaimReward();
        // Plain(3) is a widened float, so its product with a small whole number fits a double
        // exactly and the division gives the factor back without error. That is why a strict
        // comparison with floor works here.
        const double k = gm->reward / Plain(3);
        ASSERT_EQ(k, std::floor(k)) << gm->reward;
        ASSERT_GE(k, 5.0);
        ASSERT_LE(k, 9.0);
        factors.insert(int(k));
        EXPECT_EQ(GameData::current->coin, coins + gm->reward);
        EXPECT_EQ(shown.texts, (std::vector<std::string>{Coins(gm->reward)}));
    }
    EXPECT_EQ(factors, (std::set<int>{5, 6, 7, 8, 9})) << "every factor comes up in 40 claims";
}

TEST_F(RewardsTest, EarnedRewardedAdPaysTheClaimOfTheWin) {
    FinishFight(7, GameState::Win); // announced at 8
    gm->ClaimReward();
    ASSERT_EQ(recorder.rewardedAdRequests, 1);
    const double coins = GameData::current->coin;
    shown.texts.clear();
    // Stands in for the ad's answer. The game is already idle at the next fight by now, so the
    // claim's amount must have outlived the result screen: Win(8) * 10, about 9048 coins.
    channels.RewardedAdReturnChannel.RaiseEvent(true);
    EXPECT_EQ(GameData::current->coin, coins + Win(8) * 10.0);
    EXPECT_EQ(shown.texts, (std::vector<std::string>{Coins(Win(8) * 10.0)}));
    EXPECT_TRUE(shown.toasts.empty());
}

// A failed ad costs both the tenfold claim and the win's factor of three: about 301.6 coins at
// level 8 instead of 904.8. The single entry in coinChanges shows that the payment is announced
// once.
TEST_F(RewardsTest, UnearnedRewardedAdShowsTheToastAndPaysThePlainRewardOfTheNewLevel) {
    FinishFight(7, GameState::Win); // announced at 8
    gm->ClaimReward();
    const double coins = GameData::current->coin;
    recorder.coinChanges.clear();
    channels.RewardedAdReturnChannel.RaiseEvent(false);
    EXPECT_EQ(shown.toasts, (std::vector<std::string>{"Ad is not available."}));
    EXPECT_EQ(shown.toastTimes, (std::vector<float>{3.f, 0.5f, 0.25f}));
    EXPECT_EQ(gm->reward, Plain(8)) << "not the win amount";
    EXPECT_EQ(GameData::current->coin, coins + Plain(8));
    EXPECT_EQ(recorder.coinChanges, (std::vector<double>{coins + Plain(8)}));
}

// An answer raised while disabled is dropped, not kept for later; otherwise the second raise would
// leave more than one payment. The claim itself survives the disabling, and the listener count
// shows that enabling again does not subscribe twice.
TEST_F(RewardsTest, TheAdAnswerIsHeardOnlyWhileTheManagerIsEnabled) {
    FinishFight(7, GameState::Win);
    gm->ClaimReward();
    const double coins = GameData::current->coin;
    gm->SetEnabled(false);
    channels.RewardedAdReturnChannel.RaiseEvent(true);
    EXPECT_EQ(GameData::current->coin, coins);
    gm->SetEnabled(true);
    channels.RewardedAdReturnChannel.RaiseEvent(true);
    EXPECT_EQ(GameData::current->coin, coins + Win(8) * 10.0);
    EXPECT_EQ(channels.RewardedAdReturnChannel.ListenerCount(), 1u);
}

TEST_F(RewardsTest, NoThanksPaysThePlainRewardOfTheResult) {
    struct Case {
        int levelBefore;
        GameState result;
        double expected;
    };
    // Declining keeps the factor of three for a win but never multiplies further: about 113.1 for
    // the win at level 1, 75.4 for the loss at level 2.
    for (const Case& c : {Case{0, GameState::Win, Win(1)}, Case{2, GameState::Lose, Plain(2)},
                          Case{9, GameState::Win, Win(10)}}) {
        SCOPED_TRACE(StateName(c.result));
        FinishFight(c.levelBefore, c.result);
        const double coins = GameData::current->coin;
        shown.texts.clear();
        gm->NoThanks();
        EXPECT_EQ(gm->reward, c.expected);
        EXPECT_EQ(GameData::current->coin, coins + c.expected);
        EXPECT_EQ(shown.texts, (std::vector<std::string>{Coins(c.expected)}));
        EXPECT_EQ(recorder.rewardedAdRequests, 0);
        EXPECT_EQ(gm->GameState(), GameState::Idle);
    }
}

TEST_F(RewardsTest, NoThanksAsksForAnInterstitialAboveLevelFiveOnHalfTheDraws) {
    struct Case {
        int levelBefore;
        GameState result;
        bool premium;
        bool mayAsk;
    };
    const Case cases[] = {
        {4, GameState::Win, false, false},                                    // announced at 5
        {5, GameState::Lose, false, false}, {5, GameState::Win, false, true}, // announced at 6
        {6, GameState::Lose, false, true},  {30, GameState::Win, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.levelBefore) + " " + StateName(c.result));
        int asked = 0;
        int declined = 0;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            FinishFight(c.levelBefore, c.result, c.premium);
            // The seed is set twice: once to peek at the draw, then again so that NoThanks meets
            // the same value. This relies on the ad decision using the first draw NoThanks makes;
            // another draw placed before it would break the match. Seeding comes after FinishFight
            // because the fight may use up random numbers.
            engine::Random::Seed(seed);
            const bool draw = engine::Random::value() > 0.5f;
            engine::Random::Seed(seed);
            const int before = recorder.interstitialRequests;
            gm->NoThanks();
            const bool askedNow = recorder.interstitialRequests > before;
            EXPECT_EQ(askedNow, c.mayAsk && draw) << "seed " << seed;
            (askedNow ? asked : declined)++;
        }
        // Both outcomes must turn up among the 40 seeds, or the comparison with the draw would
        // have tested only one branch.
        if (c.mayAsk) {
            EXPECT_GT(asked, 0);
            EXPECT_GT(declined, 0);
        } else {
            EXPECT_EQ(asked, 0);
        }
    }
}
