/*
 * Plays drags as simulated touches and checks where the units end up. A touch that begins on an
 * occupied slot picks the unit up; its release moves, swaps or merges the unit or puts it back,
 * and grid and record must agree afterwards. Touch steps are queued per frame and take effect only
 * when frames are run, so a test that stops before the end of the touch can inspect a held unit.
 * The selection channel carries the unit at pick-up and null when it is let go, which the log
 * shows as an empty id. A fight start ends the dragging and leaves the finger to the camera.
 */
#include "army/AttackCircle.h"
#include "army/EnemyArea.h"
#include "army/UnitDataSO.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "support/ArmyWorld.h"

#include <gtest/gtest.h>

using armytest::ArmyWorld;
using armytest::UnitChannelLog;

namespace {

// Reads the occupants of the first n slots, with an empty string for a free one, in the same form
// as Record so that the two can be compared directly.
std::vector<std::string> Grid(const ArmyWorld& w, int n) {
    std::vector<std::string> ids;
    for (int i = 0; i < n; ++i)
        ids.push_back(w.slot(i).Unit() ? w.slot(i).Unit()->ID() : std::string());
    return ids;
}

std::vector<std::string> Record(const ArmyWorld& w, int n) {
    std::vector<std::string> ids;
    for (int i = 0; i < n; ++i)
        ids.push_back(w.RecordId(i));
    return ids;
}

// Checks the unit's place in the world and its link back to the slot, since a drop has to update
// both. The fatal assertion leaves only this helper; the calling test goes on.
void ExpectStandsOn(const ArmyWorld& w, int slot) {
    Unit* u = w.slot(slot).Unit();
    ASSERT_NE(u, nullptr) << "slot " << slot;
    EXPECT_NEAR(glm::distance(u->transform().position(), w.slot(slot).transform().position()), 0.f, 1e-4f)
        << "slot " << slot;
    EXPECT_EQ(u->CurrentSlot, &w.slot(slot));
}

// A ground point on the enemy's half, straight ahead of the front row's third slot.
engine::Vec3 OffGrid() {
    return {0.4f, 0.f, 0.8f};
}

} // namespace

TEST(PlayerController, DropOnAFreeSlotMovesTheUnit) {
    ArmyWorld w;
    w.SetUpArmy({"tank_01"});
    Unit* tank = w.slot(0).Unit();
    // Created after the set-up, so it holds just the pick-up and the release.
    UnitChannelLog selected(w.channels.UnitSelectedChannel);
    w.DragSlots(0, 4);
    EXPECT_EQ(Grid(w, 5), (std::vector<std::string>{"", "", "", "", "tank_01"}));
    EXPECT_EQ(Record(w, 5), Grid(w, 5));
    EXPECT_EQ(w.slot(4).Unit(), tank);
    ExpectStandsOn(w, 4);
    EXPECT_EQ(selected.ids, (std::vector<std::string>{"tank_01", ""}));
    EXPECT_FALSE(w.army.playerController->IsUnitSelected);
}

TEST(PlayerController, DropOnAnotherKindSwapsBoth) {
    ArmyWorld w;
    w.SetUpArmy({"tank_01", "drone_01"});
    w.DragSlots(0, 1);
    EXPECT_EQ(Grid(w, 2), (std::vector<std::string>{"drone_01", "tank_01"}));
    EXPECT_EQ(Record(w, 2), Grid(w, 2));
    ExpectStandsOn(w, 0);
    ExpectStandsOn(w, 1);
    // A swap exchanges two existing units; none is spawned or parked.
    EXPECT_EQ(w.base().UnitList.size(), 2u);
}

TEST(PlayerController, DropOnItsOwnSlotPutsItBack) {
    ArmyWorld w;
    w.SetUpArmy({"tank_01", "tank_01"});
    UnitChannelLog selected(w.channels.UnitSelectedChannel);
    Unit* tank = w.slot(1).Unit();
    const engine::Vec2 at = w.SlotScreen(1);
    // The finger crosses the free slot 4 and comes back. The slot under the finger at the release
    // decides, not the last one passed. Its occupant is the held unit itself, which must not count
    // as an equal partner for a merge.
    w.Drag({at, w.SlotScreen(4), at});
    EXPECT_EQ(w.slot(1).Unit(), tank);
    EXPECT_EQ(Grid(w, 2), (std::vector<std::string>{"tank_01", "tank_01"}));
    ExpectStandsOn(w, 1);
    EXPECT_EQ(selected.ids, (std::vector<std::string>{"tank_01", ""}));
}

