#include "tools/GameStateJson.h"

#include "ads/sim/AdNetworkSimulator.h"
#include "app/GameScene.h"
#include "army/EnemyBase.h"
#include "army/EnemyController.h"
#include "army/PlayerBase.h"
#include "army/Slot.h"
#include "army/UnitDataSO.h"
#include "combat/Unit.h"
#include "engine/core/CharConv.h"
#include "engine/core/Transform.h"
#include "engine/net/Reachability.h"
#include "game/GameConstants.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "game/save/SaveJson.h"
#include "tools/UiProbe.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialManager.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using Velmo::Data::GameData;

// The economy counts coins in single precision: the record's double is shown as the
// shortest decimal that reads back as that float (1276, not 1276.0000610351563).
double ShownCoins(double coin) {
    const float f = float(coin);
    char text[32];
    const auto [end, ec] = engine::ToChars(text, text + sizeof text, f);
    if (!std::isfinite(f) || ec != std::errc())
        return coin;
    double shown = coin;
    engine::FromChars(text, end, shown);
    return shown;
}

// Positions to a tenth of a millimetre: stable text across platforms.
double Round(float v) {
    return std::round(double(v) * 10000.0) / 10000.0;
}

Json UnitsJson(const std::vector<Unit*>& units, bool fight) {
    Json list = Json::array();
    for (const Unit* u : units) {
        const engine::Vec3 p = u->transform().position();
        // A unit's health is set when its base enables it for the fight; before and after,
        // it stands at full strength (the battle bar's rule).
        list.push_back(Json{{"id", u->ID()},
                            {"level", u->Level()},
                            {"health", fight ? u->currentHealth : u->Data().MaxHealth},
                            {"x", Round(p.x)},
                            {"y", Round(p.y)},
                            {"z", Round(p.z)}});
    }
    return list;
}

} // namespace

std::string GameStateJson(const GameWorld& world, bool rewardedReady) {
    const GameData& record = *GameData::current;
    const PlayerBase& base = *world.army.playerBase;
    Json slots = Json::array();
    for (size_t i = 0; i < base.Slots.size(); ++i) {
        std::string id;
        if (record.Slots && i < record.Slots->size() && (*record.Slots)[i] && (*record.Slots)[i]->unitID)
            id = *(*record.Slots)[i]->unitID;
        slots.push_back(Json{{"index", i}, {"active", base.Slots[i]->IsActive}, {"unitID", id}});
    }
    const GameManager* game = GameManager::Instance();
    const GameState state = game ? game->GameState() : GameState::InitLevel;
    const bool fight = state == GameState::Fight;
    const EnemyBase* enemy = world.army.enemyController->currentBase.get();
    // The record's members that `state` shows, read through the record's table, with the
    // game state after the coins.
    Json json = Json::object();
    json["level"] = Json(save::GameFieldJson(record, "level"));
    json["coin"] = ShownCoins(record.coin);
    json["state"] = GameStateName(state);
    for (const char* name : {"TotalTank", "TotalDrone", "MaxUnLockedTankLevel", "MaxUnLockedDroneLevel"})
        json[name] = Json(save::GameFieldJson(record, name));
    json["slots"] = slots;
    json["player"] = UnitsJson(base.UnitList, fight);
    json["enemy"] = enemy ? UnitsJson(enemy->UnitList, fight) : Json::array();
    json["ui"] = UiJson(*world.scene);

    if (const TutorialManager* tutorial = world.tutorial.manager) {
        const Tutorial* step = tutorial->currentTutorial;
        json["tutorial"] =
            Json{{"index", tutorial->tutorialIndex()}, {"step", step ? Json(step->stepName) : Json(nullptr)}};
    }
    if (const ads::sim::AdNetworkSimulator* network = world.ads.network) {
        const auto showing = network->showing();
        json["ads"] =
            Json{{"rewardedReady", rewardedReady},
                 {"showing", showing ? Json(std::string(ads::sim::AdFormatName(*showing))) : Json(nullptr)},
                 {"online", engine::Network::IsReachable()}};
    }
    return json.dump();
}
