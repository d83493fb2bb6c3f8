/*
 * Sets up the small world the army tests run in and tears it down again. The constructor makes the
 * scene current, fills the context, provides a progress record either through the game-flow
 * managers or by hand, and builds the army last from the shared shipped data. The helpers then run
 * frames and read or replace the record's slots, while the channel log notes each raise for as
 * long as it lives.
 */
#include "ArmyWorld.h"

#include "app/scene/BuildGameFlow.h"
#include "engine/core/Paths.h"
#include "foundation/EventChannels.h"

#include <gtest/gtest.h>

namespace armytest {

const designer::DesignerData& ShippedData() {
    static const designer::DesignerData data = [] {
        auto r = designer::LoadDesignerData(designer::DefaultDataDir());
        if (!r.data)
            ADD_FAILURE() << r.error;
        return r.data ? std::move(*r.data) : designer::DesignerData{};
    }();
    return data;
}

UnitChannelLog::UnitChannelLog(UnitEventChannelSO& c) : channel(&c) {
    channel->Subscribe(this, &UnitChannelLog::On);
}

// Unsubscribing goes through the stored pointer, so the channel has to outlive the log.
UnitChannelLog::~UnitChannelLog() {
    channel->Unsubscribe(this, &UnitChannelLog::On);
}

void UnitChannelLog::On(Unit* unit) {
    units.push_back(unit);
    ids.push_back(unit ? unit->ID() : std::string());
    order.push_back(tag + ":" + ids.back());
}

ArmyWorld::ArmyWorld(bool withGameFlow) {
    scene.MakeCurrent();
    ctx.scene = &scene;
    ctx.channels = &channels;
    ctx.dataDir = designer::DefaultDataDir();
    // The list is static and would otherwise still hold entries from an earlier test in the same
    // process.
    UnitChannelLog::order.clear();
    if (withGameFlow) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        saveDir = std::filesystem::temp_directory_path() /
                  ("slotfront-army-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(saveDir);
        // The save path must point to the emptied directory before the managers are built.
        engine::Paths::SetPersistentDataPath(saveDir);
        BuildGameFlow(ctx);
    } else {
        Velmo::Data::GameData fresh;
        fresh.MaxUnLockedDroneLevel = 1;
        fresh.MaxUnLockedTankLevel = 1;
        fresh.coin = 250;
        // record() dereferences the current record, so one has to exist even without the managers.
        Velmo::Data::GameData::current = fresh;
    }
    army = BuildArmy(ctx, ShippedData());
}

ArmyWorld::~ArmyWorld() {
    if (!saveDir.empty())
        std::filesystem::remove_all(saveDir);
}

void ArmyWorld::Frames(int n) {
    for (int i = 0; i < n; ++i)
        scene.Frame(1.f / 30.f);
}

std::string ArmyWorld::RecordId(int i) const {
    const auto& slots = record().Slots;
    if (!slots || size_t(i) >= slots->size() || !(*slots)[size_t(i)] || !(*slots)[size_t(i)]->unitID)
        return {};
    return *(*slots)[size_t(i)]->unitID;
}

void ArmyWorld::SetRecord(const std::vector<std::string>& ids) {
    Velmo::Data::SlotArray slots;
    // Ids past the last slot are ignored, and slots past the last id get "".
    for (size_t i = 0; i < army.slots.size(); ++i)
        slots.emplace_back(
            Velmo::Data::SlotData{army.slots[i]->IsActive, i < ids.size() ? ids[i] : std::string()});
    record().Slots = std::move(slots);
}

} // namespace armytest
