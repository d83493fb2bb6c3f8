#pragma once

// A small battlefield for combat tests: the real catalogue, unit and projectile templates,
// physics, pool, tweens and presentation, with recording bases instead of the army's, so a
// test places exactly the units it needs.
#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/scene/BuildArmy.h"
#include "app/scene/BuildCatalogue.h"
#include "app/scene/BuildCombat.h"
#include "app/scene/BuildGameFlow.h"
#include "app/scene/BuildPresentation.h"
#include "army/TeamBase.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "combat/Unit.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/fx/EffectBackend.h"
#include "engine/fx/Haptics.h"
#include "engine/pool/Templates.h"
#include "foundation/GameChannels.h"
#include "support/Frames.h"

#include <filesystem>
#include <string>
#include <vector>

namespace arena {

struct UnitParams {
    std::string id;
    UnitType kind = UnitType::Tank;
    Team side = Team::Player;
    int maxHealth = 100;
    int damage = 10;
    float attackRange = 2.5f;
    float moveSpeed = 1.f;
    // Fast enough that a turret faces its target within a frame or two.
    float rotateSpeed = 60.f;
    float attackMin = 0.5f;
    float attackMax = 0.5f;
    float flyMin = 1.2f;
    float flyMax = 1.2f;
    engine::Vec3 body{0.44f, 0.3f, 0.5f};
    FXType fx = FXType::Small;
};

// Player and enemy tanks and drones, projectiles both ways, the game's layers and field.
designer::DesignerData MakeData(std::vector<UnitParams> units);
std::vector<UnitParams> DefaultUnits();

// Records what the units report to their base, in order.
class RecordingBase : public TeamBase {
public:
    struct Event {
        Unit* unit;
        int damage; // -1: died
    };
    std::vector<Event> events;
    void UnitDead(Unit* unit) override;
    void UnitTakeDamage(Unit* unit, int damage) override;
    int DeathsOf(const Unit* unit) const;
};

struct ArenaOptions {
    std::uint64_t seed = 1;
    // The game-flow managers (GameManager, EconomyManager, SettingsManager) in a fresh data
    // directory; the game manager starts on the first frame.
    bool gameFlow = false;
};

class Arena {
public:
    static constexpr float kFrame = support::kFrame;

    explicit Arena(std::vector<UnitParams> units = DefaultUnits(), ArenaOptions options = {});
    ~Arena();

    // Channels outlive the scene, whose teardown unsubscribes.
    GameChannels channels;
    designer::DesignerData data;
    engine::Scene scene;
    GameContext ctx;
    UnitDatabase* database = nullptr;
    GameFlowObjects flow;
    PresentationObjects presentation;
    RecordingBase* playerBase = nullptr;
    RecordingBase* enemyBase = nullptr;
    engine::RecordingAudioBackend* sound = nullptr;
    engine::RecordingHapticsBackend* haptics = nullptr;
    engine::RecordingEffectBackend* effects = nullptr;
    std::filesystem::path dataDir;

    // A unit of the catalogue at `position`, facing its enemy (player +Z, enemy -Z), inert.
    template <class T = Unit> T* Spawn(const std::string& id, engine::Vec3 position) {
        Unit* pf = database->GetUnitReference(id);
        const bool enemy = data.FindUnit(id)->side == Team::Enemy;
        Unit* u = engine::Spawn<Unit>(pf, position, engine::math::Euler(0.f, enemy ? 180.f : 0.f, 0.f));
        RecordingBase* base = enemy ? enemyBase : playerBase;
        u->TeamBase = base;
        u->team = enemy ? Team::Enemy : Team::Player;
        base->UnitList.push_back(u);
        return dynamic_cast<T*>(u);
    }
    // A static box on a layer (scenery, a blocker).
    engine::GameObject& Box(const std::string& name, engine::Vec3 center, engine::Vec3 size, int layer);
    void Fight(bool on = true);
    void Frame() { scene.Frame(kFrame); }
    void Run(float seconds);
    // Runs frames until done() or the time is up; returns the game time spent.
    template <class F> float RunUntil(F&& done, float limit) {
        return support::RunUntil([this] { Frame(); }, done, limit);
    }
    int Layer(const char* name) const { return data.layers.Require(name); }
};

} // namespace arena
