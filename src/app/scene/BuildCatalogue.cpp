#include "app/scene/BuildCatalogue.h"

#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/scene/SceneParts.h"
#include "army/UnitDataSO.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "combat/Drone.h"
#include "combat/Healthbar2.h"
#include "combat/ProjectileBehaviour.h"
#include "combat/ProjectileDataSO.h"
#include "combat/Tank.h"
#include "combat/TeamFixedDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/Animation.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderer.h"
#include "foundation/GameChannels.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace {

using assembly::AddPrefab;
using assembly::AddRenderer;
using assembly::Child;
using assembly::InactiveObject;
using assembly::MakeTemplate;
using engine::GameObject;
using engine::Scene;
using engine::Vec3;

// Owns the catalogue's data assets and the prefabs of units and projectiles for as long as
// the scene lives.
class CatalogueStore : public assembly::AssetStore {
public:
    std::deque<UnitDataSO> unitData;
    std::deque<UnitIdentitySO> identities;
    std::deque<ProjectileDataSO> projectileData;
    std::array<TeamFixedDataSO, 2> teams;
};

// Half-width of a unit's random aim offset on each axis.
constexpr float kAimOffset = 0.1f;

// Projectiles in flight at once per type in a full fight, so that shooting never builds.
constexpr std::size_t kProjectileWarmUp = 24;

void ApplyLayers(Scene& scene, const designer::LayerTable& layers) {
    for (int i = 0; i < engine::kLayerCount; ++i)
        if (!layers.names[size_t(i)].empty())
            engine::LayerMask::SetLayerName(i, layers.names[size_t(i)]);
    // Among the game's own layers only the listed pairs collide; Default keeps the engine's
    // rule (everything), so objects of other areas on it behave as they always do.
    engine::PhysicsWorld& world = engine::PhysicsWorld::For(scene);
    for (int a = 1; a < engine::kLayerCount; ++a) {
        for (int b = a; b < engine::kLayerCount; ++b) {
            if (layers.names[size_t(a)].empty() || layers.names[size_t(b)].empty())
                continue;
            bool listed = false;
            for (const auto& [x, y] : layers.collisions)
                listed = listed || (x == a && y == b) || (x == b && y == a);
            world.IgnoreLayerCollision(a, b, !listed);
        }
    }
}

struct UnitBuild {
    designer::UnitEntry entry;
    designer::UnitVisuals visuals;
    const UnitIdentitySO* identity = nullptr;
    designer::MeshMaterial healthbar;
    const TeamFixedDataSO* colors = nullptr;
    int layer = 0;
    std::uint32_t ownMask = 0;
};

Tank& AddTank(Scene& scene, GameObject& root, GameObject& turret, Vec3 size) {
    Tank& t = root.AddComponent<Tank>();
    t.tankTurret = &turret.transform();
    for (float side : {-1.f, 1.f}) {
        GameObject& dust = Child(scene, root, "Dust", {side * 0.3f * size.x, 0.f, -0.5f * size.z});
        dust.AddComponent<engine::ParticleEffect>().loop = true;
        t.Dusts.push_back(&dust.transform());
    }
    // The turret pitches too: a level line of fire would pass under every drone.
    t.aimingIgnoreY = false;
    return t;
}

Drone& AddDrone(Scene& scene, GameObject& body, GameObject& root, engine::ParticleEffect& muzzle,
                const designer::UnitEntry& e, const designer::UnitVisuals& v) {
    const Vec3 size = e.bodySize;
    Drone& d = root.AddComponent<Drone>();
    d.droneGFX = &body.transform();
    d.muzzleFlash = &muzzle;
    d.flyRange.MinValue = e.flyRange.MinValue;
    d.flyRange.MaxValue = e.flyRange.MaxValue;
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) {
            GameObject& rotor = Child(scene, body, "Rotor", {x * size.x, 0.5f * size.y, z * size.z});
            AddRenderer(rotor, v.rotorMesh, v.material);
            d.Rotors.push_back(&rotor.transform());
        }
    return d;
}

