/*
 * Stages a two-sided fight from hand-made designer data. MakeData turns a test's UnitParams into
 * the entries the catalogue is built from, and Arena feeds them through catalogue and presentation
 * into a scene with one recording base per side. Units report damage and deaths to those bases,
 * which keep them as events, while recording backends stand in for sound, haptics and effects.
 * Scene time advances only when a test steps frames.
 */
#include "support/CombatArena.h"

#include "app/scene/BuildGameFlow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace arena {

using Velmo::Data::GameData;

namespace {
// Layer indices, used as they are for names and collision pairs and shifted into bits for masks:
// kEnemyUnit 11 gives 1u << 11 = 2048. They must stay consecutive, because MakeData names them in
// a loop from kGround.
constexpr int kGround = 8, kSlot = 9, kPlayerUnit = 10, kEnemyUnit = 11, kPlayerFlag = 12, kEnemyFlag = 13;
}

std::vector<UnitParams> DefaultUnits() {
    std::vector<UnitParams> u;
    u.push_back({.id = "tank", .kind = UnitType::Tank, .side = Team::Player});
    u.push_back({.id = "drone", .kind = UnitType::Drone, .side = Team::Player, .body = {0.4f, 0.22f, 0.4f}});
    u.push_back({.id = "enemy_tank", .kind = UnitType::Tank, .side = Team::Enemy});
    u.push_back(
        {.id = "enemy_drone", .kind = UnitType::Drone, .side = Team::Enemy, .body = {0.4f, 0.22f, 0.4f}});
    return u;
}

// The shipped names of meshes, materials and sounds (tests count sounds by name).
const designer::VisualNames& ShippedVisuals() {
    // Loaded once per process; if that fails, the first caller's test reports it and later ones
    // get empty names.
    static const designer::VisualNames visuals = [] {
        auto r = designer::LoadDesignerData(designer::DefaultDataDir());
        if (!r)
            ADD_FAILURE() << r.ErrorText();
        return r ? r->visuals : designer::VisualNames{};
    }();
    return visuals;
}

designer::DesignerData MakeData(std::vector<UnitParams> units) {
    designer::DesignerData d;
    d.visuals = ShippedVisuals();
    const char* names[] = {"Ground", "Slot", "PlayerUnit", "EnemyUnit", "PlayerFlag", "EnemyFlag"};
    // The names must follow the order of the constants: i = 3 fills index 11, kEnemyUnit, with
    // EnemyUnit.
    for (int i = 0; i < 6; ++i)
        d.layers.names[size_t(kGround + i)] = names[i];
    d.layers.names[0] = "Default";
    d.layers.collisions = {{kGround, kPlayerUnit},   {kGround, kEnemyUnit},     {kPlayerUnit, kPlayerUnit},
                           {kEnemyUnit, kEnemyUnit}, {kPlayerUnit, kEnemyUnit}, {kEnemyFlag, kPlayerUnit},
                           {kPlayerFlag, kEnemyUnit}};
    // A shell's mask holds the opposing unit layer plus bit 0, the Default layer: 2048 | 1 = 2049
    // for the player's, 1024 | 1 = 1025 for the enemy's.
    d.projectiles.push_back({"p_shell", 14.f, 1.2f, (1u << kEnemyUnit) | 1u, FXType::Small});
    d.projectiles.push_back({"e_shell", 14.f, 1.2f, (1u << kPlayerUnit) | 1u, FXType::Small});
    for (const UnitParams& p : units) {
        designer::UnitEntry e;
        e.id = p.id;
        e.kind = p.kind;
        e.side = p.side;
        // Unlike the shell masks, this one leaves out the Default bit, so it names opposing units
        // alone.
        e.TargetLayer = 1u << (p.side == Team::Player ? kEnemyUnit : kPlayerUnit);
        // These ids must match the two projectiles pushed above.
        e.projectile = p.side == Team::Player ? "p_shell" : "e_shell";
        e.Data.UnitName = p.id;
        e.Data.Level = 1;
        e.Data.MaxHealth = p.maxHealth;
        e.Data.Damage = p.damage;
        e.Data.attackRange = p.attackRange;
        e.Data.moveSpeed = p.moveSpeed;
        e.Data.rotateSpeed = p.rotateSpeed;
        e.Data.attack = {p.attackMin, p.attackMax};
        e.Data.fxType = p.fx;
        e.bodySize = p.body;
        e.flyRange = {p.flyMin, p.flyMax};
        d.units.push_back(e);
    }
    d.teams[0] = {{0.1f, 0.f, 0.f, 1.f}, {1.f, 0.f, 0.f, 1.f}};
    d.teams[1] = {{0.f, 0.f, 0.1f, 1.f}, {0.f, 1.f, 0.f, 1.f}};
    // The flags mirror each other across z = 0, the enemy's on the +Z side that player units face
    // when spawned.
    d.field.flags[size_t(Team::Enemy)] = {{0.f, 0.f, 3.6f}, {5.6f, 1.6f, 1.4f}};
    d.field.flags[size_t(Team::Player)] = {{0.f, 0.f, -3.6f}, {5.6f, 1.6f, 1.4f}};
    return d;
}

