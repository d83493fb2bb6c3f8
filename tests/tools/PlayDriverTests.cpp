// The driver on the whole game scene: result panels open when the player could press them,
// and the pop-up mark adds to the interface's own answer.
#include "army/PlayerController.h"
#include "foundation/EventChannels.h"
#include "support/GameSceneFixture.h"
#include "tools/PlayDriver.h"

#include <gtest/gtest.h>

namespace {

// The parameter is true for a win and false for a loss.
class PlayDriverResult : public scenetest::GameSceneFixture, public ::testing::WithParamInterface<bool> {};

// A fallen flag decides the fight at once: the enemy's gives a win, the player's a loss.
TEST_P(PlayDriverResult, PanelOpensAtOnceAfterALossAndASecondAfterAWin) {
    const bool win = GetParam();
    Build();
    // Read before the fight, because a win raises the level and the final check compares against
    // the old one.
    const int level = Velmo::Data::GameData::current->level;
    PlayDriver driver(*world);
    ASSERT_TRUE(driver.Fight());
    EXPECT_FALSE(driver.Fight()) << "the Fight button is gone during the fight";
    world->channels.FlagCapturedChannel.RaiseEvent(win ? Team::Enemy : Team::Player);
    // The result takes some frames to be announced. The limit of 150 keeps a result that does not
    // come from hanging the test.
    for (int i = 0; i < 150 && !driver.ResultAnnounced(); ++i)
        driver.Frame();
    ASSERT_TRUE(driver.ResultAnnounced());
    EXPECT_EQ(driver.ResultWon(), win);
    EXPECT_EQ(game().GameState(), win ? GameState::Win : GameState::Lose);
    if (win) {
        EXPECT_FALSE(driver.ResultPanelShowing());
        EXPECT_EQ(driver.Claim(), PlayDriver::Press::Hidden);
        EXPECT_EQ(game().GameState(), GameState::Win) << "a claim before the panel does nothing";
        // Stops two frames short of the delay, where the panel must still be hidden. One further
        // frame then shows it, which pins the delay to a single frame.
        driver.Wait(PlayDriver::kWinPanelDelay - 2 * PlayDriver::kFrameSeconds);
        EXPECT_FALSE(driver.ResultPanelShowing());
        driver.Wait(PlayDriver::kFrameSeconds);
    }
    EXPECT_TRUE(driver.ResultPanelShowing());
    // The no-thanks button shows itself 4 s after the panel and can be pressed a second later.
    EXPECT_EQ(driver.NoThanks(), PlayDriver::Press::NotInteractable);
    EXPECT_FALSE(driver.NoThanksReady());
    // The button is ready 5 s after the panel: 4.9 s is just short of that, and the 0.2 s below
    // reaches 5.1 s.
    driver.Wait(4.9f);
    EXPECT_FALSE(driver.NoThanksReady());
    driver.Wait(0.2f);
    EXPECT_TRUE(driver.NoThanksReady());
    EXPECT_EQ(driver.NoThanks(), PlayDriver::Press::Clicked);
    EXPECT_EQ(game().GameState(), GameState::Idle);
    EXPECT_EQ(Velmo::Data::GameData::current->level, win ? level + 1 : level);
    EXPECT_FALSE(driver.ResultAnnounced());
    EXPECT_EQ(driver.NoThanks(), PlayDriver::Press::Hidden) << "the panel is gone";
}

INSTANTIATE_TEST_SUITE_P(WinAndLoss, PlayDriverResult, ::testing::Bool());

class PlayDriverPopUp : public scenetest::GameSceneFixture {};

// The interface's own answer is installed before the driver is built, because the driver puts its
// mark on top of the hook it finds.
TEST_F(PlayDriverPopUp, MarkAddsToTheInterfacesAnswerAndGoesWithTheDriver) {
    Build({"tank_01", "tank_01"});
    bool interfacePopUp = false;
    PlayerController& touch = *world->army.playerController;
    touch.hooks.uiVisible = [&interfacePopUp] { return interfacePopUp; };
    {
        PlayDriver driver(*world);
        interfacePopUp = true;
        // Done says that the gesture was carried out, not that it had an effect: the pop-up
        // blocked the merge and both units remain.
        ASSERT_EQ(driver.DragSlots(1, 0), PlayDriver::Drag::Done);
        EXPECT_EQ(player().UnitList.size(), 2u);
        interfacePopUp = false;
        driver.SetPopUp(true);
        driver.DragSlots(1, 0);
        EXPECT_EQ(player().UnitList.size(), 2u);
        driver.SetPopUp(false);
        driver.DragSlots(1, 0);
        ASSERT_EQ(player().UnitList.size(), 1u);
        EXPECT_EQ(player().Slots[0]->Unit()->ID(), "tank_02");
        // The mark is left set on purpose, so that leaving the scope has something to undo.
        driver.SetPopUp(true);
    }
    ASSERT_TRUE(touch.hooks.uiVisible);
    EXPECT_FALSE(touch.hooks.uiVisible()) << "the mark went with the driver";
    // The hook must still follow the interface's variable, so the driver may not leave a fixed
    // answer behind.
    interfacePopUp = true;
    EXPECT_TRUE(touch.hooks.uiVisible());
}

} // namespace