// One unit, inactive, behaviour disabled: the template and every pooled instance come from
// here. Body on the side's unit layer; turret (tank) or body (drone) turns to aim, the
// muzzle sits at its front.
GameObject& BuildUnitObject(Scene& scene, const UnitBuild& b) {
    const designer::UnitEntry& e = b.entry;
    const designer::UnitVisuals& v = b.visuals;
    const bool tank = e.kind == UnitType::Tank;
    const Vec3 size = e.bodySize;

    GameObject& root = InactiveObject(scene, e.id);
    root.layer = b.layer;
    auto& rb = root.AddComponent<engine::Rigidbody>();
    // Driven by velocity every step; nothing should topple it, and tanks keep to the ground.
    rb.SetUseGravity(false);
    rb.SetConstraints(tank ? engine::RigidbodyConstraints::FreezeRotation |
                                 engine::RigidbodyConstraints::FreezePositionY
                           : engine::RigidbodyConstraints::FreezeRotation);
    auto& col = root.AddComponent<engine::BoxCollider>(size, Vec3(0.f, 0.5f * size.y, 0.f));
    auto& anim = root.AddComponent<engine::Animation>();
    anim.clip = tank ? v.tankAnimation : v.droneAnimation;
    anim.loop = !tank;
    AddRenderer(root, e.id + v.hullMeshSuffix, v.material);

    // The muzzle sits within the height of the other side's hulls, or its line of fire would
    // pass over them.
    GameObject& gfx = Child(scene, root, tank ? "Turret" : "Body", {0.f, 0.5f * size.y, 0.f});
    AddRenderer(gfx, e.id + (tank ? v.turretMeshSuffix : v.bodyMeshSuffix), v.material);
    GameObject& fire = Child(scene, gfx, "FirePoint", {0.f, 0.05f, 0.5f * size.z + 0.1f});
    auto& muzzle = fire.AddComponent<engine::ParticleEffect>();
    muzzle.duration = 0.1f;
    GameObject& target = Child(scene, root, "TargetPoint", {0.f, 0.5f * size.y, 0.f});

    GameObject& bar = Child(scene, root, "Healthbar", {0.f, size.y + 0.4f, 0.f});
    auto& hb = bar.AddComponent<Healthbar2>();
    hb._renderer = &AddRenderer(bar, b.healthbar.mesh, b.healthbar.material);
    hb.unitColors = b.colors;
    hb.target = &root.transform();

    Unit* unit = tank ? static_cast<Unit*>(&AddTank(scene, root, gfx, size))
                      : &AddDrone(scene, gfx, root, muzzle, e, v);
    // Spawned units stand inert until their base starts the fight, their bars hidden: the bar
    // leaves its unit at creation and would show its first second over a unit just bought or
    // merged.
    unit->SetEnabled(false);
    hb.Disable();
    unit->Identity = b.identity;
    unit->rb = &rb;
    unit->col = &col;
    unit->anim = &anim;
    unit->targetPoint = &target.transform();
    unit->healthbar = &hb;
    unit->firePoint = &fire.transform();
    unit->vfxMuzzle = &muzzle;
    unit->unitGFX = &gfx.transform();
    unit->teamLayer = b.ownMask;
    // The random aim offset stays within half the lowest body (a drone's 0.22): every aim
    // point then lies inside the target, so the line of fire misses it only when something
    // else stands in the way. A wider offset aims past small targets, and a unit that does
    // not see its target on the line holds its fire.
    unit->devitiaonRandomizer = kAimOffset;
    return root;
}

GameObject& BuildProjectileObject(Scene& scene, const designer::ProjectileEntry& p, const std::string& mesh,
                                  const ProjectileDataSO* data) {
    GameObject& root = InactiveObject(scene, p.id);
    AddRenderer(root, mesh, p.id);
    auto& pb = root.AddComponent<ProjectileBehaviour>();
    pb.data = data;
    pb.sparkSize = p.sparkSize;
    return root;
}

// Projectile types and their templates.
std::vector<ProjectileBehaviour*> BuildProjectileTypes(Scene& scene, const designer::DesignerData& data,
                                                       CatalogueStore& store, engine::Transform& templates) {
    std::vector<ProjectileBehaviour*> projectileTemplates;
    for (const designer::ProjectileEntry& p : data.projectiles) {
        ProjectileDataSO& asset = store.projectileData.emplace_back();
        asset.description = p.id;
        asset.movementSpeed = p.movementSpeed;
        asset.autoRemoveCountdown = p.autoRemoveCountdown;
        asset.layerMask = p.layerMask;
        const engine::Prefab& prefab = AddPrefab(
            store, p.id, [p, mesh = data.visuals.projectileMesh, asset = &asset](Scene& s) -> GameObject& {
                return BuildProjectileObject(s, p, mesh, asset);
            });
        projectileTemplates.push_back(
            &MakeTemplate<ProjectileBehaviour>(scene, prefab, templates, kProjectileWarmUp));
    }
    return projectileTemplates;
}

