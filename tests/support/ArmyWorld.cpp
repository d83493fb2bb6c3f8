/*
 * Builds the army in a real scene and lets a test drive it through the progress record, the
 * channels and scripted touches. The constructor wires scene and channels into ctx, settles the
 * record (loaded by the game flow or set by hand), then builds army and camera. After that a test
 * sets the record, raises the set-up channel and queues touches, which are worked off as Frames
 * steps the scene.
 */
#include "support/ArmyWorld.h"

#include "app/scene/BuildCatalogue.h"
#include "app/scene/BuildGameFlow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/input/InputSystem.h"
#include "engine/tween/TweenManager.h"
#include "foundation/EventChannels.h"
#include "support/GameCamera.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace armytest {

const designer::DesignerData& ShippedData() {
    // Loaded once per process. A load error fails the test that calls first; later tests get the
    // empty data without a new failure.
    static const designer::DesignerData data = [] {
        auto r = designer::LoadDesignerData(designer::DefaultDataDir());
        if (!r)
            ADD_FAILURE() << r.ErrorText();
        return r ? std::move(*r) : designer::DesignerData{};
    }();
    return data;
}

UnitChannelLog::UnitChannelLog(UnitEventChannelSO& c) : channel(&c) {
    channel->Subscribe(this, &UnitChannelLog::On);
}

UnitChannelLog::~UnitChannelLog() {
    channel->Unsubscribe(this, &UnitChannelLog::On);
}

void UnitChannelLog::On(Unit* unit) {
    units.push_back(unit);
    // A null unit is logged with an empty id, so units and ids stay in step by index.
    ids.push_back(unit ? unit->ID() : std::string());
    order.push_back(tag + ":" + ids.back());
}

ArmyWorld::ArmyWorld(bool withGameFlow) : ArmyWorld(WorldOptions{withGameFlow, {}}) {}

ArmyWorld::ArmyWorld(const WorldOptions& options) {
    scene.MakeCurrent();
    ctx.scene = &scene;
    ctx.channels = &channels;
    ctx.dataDir = designer::DefaultDataDir();
    // The order list is static, so entries from an earlier world would still be in it.
    UnitChannelLog::order.clear();
    if (!engine::tween::TweenManager::Of(scene))
        scene.AddSubsystem<engine::tween::TweenManager>();
    if (options.gameFlow) {
        saveDir = options.saveDir;
        if (saveDir.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(info->test_suite_name()) + "-" + info->name();
            // Parameterised tests have slashes in their names, which would turn one folder name
            // into nested directories.
            for (char& c : name)
                c = (c == '/') ? '_' : c;
            saveDir = std::filesystem::temp_directory_path() /
                      ("slotfront-army-" + std::to_string(::getpid()) + "-" + name);
            std::filesystem::remove_all(saveDir);
            ownsSaveDir = true;
        }
        // Set before the managers are built, since GameManager loads its progress from this path.
        engine::Paths::SetPersistentDataPath(saveDir);
        flow = BuildGameFlow(ctx);
    } else {
        // No manager loads a record in this branch, and record() dereferences current, so it must
        // be filled here.
        Velmo::Data::GameData fresh;
        fresh.MaxUnLockedDroneLevel = 1;
        fresh.MaxUnLockedTankLevel = 1;
        fresh.coin = 250;
        Velmo::Data::GameData::current = fresh;
    }
    army = BuildArmy(ctx, ShippedData(), BuildCatalogue(ctx, ShippedData()), flow);

    // The game camera at its default pose, as the player sees the grid between fights.
    camera = &support::AddGameCamera(scene, ShippedData().camera);
    army.playerController->cam = camera;
    army.playerController->maxDistance = camera->farClipPlane;
    engine::InputSystem::For(scene);
}

ArmyWorld::~ArmyWorld() {
    // A directory passed in by the test is kept, so another world can load it.
    if (ownsSaveDir)
        std::filesystem::remove_all(saveDir);
}

void ArmyWorld::SetUpArmy(const std::vector<std::string>& ids) {
    SetRecord(ids);
    channels.InitializeStateChannel.RaiseEvent();
    Frames(1);
}

engine::Vec2 ArmyWorld::Screen(engine::Vec3 world) const {
    const engine::Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

engine::Vec2 ArmyWorld::SlotScreen(int i) const {
    return Screen(slot(i).transform().position());
}

engine::ScriptedInput& ArmyWorld::input() {
    return *engine::InputSystem::For(scene).scripted();
}

// The path needs at least one point; a single point makes a tap. With two points and 4 steps the
// finger moves to 1/4, 2/4, 3/4 and 4/4 of the way, so the drag queues 1 + 4 + 1 = 6 input frames.
void ArmyWorld::Drag(std::vector<engine::Vec2> path, int steps) {
    engine::ScriptedInput& in = input();
    in.TouchBegan(0, path.front()).NextFrame();
    for (size_t leg = 1; leg < path.size(); ++leg)
        for (int k = 1; k <= steps; ++k)
            in.TouchMoved(0, glm::mix(path[leg - 1], path[leg], float(k) / float(steps))).NextFrame();
    in.TouchEnded(0).NextFrame();
    FlushInput();
}

void ArmyWorld::FlushInput() {
    while (input().pendingFrames() > 0)
        Frames(1);
    Frames(1);
}

void ArmyWorld::Frames(int n) {
    for (int i = 0; i < n; ++i)
        scene.Frame(1.f / 30.f);
}

std::string ArmyWorld::RecordId(int i) const {
    // A negative i becomes a huge size_t and is caught by the same range check as an index past
    // the end.
    const auto& slots = record().Slots;
    if (!slots || size_t(i) >= slots->size() || !(*slots)[size_t(i)] || !(*slots)[size_t(i)]->unitID)
        return {};
    return *(*slots)[size_t(i)]->unitID;
}

void ArmyWorld::SetRecord(const std::vector<std::string>& ids) {
    // Writes one entry per army slot: missing ids become empty strings and surplus ids are
    // dropped.
    Velmo::Data::SlotArray slots;
    for (size_t i = 0; i < army.slots.size(); ++i)
        slots.emplace_back(
            Velmo::Data::SlotData{army.slots[i]->IsActive, i < ids.size() ? ids[i] : std::string()});
    record().Slots = std::move(slots);
}

} // namespace armytest