TEST(PlayerController, TwoEqualUnitsMergeIntoTheNextLevelInTheTargetSlot) {
    ArmyWorld w;
    w.SetUpArmy({"tank_01", "", "tank_01"});
    Unit* a = w.slot(0).Unit();
    Unit* b = w.slot(2).Unit();
    UnitChannelLog unlocks(w.channels.UnitUnLockedChannel);
    // The tags tell the two channels apart in the order list, which both logs share.
    unlocks.tag = "unlock";
    UnitChannelLog spawned(w.channels.UnitSpawnedChannel);
    spawned.tag = "spawn";
    w.DragSlots(0, 2);
    EXPECT_EQ(Grid(w, 3), (std::vector<std::string>{"", "", "tank_02"}));
    EXPECT_EQ(Record(w, 3), Grid(w, 3));
    ASSERT_EQ(w.base().UnitList.size(), 1u);
    // Both tanks leave the list and go back to the pool, and one tank_02 takes their place on the
    // slot of the drop, not on the slot where the drag began.
    EXPECT_EQ(w.base().UnitList[0], w.slot(2).Unit());
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_FALSE(b->gameObject().activeSelf());
    ExpectStandsOn(w, 2);
    EXPECT_EQ(w.record().MaxUnLockedTankLevel, 2);
    // The unlock is announced before the merged unit exists.
    EXPECT_EQ(armytest::UnitChannelLog::order, (std::vector<std::string>{"unlock:tank_02", "spawn:tank_02"}));
}

TEST(PlayerController, AMergeToAKnownLevelAnnouncesNoUnlock) {
    ArmyWorld w;
    // The record already stands at 4 and the merge reaches level 3, so there is nothing new to
    // announce.
    w.record().MaxUnLockedDroneLevel = 4;
    w.SetUpArmy({"drone_02", "drone_02"});
    UnitChannelLog unlocks(w.channels.UnitUnLockedChannel);
    w.DragSlots(1, 0);
    EXPECT_EQ(Grid(w, 2), (std::vector<std::string>{"drone_03", ""}));
    EXPECT_TRUE(unlocks.ids.empty());
    EXPECT_EQ(w.record().MaxUnLockedDroneLevel, 4);
}

TEST(PlayerController, TopLevelPairsSwapInsteadOfMerging) {
    ArmyWorld w;
    // tank_10 has no next level, so an equal pair cannot merge and is treated like two different
    // units.
    w.SetUpArmy({"tank_10", "tank_10"});
    Unit* a = w.slot(0).Unit();
    Unit* b = w.slot(1).Unit();
    UnitChannelLog unlocks(w.channels.UnitUnLockedChannel);
    w.DragSlots(0, 1);
    EXPECT_EQ(w.slot(0).Unit(), b);
    EXPECT_EQ(w.slot(1).Unit(), a);
    EXPECT_EQ(w.base().UnitList.size(), 2u);
    EXPECT_TRUE(unlocks.ids.empty());
    ExpectStandsOn(w, 0);
    ExpectStandsOn(w, 1);
}

// Released off the grid, the unit lands on the last slot the finger passed over: moved,
// merged or swapped by that slot's occupant. The finger crosses slots 1 and 2 of the front
// row, then leaves the grid forwards.
struct OffGridCase {
    const char* occupant; // of slot 2
    // Expected ids of the first slots only; the test fills up the rest with empty ones.
    std::vector<std::string> grid;
};

// GoogleTest finds this overload through the argument's type and uses it to describe a failing
// case in words.
void PrintTo(const OffGridCase& c, std::ostream* os) {
    *os << "slot 2 holding '" << c.occupant << "'";
}

class OffGridDrop : public ::testing::TestWithParam<OffGridCase> {};

TEST_P(OffGridDrop, LandsOnTheLastSlotPassed) {
    ArmyWorld w;
    w.SetUpArmy({"tank_01", "", GetParam().occupant});
    // The release happens off the grid, so slot 2, the last one passed, takes the drop. Slot 1 is
    // crossed earlier and must stay empty.
    w.Drag({w.SlotScreen(0), w.SlotScreen(1), w.SlotScreen(2), w.Screen(OffGrid())});
    const int n = int(w.army.slots.size());
    std::vector<std::string> expected = GetParam().grid;
    // Extends the three given ids to the whole grid, so a unit left on any other slot fails the
    // comparison too.
    expected.resize(size_t(n));
    EXPECT_EQ(Grid(w, n), expected);
    EXPECT_EQ(Record(w, n), expected);
    for (int i = 0; i < 3; ++i)
        if (w.slot(i).Unit())
            ExpectStandsOn(w, i);
}

