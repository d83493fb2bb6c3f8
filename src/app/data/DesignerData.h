#pragma once

// The designers' content, as read from data/*.json and checked at start-up. Plain values:
// the scene builders turn them into components and data assets.
#include "app/data/Result.h"
#include "app/data/UiLayout.h"
#include "army/UnitType.h"
#include "engine/core/MathUtil.h"
#include "foundation/FXType.h"
#include "foundation/Team.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace designer {

// layers.json: named physics layers and which pairs collide.
struct LayerTable {
    std::array<std::string, 32> names; // empty: unused
    std::vector<std::pair<int, int>> collisions;

    int IndexOf(std::string_view name) const; // -1 when unknown
    int Require(std::string_view name) const; // throws std::out_of_range when unknown
    std::uint32_t Mask(std::string_view name) const { return 1u << Require(name); }
};

struct Range {
    float MinValue = 0.f;
    float MaxValue = 0.f;
};

// projectiles.json
struct ProjectileEntry {
    std::string id;
    float movementSpeed = 0.f;
    float autoRemoveCountdown = 0.f;
    std::uint32_t layerMask = 0;
    FXType sparkSize = FXType::Small;
};

// units.json: one catalogue entry, its stats and the shape of its template.
struct UnitStats {
    std::string UnitName;
    int Level = 0;
    int MaxHealth = 100;
    int Damage = 10;
    float attackRange = 2.f;
    float moveSpeed = 1.f;
    float rotateSpeed = 2.f;
    Range attack;
    FXType fxType = FXType::Small;
};

struct UnitEntry {
    std::string id;
    UnitType kind = UnitType::Tank;
    Team side = Team::Player;
    std::string Icon;
    std::uint32_t TargetLayer = 0;
    std::string projectile;
    std::string NextUnit; // empty: top level, cannot merge
    UnitStats Data;
    engine::Vec3 bodySize{0.5f};
    Range flyRange; // drones only
};

// teams.json (indexed by Team)
struct TeamColors {
    engine::Vec4 BackgroundColor{0.f};
    engine::Vec4 HealthbarColor{0.f};
};

// base.json: the player's slot grid, in slot index order.
struct SlotEntry {
    engine::Vec3 position{0.f};
    bool IsActive = false;
};
struct BaseLayout {
    engine::Vec3 slotSize{0.7f, 0.05f, 0.6f};
    std::vector<SlotEntry> slots;
};

// field.json
struct FlagEntry {
    engine::Vec3 position{0.f};
    engine::Vec3 triggerSize{1.f};
};
struct FieldLayout {
    engine::Vec3 groundSize{8.f, 0.2f, 10.f};
    std::array<FlagEntry, 2> flags; // indexed by Team
    engine::Vec3 enemyControllerPosition{0.f};
    engine::Vec3 enemyAreaCenter{0.f};
    engine::Vec3 enemyAreaSize{1.f};
    engine::Vec4 enemyAreaColor{1.f};
};

// camera.json
struct CameraPose {
    engine::Vec3 position{0.f};
    engine::Vec3 rotation{0.f}; // Euler degrees
};
struct CameraSetup {
    engine::Vec3 pivot{0.f};
    CameraPose defaultPose;
    CameraPose fightPose;
    float defaultFov = 60.f;
    float fightFov = 45.f;
    float nearClip = 0.1f;
    float farClip = 100.f;
    int screenWidth = 720;
    int screenHeight = 1280;
};

// stages.json
struct StageUnit {
    std::string unitID;
    float PositionX = 0.f;
    float PositionZ = 0.f;
};
struct Stage {
    std::string name;
    std::vector<StageUnit> units;
};

// visuals.json: the names of meshes, materials, animation clips and sounds that the scene
// gives its objects; the renderer and the audio back end look them up by these names.
struct MeshMaterial {
    std::string mesh;
    std::string material;
};
struct UnitVisuals {
    std::string material;
    // A unit's part meshes are its catalogue id followed by these.
    std::string hullMeshSuffix;
    std::string turretMeshSuffix; // tanks
    std::string bodyMeshSuffix;   // drones
    std::string rotorMesh;
    std::string tankAnimation;
    std::string droneAnimation;
};
struct SoundNames {
    // A sound's file is folder + name + extension.
    std::string folder;
    std::string extension;
    std::array<std::string, 2> explosion; // indexed by FXType
    std::array<std::string, 2> shoot;     // indexed by FXType
    std::string click;
    std::string engineGas;
    std::string droneGas;
    std::string fail;
    std::string success;
};
// The effect objects' names; models.json keys the particle looks by them.
struct EffectNames {
    std::string circle;
    std::array<std::string, 2> spark;     // indexed by FXType
    std::array<std::string, 2> explosion; // indexed by FXType
    std::string confetti;
};
// Meshes the renderer puts under the scene: the flags' poles and the bases' ground plates.
struct SceneryNames {
    std::string flagPole;
    std::string basePlate;
};
struct VisualNames {
    UnitVisuals unit;
    MeshMaterial healthbar;
    std::string projectileMesh; // the material is the projectile's id
    MeshMaterial ground;
    MeshMaterial slotTile;
    MeshMaterial slotHighlight;
    MeshMaterial enemyArea;
    MeshMaterial attackCircle;
    std::array<std::string, 2> flagCloth; // indexed by Team
    SoundNames sounds;
    EffectNames effects;
    SceneryNames scenery;
};

struct DesignerData {
    LayerTable layers;
    std::vector<ProjectileEntry> projectiles;
    std::vector<UnitEntry> units;
    std::array<TeamColors, 2> teams; // indexed by Team
    BaseLayout base;
    FieldLayout field;
    CameraSetup camera;
    std::vector<Stage> stages;
    VisualNames visuals;
    UiLayout ui;

    const UnitEntry* FindUnit(std::string_view id) const;
    const ProjectileEntry* FindProjectile(std::string_view id) const;
    const TeamColors& Colors(Team team) const { return teams[size_t(team)]; }
    const FlagEntry& Flag(Team team) const { return field.flags[size_t(team)]; }
};

// Reads one designer file whole, with the size cap every designer file has (4 MiB); the
// error is "<path>: cannot be read[ (why)]".
Result<std::string> ReadDataFile(const std::filesystem::path& path);

// Reads every file of `dir`: the data, or one error naming the file and the field, e.g.
// "data/units.json: units[3].Data.MaxHealth: must be at least 1". The file names in
// messages are `dir` joined with the file.
Result<DesignerData> LoadDesignerData(const std::filesystem::path& dir);

// The designer data folder FindDataDirectory settles on (see DataDirectory.h).
std::filesystem::path DefaultDataDir();

} // namespace designer