void RecordingBase::UnitDead(Unit* unit) {
    // Recorded before the base class handles the death, so the event is in the list whatever that
    // call does to the unit. The -1 marks a death.
    events.push_back({unit, -1});
    TeamBase::UnitDead(unit);
}

void RecordingBase::UnitTakeDamage(Unit* unit, int damage) {
    // Only recorded, not passed on to TeamBase.
    events.push_back({unit, damage});
}

int RecordingBase::DeathsOf(const Unit* unit) const {
    // Only negative damage counts as a death, so a hit for 0 does not. Units are compared by
    // address, so an object used again for a new unit keeps its earlier deaths in the count.
    return int(std::count_if(events.begin(), events.end(),
                             [unit](const Event& e) { return e.unit == unit && e.damage < 0; }));
}

Arena::Arena(std::vector<UnitParams> units, ArenaOptions options) : data(MakeData(std::move(units))) {
    // Seeded before anything is built, so random draws during construction also repeat for the
    // same seed.
    engine::Random::Seed(options.seed);
    // Quiet: tests fire stand-alone projectiles that the pool only deactivates.
    engine::Log::SetEnabled(false);
    scene.MakeCurrent();
    // A record left by an earlier test in the process is kept; only a missing one is created.
    if (!GameData::current)
        GameData::current.emplace();
    ctx.scene = &scene;
    ctx.channels = &channels;
    if (options.gameFlow) {
        // mkdtemp writes the unique name into this buffer, so it must be a writable array.
        char dir[] = "/tmp/slotfront-combat-XXXXXX";
        dataDir = ::mkdtemp(dir);
        engine::Paths::SetPersistentDataPath(dataDir);
        // Drops the record ensured above, so the game flow starts without one and cannot pick up
        // progress from an earlier test.
        GameData::current.reset();
        flow = BuildGameFlow(ctx);
    }
    channels.VolumeStateChannel.RaiseEvent(true);
    channels.VibrationStateChannel.RaiseEvent(true);
    database = &BuildCatalogue(ctx, data);
    presentation = BuildPresentation(ctx, data.visuals, /*camera=*/nullptr, flow);
    sound = engine::AudioSystem::Of(scene)->backendAs<engine::RecordingAudioBackend>();
    haptics = engine::HapticsSystem::Of(scene)->backendAs<engine::RecordingHapticsBackend>();
    effects = engine::EffectSystem::Of(scene)->backendAs<engine::RecordingEffectBackend>();
    playerBase = &scene.CreateObject("PlayerBase").AddComponent<RecordingBase>();
    playerBase->team = Team::Player;
    enemyBase = &scene.CreateObject("EnemyBase").AddComponent<RecordingBase>();
}

Arena::~Arena() {
    // The data directory goes first; the game manager's last save would only fail.
    if (GameManager* gm = scene.FindObjectOfType<GameManager>(true))
        gm->canSave = false;
    if (!dataDir.empty()) {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test process.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
}

engine::GameObject& Arena::Box(const std::string& name, engine::Vec3 center, engine::Vec3 size, int layer) {
    engine::GameObject& o = scene.CreateObject(name);
    o.layer = layer;
    o.transform().SetPosition(center);
    o.AddComponent<engine::BoxCollider>(size);
    return o;
}

void Arena::Fight(bool on) {
    playerBase->Fight(on);
    enemyBase->Fight(on);
}

void Arena::Run(float seconds) {
    // Time passes through Frame, so each step is kFrame long.
    support::RunFor([this] { Frame(); }, seconds);
}

} // namespace arena
