#pragma once

// A scene with the army built from the shipped designer data, for the army's tests. The
// progress record is a fresh default one (unlocks at 1, no slots yet); with `withGameFlow`
// the game-flow managers exist too (saves go to a temporary directory).
#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/scene/BuildArmy.h"
#include "app/scene/BuildGameFlow.h"
#include "army/PlayerBase.h"
#include "army/PlayerController.h"
#include "army/Slot.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "combat/Unit.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "foundation/GameChannels.h"
#include "game/save/GameData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace armytest {

const designer::DesignerData& ShippedData();

// Records every raise of a unit channel, with the unit's id at that moment.
struct UnitChannelLog {
    explicit UnitChannelLog(UnitEventChannelSO& channel);
    ~UnitChannelLog();
    void On(Unit* unit);

    UnitEventChannelSO* channel;
    std::vector<Unit*> units;
    std::vector<std::string> ids;
    // Shared by every log so that the order across channels is visible.
    static inline std::vector<std::string> order;
    std::string tag;
};

struct WorldOptions {
    // The game-flow managers too (GameManager loads the progress file from saveDir).
    bool gameFlow = false;
    // Where saves live with gameFlow; empty: a fresh directory per test, removed after.
    std::filesystem::path saveDir;
};

class ArmyWorld {
public:
    explicit ArmyWorld(bool withGameFlow = false);
    explicit ArmyWorld(const WorldOptions& options);
    ~ArmyWorld();

    // Channels outlive the scene: components unsubscribe while it is torn down.
    GameChannels channels;
    engine::Scene scene;
    GameContext ctx;
    GameFlowObjects flow;
    ArmyObjects army;
    engine::Camera* camera = nullptr;
    std::filesystem::path saveDir;
    bool ownsSaveDir = false;

    PlayerBase& base() const { return *army.playerBase; }
    UnitDatabase& database() const { return *army.database; }
    Slot& slot(int i) const { return *army.slots.at(size_t(i)); }
    Velmo::Data::GameData& record() const { return *Velmo::Data::GameData::current; }
    Unit* Template(const std::string& id) const { return database().GetUnitReference(id); }

    // Runs n frames of 1/30 s.
    void Frames(int n);
    // The record's id at slot i ("" for empty or null).
    std::string RecordId(int i) const;
    // Fills the record with these ids (the rest empty), as a save would hold them.
    void SetRecord(const std::vector<std::string>& ids);
    // SetRecord, then a level set-up through the channel.
    void SetUpArmy(const std::vector<std::string>& ids);

    // Screen point of a world point / of slot i's centre, through the game camera.
    engine::Vec2 Screen(engine::Vec3 world) const;
    engine::Vec2 SlotScreen(int i) const;
    engine::ScriptedInput& input();
    // One finger from `from` through `via` (each reached over `steps` moved frames), lifted
    // at the last point; runs the frames until the release has been handled.
    void Drag(std::vector<engine::Vec2> path, int steps = 4);
    void DragSlots(int from, int to) { Drag({SlotScreen(from), SlotScreen(to)}); }
    // Runs frames until every queued input event has been delivered, then one more.
    void FlushInput();
};

} // namespace armytest