INSTANTIATE_TEST_SUITE_P(Occupants, OffGridDrop,
                         ::testing::Values(OffGridCase{"", {"", "", "tank_01"}},
                                           OffGridCase{"tank_01", {"", "", "tank_02"}},
                                           OffGridCase{"drone_01", {"drone_01", "", "tank_01"}},
                                           // Same kind, another level: another catalogue entry, so a swap.
                                           OffGridCase{"tank_02", {"tank_02", "", "tank_01"}}));

TEST(PlayerController, ReleasedOffTheGridWithoutPassingASlotItGoesBack) {
    ArmyWorld w;
    w.SetUpArmy({"tank_01"});
    // The finger leaves without crossing another slot, so no other target is remembered and the
    // unit returns to where it came from.
    w.Drag({w.SlotScreen(0), w.Screen({-1.2f, 0.f, 0.8f})});
    EXPECT_EQ(Grid(w, 2), (std::vector<std::string>{"tank_01", ""}));
    ExpectStandsOn(w, 0);
}

TEST(PlayerController, HeldUnitHoversUnderTheFingerWithItsRangeCircle) {
    ArmyWorld w;
    w.SetUpArmy({"drone_01"});
    Unit* drone = w.slot(0).Unit();
    const engine::Vec3 ground = {1.2f, 0.f, 1.5f};
    // The touch is not ended here, so the unit is still held while the circle is checked.
    w.input().TouchBegan(0, w.SlotScreen(0)).NextFrame().TouchMoved(0, w.Screen(ground)).NextFrame();
    w.Frames(3);
    AttackCircle& circle = *w.army.circle;
    EXPECT_TRUE(circle.gfx->gameObject().activeSelf());
    const float range = drone->Identity->Data->attackRange;
    // The scale is the diameter of the circle: an attack range of 3 would give a scale of 6.
    EXPECT_NEAR(circle.gfx->localScale().x, 2.f * range, 1e-5f);
    EXPECT_NEAR(circle.gfx->localScale().y, 2.f * range, 1e-5f);
    EXPECT_NEAR(glm::distance(circle.transform().position(), ground), 0.f, 1e-3f);
    // The circle lies on the ground point under the finger, while the unit floats one unit above
    // it.
    EXPECT_NEAR(glm::distance(drone->transform().position(), ground + engine::Vec3(0.f, 1.f, 0.f)), 0.f,
                1e-3f);
    w.input().TouchEnded(0).NextFrame();
    w.FlushInput();
    EXPECT_FALSE(circle.gfx->gameObject().activeSelf());
    ExpectStandsOn(w, 0);
}

// A cancelled touch (the system took the finger) is no drop; the unit stays held until the
// next touch begins, which first puts it back on its slot.
TEST(PlayerController, ATouchAfterACancelledDragPutsTheHeldUnitBackFirst) {
    // As the game runs: touches are not reported as mouse input.
    struct TouchOnly {
        // Read before the constructor's body changes the setting. The setting is global, so the
        // destructor restores it even when an assertion leaves the test early.
        bool saved = engine::Application::settings().touchesAsMouse;
        // With the mouse simulation on, a cancelled touch would also release the simulated button,
        // which the touch controller reports as an end, and the unit would be dropped.
        TouchOnly() { engine::Application::settings().touchesAsMouse = false; }
        ~TouchOnly() { engine::Application::settings().touchesAsMouse = saved; }
    } touchOnly;
    ArmyWorld w;
    w.SetUpArmy({"tank_01", "drone_01"});
    Unit* tank = w.slot(0).Unit();
    UnitChannelLog selected(w.channels.UnitSelectedChannel);
    w.input()
        .TouchBegan(0, w.SlotScreen(0))
        .NextFrame()
        .TouchMoved(0, w.Screen(OffGrid()))
        .NextFrame()
        .TouchCanceled(0);
    w.FlushInput();
    // A cancelled touch is not an end, so no frame that was run has dropped the unit.
    EXPECT_TRUE(w.army.playerController->IsUnitSelected);
    w.Drag({w.SlotScreen(1), w.SlotScreen(4)});
    EXPECT_EQ(Grid(w, 5), (std::vector<std::string>{"tank_01", "", "", "", "drone_01"}));
    EXPECT_EQ(w.slot(0).Unit(), tank);
    ExpectStandsOn(w, 0);
    ExpectStandsOn(w, 4);
    // The first empty id comes from the new touch putting the tank back, before the drone is
    // picked up. Without that step the tank would stay in the air with its slot still assigned to
    // it.
    EXPECT_EQ(selected.ids, (std::vector<std::string>{"tank_01", "", "drone_01", ""}));
    EXPECT_FALSE(w.army.circle->gfx->gameObject().activeSelf());
}

