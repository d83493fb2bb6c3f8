// The window's keys for the main screen's buttons, on the game scene.
#include "app/DesktopKeys.h"

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "game/EconomyManager.h"
#include "support/GameSceneFixture.h"

#include <string>

namespace {

class DesktopKeysOnTheGame : public scenetest::GameSceneFixture {
protected:
    // Plays one whole key press through the scene. The script puts the release in the frame after
    // the press, and the two Frame() calls run both, so the key is up again before the next Press.
    void Press(engine::Key key) {
        engine::ScriptedInput& in = *engine::InputSystem::For(scene()).scripted();
        in.KeyDown(key).NextFrame().KeyUp(key);
        Frame();
        Frame();
    }
    // Needs Build() first, because it reads the channels from `world`. The object stays inactive
    // until both channel pointers are set, so the component is never active without them.
    void AddKeys() {
        engine::GameObject& o = scene().CreateObject("DesktopKeys");
        o.SetActive(false);
        keys = &o.AddComponent<DesktopKeys>();
        keys->OnWinStateChannel = &world->channels.OnWinStateChannel;
        keys->OnLoseStateChannel = &world->channels.OnLoseStateChannel;
        o.SetActive(true);
    }
    std::string Action() const { return keys->lastAction(); }
    DesktopKeys* keys = nullptr;
};

TEST_F(DesktopKeysOnTheGame, BuyFightAndAnswerTheResult) {
    Build();
    AddKeys();
    // Enough for both purchases below; the loop after them then spends what is left.
    EconomyManager::Instance()->AddCoin(1000.0);
    const size_t before = player().UnitList.size();
    Press(engine::Key::B);
    EXPECT_EQ(Action(), "bought tank");
    EXPECT_EQ(player().UnitList.size(), before + 1);
    Press(engine::Key::D);
    EXPECT_EQ(Action(), "bought drone");
    EXPECT_EQ(player().UnitList.size(), before + 2);
    // Out of coins: the button's toast, nothing bought.
    for (int i = 0; i < 40 && Action() != "not enough coins"; ++i)
        Press(engine::Key::B);
    EXPECT_EQ(Action(), "not enough coins");
    // Counted after the refused buy, so the next B and the B during the fight are both held to the
    // same number.
    const size_t bought = player().UnitList.size();
    Press(engine::Key::B);
    EXPECT_EQ(player().UnitList.size(), bought);

    Press(engine::Key::N); // no result to answer: nothing
    EXPECT_EQ(Action(), "not enough coins");
    Press(engine::Key::Return);
    EXPECT_EQ(Action(), "fight");
    EXPECT_EQ(game().GameState(), GameState::Fight);
    Press(engine::Key::B); // no buying during the fight
    EXPECT_EQ(player().UnitList.size(), bought);

    game().EndFight(GameState::Lose);
    Press(engine::Key::Return); // not announced yet (1.5 s): nothing
    EXPECT_EQ(Action(), "fight");
    // Two seconds carry the scene past the 1.5 s announcement, so N now has a result to answer.
    Run(2.f);
    const int level = Velmo::Data::GameData::current->level;
    Press(engine::Key::N);
    EXPECT_EQ(Action(), "no thanks");
    EXPECT_EQ(game().GameState(), GameState::Idle) << "the next set-up";
    EXPECT_EQ(Velmo::Data::GameData::current->level, level);
}

} // namespace