// Stats and identities first: templates point at their identity and identities at the
// templates (their own and the next level's).
void BuildIdentities(const designer::DesignerData& data,
                     const std::vector<ProjectileBehaviour*>& projectileTemplates, CatalogueStore& store) {
    for (const designer::UnitEntry& e : data.units) {
        UnitDataSO& stats = store.unitData.emplace_back();
        stats.description = e.id;
        stats.UnitName = e.Data.UnitName;
        stats.Level = e.Data.Level;
        stats.MaxHealth = e.Data.MaxHealth;
        stats.Damage = e.Data.Damage;
        stats.attackRange = e.Data.attackRange;
        stats.moveSpeed = e.Data.moveSpeed;
        stats.rotateSpeed = e.Data.rotateSpeed;
        stats.attack.MinValue = e.Data.attack.MinValue;
        stats.attack.MaxValue = e.Data.attack.MaxValue;
        stats.FXType = e.Data.fxType;
        UnitIdentitySO& id = store.identities.emplace_back();
        id.description = e.Data.UnitName;
        id.id = e.id;
        id.Icon = e.Icon;
        id.TargetLayer = e.TargetLayer;
        id.Data = &stats;
        for (size_t i = 0; i < data.projectiles.size(); ++i)
            if (data.projectiles[i].id == e.projectile)
                id.projectile = projectileTemplates[i];
    }
}

void BuildUnitTemplates(Scene& scene, const designer::DesignerData& data, CatalogueStore& store,
                        engine::Transform& templates) {
    const int playerLayer = data.layers.Require("PlayerUnit");
    const int enemyLayer = data.layers.Require("EnemyUnit");
    for (size_t i = 0; i < data.units.size(); ++i) {
        const designer::UnitEntry& e = data.units[i];
        UnitBuild b;
        b.entry = e;
        b.visuals = data.visuals.unit;
        b.healthbar = data.visuals.healthbar;
        b.identity = &store.identities[i];
        b.colors = &store.teams[size_t(e.side)];
        b.layer = e.side == Team::Player ? playerLayer : enemyLayer;
        b.ownMask = 1u << b.layer;
        const engine::Prefab& prefab =
            AddPrefab(store, e.id, [b](Scene& s) -> GameObject& { return BuildUnitObject(s, b); });
        store.identities[i].UnitPf = &MakeTemplate<Unit>(scene, prefab, templates, /*warm=*/0);
    }
    for (size_t i = 0; i < data.units.size(); ++i)
        if (const std::string& next = data.units[i].NextUnit; !next.empty())
            for (size_t j = 0; j < data.units.size(); ++j)
                if (data.units[j].id == next)
                    store.identities[i].NextUnitPf = store.identities[j].UnitPf;
}

} // namespace

UnitDatabase& BuildCatalogue(GameContext& ctx, const designer::DesignerData& data) {
    Scene& scene = *ctx.scene;
    ApplyLayers(scene, data.layers);
    if (!engine::ObjectPool::Of(scene))
        scene.AddSubsystem<engine::ObjectPool>(scene);
    CatalogueStore& store = scene.CreateObject("ArmyAssets").AddComponent<CatalogueStore>();
    engine::Transform& templates = InactiveObject(scene, "Templates").transform();

    for (Team team : {Team::Enemy, Team::Player}) {
        TeamFixedDataSO& colors = store.teams[size_t(team)];
        colors.BackgroundColor = data.Colors(team).BackgroundColor;
        colors.HealthbarColor = data.Colors(team).HealthbarColor;
    }

    const std::vector<ProjectileBehaviour*> projectileTemplates =
        BuildProjectileTypes(scene, data, store, templates);
    BuildIdentities(data, projectileTemplates, store);
    BuildUnitTemplates(scene, data, store, templates);

    GameObject& object = InactiveObject(scene, "UnitDatabase");
    UnitDatabase& database = object.AddComponent<UnitDatabase>();
    for (const UnitIdentitySO& id : store.identities)
        database.units.push_back(&id);
    database.UnitUnLockedChannel = &ctx.channels->UnitUnLockedChannel;
    object.SetActive(true);
    return database;
}