TEST(PlayerController, TouchesStartingOnNothingSelectNothing) {
    ArmyWorld w;
    w.SetUpArmy({"tank_01"});
    UnitChannelLog selected(w.channels.UnitSelectedChannel);
    // Ends on the tank's slot, but only the place where a touch begins can select a unit.
    w.DragSlots(3, 0); // an empty slot
    w.Drag({w.Screen(OffGrid()), w.SlotScreen(1)});
    EXPECT_TRUE(selected.ids.empty());
    EXPECT_EQ(Grid(w, 2), (std::vector<std::string>{"tank_01", ""}));
}

TEST(PlayerController, TouchesAreIgnoredWhileAPopUpIsVisible) {
    ArmyWorld w;
    w.SetUpArmy({"tank_01", "tank_01"});
    bool popUp = true;
    float turned = 0.f;
    // The flag is captured by reference, so changing it later in the test opens or closes the
    // pop-up for the controller.
    w.army.playerController->hooks.uiVisible = [&popUp] { return popUp; };
    w.army.playerController->hooks.cameraRotate = [&turned](float d) { turned += d; };
    UnitChannelLog selected(w.channels.UnitSelectedChannel);
    // Without the pop-up this drag would merge the two tanks.
    w.DragSlots(0, 1);
    EXPECT_TRUE(selected.ids.empty());
    EXPECT_EQ(Grid(w, 2), (std::vector<std::string>{"tank_01", "tank_01"}));
    // Nor does the camera turn during a fight.
    w.channels.FightStateChannel.RaiseEvent(true);
    w.Drag({{100.f, 800.f}, {600.f, 800.f}});
    EXPECT_EQ(turned, 0.f);
    // Once the pop-up is gone the finger turns the camera again.
    popUp = false;
    // The same stroke that was ignored before. Moving 500 pixels to the right turns the camera by
    // a positive amount.
    w.Drag({{100.f, 800.f}, {600.f, 800.f}});
    EXPECT_GT(turned, 0.f);
}

TEST(PlayerController, FightStartDropsAHeldUnitWhereTheFingerIs) {
    ArmyWorld w;
    w.SetUpArmy({"tank_01"});
    float turned = 0.f;
    w.army.playerController->hooks.cameraRotate = [&turned](float d) { turned += d; };
    w.input().TouchBegan(0, w.SlotScreen(0)).NextFrame().TouchMoved(0, w.SlotScreen(3)).NextFrame();
    w.Frames(3);
    ASSERT_TRUE(w.army.playerController->IsUnitSelected);
    // The drop happens inside the event call: no frame is run before the checks, and the touch has
    // not ended yet.
    w.channels.FightStateChannel.RaiseEvent(true);
    EXPECT_FALSE(w.army.playerController->IsUnitSelected);
    EXPECT_FALSE(w.army.playerController->IsIdle);
    EXPECT_EQ(Grid(w, 4), (std::vector<std::string>{"", "", "", "tank_01"}));
    EXPECT_TRUE(w.slot(3).Unit()->enabled()) << "the base starts the fight";
    // The rest of that touch, and every later one, turns the camera.
    w.input()
        .TouchMoved(0, w.SlotScreen(3) + engine::Vec2(-200.f, 0.f))
        .NextFrame()
        .TouchEnded(0)
        .NextFrame();
    w.FlushInput();
    // The finger moved 200 pixels to the left after the fight began, which gives a negative turn.
    // The later end of the touch must not drop the unit a second time.
    EXPECT_LT(turned, 0.f);
    EXPECT_EQ(Grid(w, 4), (std::vector<std::string>{"", "", "", "tank_01"}));
}

