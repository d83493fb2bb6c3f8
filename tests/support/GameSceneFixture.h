#pragma once

// The whole game scene built as the game builds it, from the shipped designer data, in a
// fresh data directory; the first frame runs the first level set-up.
#include "app/GameScene.h"
#include "army/EnemyBase.h"
#include "army/EnemyController.h"
#include "army/PlayerBase.h"
#include "army/Slot.h"
#include "combat/Unit.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/net/Reachability.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "support/Frames.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace scenetest {

class GameSceneFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = support::kFrame;
    std::filesystem::path dir;
    // The tutorial's store, prefs.json in `dir` (made by WithTutorial); declared before the
    // world, which it outlives.
    std::unique_ptr<engine::PreferenceStore> prefs;
    std::unique_ptr<GameWorld> world;

    void SetUp() override {
        engine::Log::SetEnabled(false);
        engine::Random::Seed(11);
        char tmpl[] = "/tmp/slotfront-scene-XXXXXX";
        dir = ::mkdtemp(tmpl);
        engine::Paths::SetPersistentDataPath(dir);
        Velmo::Data::GameData::current.reset();
        // A test may take the device offline; every scene starts, and leaves, online.
        engine::Network::SetReachable(true);
    }
    void TearDown() override {
        if (world)
            if (GameManager* gm = GameManager::Instance())
                gm->canSave = false;
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        engine::Network::SetReachable(true);
    }
    // The tutorial on, keeping its step in a fresh store read from `dir` (what a new run reads).
    GameSceneOptions WithTutorial() {
        prefs = std::make_unique<engine::PreferenceStore>(dir / "prefs.json");
        GameSceneOptions options;
        options.tutorial = true;
        options.preferences = prefs.get();
        return options;
    }
    // Builds the scene as `options` say; no frame has run yet.
    void BuildWith(const GameSceneOptions& options) {
        GameSceneResult built = BuildGameScene(options);
        ASSERT_TRUE(built.world) << built.error;
        world = std::move(built.world);
    }
    // Builds the scene and runs the first frame; `army` lists the unit ids of the player's
    // slots (index = slot).
    void Build(const std::vector<std::string>& army = {}, int level = 0) {
        BuildWith({});
        if (!world)
            return;
        auto& record = *Velmo::Data::GameData::current;
        record.level = level;
        if (!army.empty()) {
            Velmo::Data::SlotArray slots;
            for (size_t i = 0; i < world->army.slots.size(); ++i)
                slots.emplace_back(Velmo::Data::SlotData{world->army.slots[i]->IsActive,
                                                         i < army.size() ? army[i] : std::string()});
            record.Slots = std::move(slots);
        }
        Frame();
    }
    // What the Fight button does: both bases' units come alive.
    void StartFight() { game().GameStateChange(GameState::Fight); }
    engine::Scene& scene() { return *world->scene; }
    GameManager& game() { return *GameManager::Instance(); }
    PlayerBase& player() { return *world->army.playerBase; }
    EnemyBase& enemy() { return *world->army.enemyController->currentBase.get(); }
    void Frame() { world->scene->Frame(kFrame); }
    void Run(float seconds) {
        support::RunFor([this] { Frame(); }, seconds);
    }
    template <class F> float RunUntil(F&& done, float limit) {
        return support::RunUntil([this] { Frame(); }, done, limit);
    }
    double coins() const { return Velmo::Data::GameData::current->coin; }
};

} // namespace scenetest
