#pragma once

// The game scene assembled as the game assembles it, staged for the heaviest fight the
// designer data holds: the stage with the most units against a full 24-slot army. Times the
// physics world's share of every step with two probes around it.
#include "app/GameContext.h"
#include "app/GameScene.h"
#include "app/GameSession.h"
#include "app/data/DesignerData.h"
#include "army/EnemyBase.h"
#include "army/EnemyController.h"
#include "army/PlayerBase.h"
#include "army/Slot.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace benchfight {

using Clock = std::chrono::steady_clock;

// This thread's CPU seconds: on a machine shared with other work, the wall clock also counts
// the time the thread waited for its core, CPU time does not.
inline double ThreadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Registered before and after the physics world: the stages between them are its work.
struct PhysicsClock {
    Clock::time_point mark{};
    double seconds = 0.0;
};
class ProbeBefore final : public engine::Subsystem {
public:
    explicit ProbeBefore(PhysicsClock& c) : m_clock(c) {}
    void OnSimulate(engine::Scene&, float) override { m_clock.mark = Clock::now(); }
    void OnContacts(engine::Scene&) override { m_clock.mark = Clock::now(); }

private:
    PhysicsClock& m_clock;
};
class ProbeAfter final : public engine::Subsystem {
public:
    explicit ProbeAfter(PhysicsClock& c) : m_clock(c) {}
    void OnSimulate(engine::Scene&, float) override { Add(); }
    void OnContacts(engine::Scene&) override { Add(); }

private:
    void Add() { m_clock.seconds += std::chrono::duration<double>(Clock::now() - m_clock.mark).count(); }
    PhysicsClock& m_clock;
};

// The player's army: every slot, the usable ones first, mid-level tanks and drones in turn.
inline std::vector<std::string> FullArmy() {
    std::vector<std::string> ids;
    for (int i = 0; i < 24; ++i)
        ids.push_back(i % 2 ? "drone_03" : "tank_03");
    return ids;
}

// A made-up battlefield of `perSide` units a side for the scale table: both grids 12 lanes
// wide and 0.6 deep per row, player rows from z = -0.9 backwards, enemy rows from z = 0.9
// forwards, level-3 tanks and drones in turn. Rows beyond the line where units stop stand
// and are fought where they stand.
inline void MakeScaleField(designer::DesignerData& data, int perSide) {
    constexpr int kLanes = 12;
    const auto x = [](int i) { return -3.3f + 0.6f * float(i % kLanes); };
    data.base.slots.clear();
    designer::Stage stage;
    stage.name = "Scale " + std::to_string(perSide);
    for (int i = 0; i < perSide; ++i) {
        const float row = 0.6f * float(i / kLanes);
        data.base.slots.push_back({engine::Vec3(x(i), 0.f, -0.9f - row), true});
        stage.units.push_back({i % 2 ? "enemy_drone_03" : "enemy_tank_03", x(i), 0.9f + row});
    }
    data.stages.push_back(std::move(stage));
}

// A 32-bit FNV-1a hash of every active object's local pose, bit for bit: two builds whose
// fights hash alike frame after frame simulate the same fight, to the last bit of every
// transform. Fits a benchmark counter (a double) exactly.
struct PoseDigest {
    std::uint32_t hash = 2166136261u;
    void Add(const void* data, size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ b[i]) * 16777619u;
    }
    void Add(const engine::Scene& scene) {
        scene.ForEachObject([&](const engine::GameObject& o) {
            if (!o.activeInHierarchy())
                return;
            const engine::Transform& t = o.transform();
            const engine::Vec3 p = t.localPosition();
            const engine::Quat r = t.localRotation();
            float f[7] = {p.x, p.y, p.z, r.w, r.x, r.y, r.z};
            Add(f, sizeof f);
        });
    }
};

class FightScene {
public:
    static constexpr float kFrame = 1.f / 30.f;

    // perSide 0: the shipped stage with the most units against a full 24-slot army. With an
    // offscreen `display` the session also has the picture and the game's renderer. Throws
    // when the game cannot start (the reason on standard error).
    explicit FightScene(int perSide = 0,
                        GameSessionOptions::Display display = GameSessionOptions::Display::None)
        : session(Start(perSide, display, physics)), world(session->world()) {
        engine::Scene& scene = *world.scene;
        scene.AddSubsystem<ProbeAfter>(physics);

        // The stage with the most units (the later one on a tie; the made-up one when there).
        for (size_t i = 0; i < world.data.stages.size(); ++i)
            if (world.data.stages[i].units.size() >= world.data.stages[size_t(stage)].units.size())
                stage = int(i);
        auto& record = *Velmo::Data::GameData::current;
        record.level = stage;
        Velmo::Data::SlotArray slots;
        const std::vector<std::string> army = FullArmy();
        // The made-up field fills every slot; the shipped one fills its 24 with the army.
        for (size_t i = 0; i < world.army.slots.size(); ++i)
            slots.emplace_back(Velmo::Data::SlotData{world.army.slots[i]->IsActive, army[i % army.size()]});
        record.Slots = std::move(slots);
        scene.Frame(kFrame); // the first set-up
    }
    ~FightScene() {
        if (GameManager* gm = GameManager::Instance())
            gm->canSave = false;
    }

    PlayerBase& player() { return *world.army.playerBase; }
    EnemyBase& enemy() { return *world.army.enemyController->currentBase.get(); }
    GameManager& game() { return *GameManager::Instance(); }
    bool fighting() { return game().GameState() == GameState::Fight; }

    void StartFight() { game().GameStateChange(GameState::Fight); }
    // The same armies again: back to set-up at the same stage.
    void Reset() {
        // The end of the last fight is announced 1.5 s after it.
        for (int i = 0; i < 60; ++i)
            world.scene->Frame(kFrame);
        Velmo::Data::GameData::current->level = stage;
        game().InitLevel();
        world.scene->Frame(kFrame);
    }

    int units() const { return int(world.army.slots.size() + world.data.stages[size_t(stage)].units.size()); }

    PhysicsClock physics;
    std::unique_ptr<GameSession> session;
    GameWorld& world;
    int stage = 0;

private:
    // The game's own set-up, with the physics probe first in the scene and the made-up field
    // (perSide > 0) in place of the shipped stages.
    static std::unique_ptr<GameSession> Start(int perSide, GameSessionOptions::Display display,
                                              PhysicsClock& physics) {
        Velmo::Data::GameData::current.reset();
        GameSessionOptions options;
        options.tempPrefix = "slotfront-bench-fight";
        options.seed = 7;
        options.display = display;
        if (perSide > 0)
            options.scene.adjustData = [perSide](designer::DesignerData& data) {
                MakeScaleField(data, perSide);
            };
        options.scene.addOutputs = [&physics](engine::Scene& scene) {
            scene.AddSubsystem<ProbeBefore>(physics);
        };
        std::unique_ptr<GameSession> session = GameSession::Start(std::move(options));
        if (!session)
            throw std::runtime_error("the game scene could not be built");
        return session;
    }
};

} // namespace benchfight
