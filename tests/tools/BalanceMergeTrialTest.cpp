// The merge test's copy of the game: it plays in a world of its own, gives the same answer
// from the same moment, and leaves the campaign's world as it found it.
#include "tools/BalanceMergeTrial.h"

#include "app/GameSession.h"
#include "app/TempDir.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "combat/Unit.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "tools/PlayDriver.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using Velmo::Data::GameData;

// The id of a unit that two others merge into, or (`merged` false) of one no merge makes.
std::string UnitId(bool merged) {
    const auto& units = UnitDatabase::Instance()->units;
    for (const UnitIdentitySO* u : units) {
        bool made = false;
        for (const UnitIdentitySO* p : units)
            made = made || (u && p && p->NextUnitPf && p->NextUnitPf->Identity &&
                            p->NextUnitPf->Identity->id == u->id);
        if (u && made == merged)
            return u->id;
    }
    return "";
}

// The army of the record: `id` in the first usable slot, the others free.
void ArmyOfOne(GameData& record, const std::string& id) {
    bool placed = false;
    for (auto& slot : *record.Slots)
        if (slot && slot->IsActive) {
            slot->unitID = placed ? "" : id;
            placed = true;
        }
}

TEST(BalanceMergeTrial, PlaysInAWorldOfItsOwnAndAnswersTheSameFromTheSameMoment) {
    const TempDir dir("slotfront-merge-trial");
    ASSERT_FALSE(dir.path().empty());
    fs::create_directories(dir.path() / "campaign");
    fs::create_directories(dir.path() / "trial");
    engine::World world;
    const engine::WorldScope in(world);
    GameSessionOptions run;
    run.savesDir = dir.path() / "campaign";
    run.seed = 3;
    std::unique_ptr<GameSession> session = GameSession::Start(std::move(run));
    ASSERT_TRUE(session);
    PlayDriver driver(session->world());
    driver.Frame();
    ASSERT_TRUE(GameData::current && GameData::current->Slots);
    const std::string merged = UnitId(true), single = UnitId(false);
    ASSERT_FALSE(merged.empty() || single.empty());
    ArmyOfOne(*GameData::current, merged);
    GameManager::Instance()->GameStateChange(GameState::InitLevel);
    driver.Frame();

    const GameData record = *GameData::current;
    const std::mt19937 random = world.random();
    const long frame = session->scene().time().frameCount();
    const std::atomic<bool> playOn{false};
    const int first = PlayUnmergedTrial(dir.path() / "trial", playOn);
    const int again = PlayUnmergedTrial(dir.path() / "trial", playOn);
    EXPECT_TRUE(first == 0 || first == 1) << first;
    EXPECT_EQ(again, first) << "the same moment gave another answer";

    // The campaign's world is where it was: same world, record, generator and frame.
    EXPECT_EQ(&engine::World::Current(), &world);
    EXPECT_EQ(*GameData::current, record);
    EXPECT_TRUE(world.random() == random) << "the copy drew from the campaign's generator";
    EXPECT_EQ(session->scene().time().frameCount(), frame);
    EXPECT_EQ(GameManager::Instance()->GameState(), GameState::Idle);
    // The folder's lock and its empty saves folder stay; no record was written.
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir.path() / "trial" / "bin", ec))
        ADD_FAILURE() << "the copy saved " << e.path();

    const std::atomic<bool> stopped{true};
    EXPECT_EQ(PlayUnmergedTrial(dir.path() / "trial", stopped), -1) << "a stopped run's copy played on";
    ArmyOfOne(*GameData::current, single);
    EXPECT_EQ(PlayUnmergedTrial(dir.path() / "trial", playOn), -1) << "nothing to split, yet an answer";
}

} // namespace