TEST(PlayerController, PlayersFlagFallingKillsOnlyThePlayersArmy) {
    ArmyWorld w(/*withGameFlow=*/true);
    w.Frames(1); // the game manager's start sets up level 0
    w.channels.FightStateChannel.RaiseEvent(true);
    ASSERT_EQ(w.base().UnitList.size(), 1u);
    // The event names the team whose flag fell, so the enemy's flag leaves the player's list
    // untouched.
    w.channels.FlagCapturedChannel.RaiseEvent(Team::Enemy);
    EXPECT_EQ(w.base().UnitList.size(), 1u);
    w.channels.FlagCapturedChannel.RaiseEvent(Team::Player);
    EXPECT_TRUE(w.base().UnitList.empty());
    EXPECT_EQ(w.RecordId(0), "tank_01") << "a death in battle keeps the slot's record";
}

TEST(PlayerController, EnemyAreaFadesInWhileHeldAndSwitchesOffAfterTheFadeOut) {
    ArmyWorld w;
    w.SetUpArmy({"tank_01"});
    EnemyArea& area = *w.army.enemyArea;
    EXPECT_FALSE(area.meshRenderer->enabled());
    w.input().TouchBegan(0, w.SlotScreen(0)).NextFrame();
    w.Frames(2);
    EXPECT_TRUE(area.meshRenderer->enabled());
    // Enough frames for the fade to reach its full value.
    w.Frames(20);
    EXPECT_NEAR(area.material.w, EnemyArea::kShownAlpha, 1e-4f);
    w.input().TouchEnded(0).NextFrame();
    w.Frames(2);
    // The renderer may go off only once the alpha has reached zero; switching it off at the
    // release would cut the fade short.
    EXPECT_TRUE(area.meshRenderer->enabled()) << "on while fading out";
    w.Frames(20);
    EXPECT_NEAR(area.material.w, 0.f, 1e-4f);
    EXPECT_FALSE(area.meshRenderer->enabled());
}

TEST(PlayerController, APickUpDuringTheFadeOutKeepsTheAreaOn) {
    ArmyWorld w;
    w.SetUpArmy({"tank_01"});
    EnemyArea& area = *w.army.enemyArea;
    // A short tap: the release starts the fade-out, and the few frames that follow leave the area
    // part of the way through it.
    w.input().TouchBegan(0, w.SlotScreen(0)).NextFrame().TouchEnded(0).NextFrame();
    w.Frames(4);
    w.input().TouchBegan(0, w.SlotScreen(0)).NextFrame();
    // Longer than a whole fade, so a switch-off left over from the first release would have taken
    // effect by now.
    w.Frames(30);
    EXPECT_TRUE(area.meshRenderer->enabled());
    EXPECT_NEAR(area.material.w, EnemyArea::kShownAlpha, 1e-4f);
}

TEST(PlayerController, AnInactiveSlotTakesNoDropSoAFullGridStaysFull) {
    // Slot 9 is the inactive one left of slot 0. Dragging onto it must not free slot 0 for a
    // purchase: the drag-and-buy loop would otherwise field more units than usable slots.
    ArmyWorld w;
    // The test depends on this layout: with slot 9 active the drag would be an ordinary move.
    ASSERT_TRUE(w.slot(0).IsActive);
    ASSERT_FALSE(w.slot(9).IsActive);
    std::vector<std::string> full;
    // Active slots get a tank or a drone by even and odd number, inactive ones stay empty, so no
    // active slot is left for a purchase.
    for (int i = 0; i < 24; ++i)
        full.push_back(w.slot(i).IsActive ? (i % 2 ? "drone_01" : "tank_01") : "");
    w.SetUpArmy(full);
    const size_t fielded = w.base().UnitList.size();
    Unit* moved = w.slot(0).Unit();
    w.DragSlots(0, 9);
    EXPECT_TRUE(w.slot(9).IsEmpty());
    EXPECT_EQ(w.RecordId(9), "");
    EXPECT_EQ(w.slot(0).Unit(), moved);
    ExpectStandsOn(w, 0);
    // Had slot 9 accepted the tank, slot 0 would be free and this purchase would succeed, giving
    // one unit more than before.
    EXPECT_FALSE(w.base().AddUnit("tank_01"));
    EXPECT_EQ(w.base().UnitList.size(), fielded);
}
