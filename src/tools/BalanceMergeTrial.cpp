#include "tools/BalanceMergeTrial.h"

#include "app/GameSession.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "combat/Unit.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "tools/BalanceCampaign.h"
#include "tools/PlayDriver.h"

#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

using Velmo::Data::GameData;
using Velmo::Data::SlotArray;

constexpr std::chrono::seconds kTrialTimeout{120}; // a merge-test fight that hangs counts as nothing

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

} // namespace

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

int PlayUnmergedTrial(const std::filesystem::path& savesDir, const std::atomic<bool>& stop) {
    GameData record = *GameData::current;
    if (!SplitArmy(record))
        return -1;
    const std::mt19937 random = engine::World::Current().random();
    const engine::Time clock = engine::World::Current().scene()->time();
    const auto deadline = std::chrono::steady_clock::now() + kTrialTimeout;

    engine::World copy;
    const engine::WorldScope in(copy);
    GameSessionOptions run;
    run.savesDir = savesDir;
    std::unique_ptr<GameSession> session = GameSession::Start(std::move(run));
    if (!session)
        return -1;
    GameWorld& world = session->world();
    GameManager& game = *GameManager::Instance();
    game.canSave = false; // the copy's record is no one's progress
    // The copy's first frame starts a new game (its folder holds no record). Then it takes the
    // split record and the campaign's generator and clock (the game's times are floats, whose
    // rounding depends on their size, and the physics steps keep their phase): from the
    // level's set-up on, the copy plays what the campaign's world would. Only what the
    // campaign's objects keep from its earlier fights (units reused from a pool) is not copied.
    PlayDriver driver(world);
    driver.Frame();
    GameData::current = record;
    copy.random() = random;
    world.scene->time() = clock;
    game.GameStateChange(GameState::InitLevel);
    driver.Frame();
    driver.Fight();
    if (!PlayOutFight(world, driver, stop, deadline))
        return -1;
    return game.GameState() == GameState::Win ? 1 : 0;
}
