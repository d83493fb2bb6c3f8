#include "app/scene/BuildArmy.h"

#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "army/AttackCircle.h"
#include "army/EnemyArea.h"
#include "army/EnemyBase.h"
#include "army/EnemyController.h"
#include "army/PlayerBase.h"
#include "army/PlayerController.h"
#include "army/Slot.h"
#include "army/TouchController.h"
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
#include "engine/pool/Prefab.h"
#include "engine/pool/Templates.h"
#include "engine/render/Renderer.h"
#include "foundation/GameChannels.h"
#include "game/EconomyManager.h"
#include "game/GameManager.h"

#include <array>
#include <deque>
#include <memory>
#include <string>

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vec3;

// Owns the army's data assets and the prefabs of its pooled objects for as long as the
// scene lives (the pool keys instances by prefab address, so prefabs never move).
class ArmyAssetStore : public engine::Component {
public:
    std::deque<UnitDataSO> unitData;
    std::deque<UnitIdentitySO> identities;
    std::deque<ProjectileDataSO> projectileData;
    std::array<TeamFixedDataSO, 2> teams;
    std::deque<engine::Prefab> prefabs;
};

// Half-width of a unit's random aim offset on each axis.
constexpr float kAimOffset = 0.1f;

// Projectiles in flight at once per type in a full fight, so that shooting never builds.
constexpr std::size_t kProjectileWarmUp = 24;

GameObject& InactiveObject(Scene& scene, std::string name, engine::Transform* parent = nullptr) {
    GameObject& o = scene.CreateObject(std::move(name), parent);
    o.SetActive(false);
    return o;
}

GameObject& Child(Scene& scene, GameObject& parent, std::string name, Vec3 localPosition) {
    GameObject& o = scene.CreateObject(std::move(name), &parent.transform());
    o.layer = parent.layer;
    o.transform().SetLocalPosition(localPosition);
    return o;
}

engine::Renderer& AddRenderer(GameObject& o, std::string mesh, std::string material) {
    auto& r = o.AddComponent<engine::Renderer>();
    r.mesh = std::move(mesh);
    r.material = std::move(material);
    return r;
}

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
    const UnitIdentitySO* identity = nullptr;
    const TeamFixedDataSO* colors = nullptr;
    int layer = 0;
    std::uint32_t ownMask = 0;
};

// One unit, inactive, behaviour disabled: the template and every pooled instance come from
// here. Body on the side's unit layer; turret (tank) or body (drone) turns to aim, the
// muzzle sits at its front.
GameObject& BuildUnitObject(Scene& scene, const UnitBuild& b) {
    const designer::UnitEntry& e = b.entry;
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
    anim.clip = tank ? "recoil" : "rotors";
    anim.loop = !tank;
    AddRenderer(root, e.id + "_hull", "unit");

    // The muzzle sits within the height of the other side's hulls, or its line of fire would
    // pass over them.
    GameObject& gfx = Child(scene, root, tank ? "Turret" : "Body", {0.f, 0.5f * size.y, 0.f});
    AddRenderer(gfx, e.id + (tank ? "_turret" : "_body"), "unit");
    GameObject& fire = Child(scene, gfx, "FirePoint", {0.f, 0.05f, 0.5f * size.z + 0.1f});
    auto& muzzle = fire.AddComponent<engine::ParticleEffect>();
    muzzle.duration = 0.1f;
    GameObject& target = Child(scene, root, "TargetPoint", {0.f, 0.5f * size.y, 0.f});

    GameObject& bar = Child(scene, root, "Healthbar", {0.f, size.y + 0.4f, 0.f});
    auto& hb = bar.AddComponent<Healthbar2>();
    hb._renderer = &AddRenderer(bar, "quad", "healthbar");
    hb.unitColors = b.colors;
    hb.target = &root.transform();

    Unit* unit = nullptr;
    if (tank) {
        Tank& t = root.AddComponent<Tank>();
        t.tankTurret = &gfx.transform();
        for (float side : {-1.f, 1.f}) {
            GameObject& dust = Child(scene, root, "Dust", {side * 0.3f * size.x, 0.f, -0.5f * size.z});
            dust.AddComponent<engine::ParticleEffect>().loop = true;
            t.Dusts.push_back(&dust.transform());
        }
        // The turret pitches too: a level line of fire would pass under every drone.
        t.aimingIgnoreY = false;
        unit = &t;
    } else {
        Drone& d = root.AddComponent<Drone>();
        d.droneGFX = &gfx.transform();
        d.muzzleFlash = &muzzle;
        d.flyRange.MinValue = e.flyRange.MinValue;
        d.flyRange.MaxValue = e.flyRange.MaxValue;
        for (float x : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) {
                GameObject& rotor = Child(scene, gfx, "Rotor", {x * size.x, 0.5f * size.y, z * size.z});
                AddRenderer(rotor, "rotor", "unit");
                d.Rotors.push_back(&rotor.transform());
            }
        unit = &d;
    }
    // Spawned units stand inert until their base starts the fight.
    unit->SetEnabled(false);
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

GameObject& BuildProjectileObject(Scene& scene, const designer::ProjectileEntry& p,
                                  const ProjectileDataSO* data) {
    GameObject& root = InactiveObject(scene, p.id);
    AddRenderer(root, "projectile", p.id);
    auto& pb = root.AddComponent<ProjectileBehaviour>();
    pb.data = data;
    pb.sparkSize = p.sparkSize;
    return root;
}

ArmyAssetStore& Store(Scene& scene) {
    if (auto* store = scene.FindObjectOfType<ArmyAssetStore>(true))
        return *store;
    return scene.CreateObject("ArmyAssets").AddComponent<ArmyAssetStore>();
}

} // namespace

UnitDatabase& BuildCatalogue(GameContext& ctx, const designer::DesignerData& data) {
    Scene& scene = *ctx.scene;
    ApplyLayers(scene, data.layers);
    engine::ObjectPool* pool = engine::ObjectPool::Of(scene);
    if (!pool)
        pool = &scene.AddSubsystem<engine::ObjectPool>(scene);
    ArmyAssetStore& store = Store(scene);
    GameObject& templates = InactiveObject(scene, "Templates");

    for (Team team : {Team::Enemy, Team::Player}) {
        TeamFixedDataSO& colors = store.teams[size_t(team)];
        colors.BackgroundColor = data.Colors(team).BackgroundColor;
        colors.HealthbarColor = data.Colors(team).HealthbarColor;
    }

    // Projectile types and their templates.
    std::vector<const ProjectileBehaviour*> projectileTemplates;
    for (const designer::ProjectileEntry& p : data.projectiles) {
        ProjectileDataSO& asset = store.projectileData.emplace_back();
        asset.description = p.id;
        asset.movementSpeed = p.movementSpeed;
        asset.autoRemoveCountdown = p.autoRemoveCountdown;
        asset.layerMask = p.layerMask;
        engine::Prefab& prefab = store.prefabs.emplace_back();
        prefab.name = p.id;
        prefab.build = [p, asset = &asset](Scene& s) -> GameObject& {
            return BuildProjectileObject(s, p, asset);
        };
        GameObject& t = BuildProjectileObject(scene, p, &asset);
        t.transform().SetParent(&templates.transform(), false);
        auto* component = t.GetComponent<ProjectileBehaviour>();
        engine::RegisterTemplate(*component, &prefab);
        pool->WarmUp(prefab, kProjectileWarmUp);
        projectileTemplates.push_back(component);
    }

    // Stats and identities first: templates point at their identity and identities at the
    // templates (their own and the next level's).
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
                id.projectile = const_cast<ProjectileBehaviour*>(projectileTemplates[i]);
    }
    const int playerLayer = data.layers.Require("PlayerUnit");
    const int enemyLayer = data.layers.Require("EnemyUnit");
    for (size_t i = 0; i < data.units.size(); ++i) {
        const designer::UnitEntry& e = data.units[i];
        UnitBuild b;
        b.entry = e;
        b.identity = &store.identities[i];
        b.colors = &store.teams[size_t(e.side)];
        b.layer = e.side == Team::Player ? playerLayer : enemyLayer;
        b.ownMask = 1u << b.layer;
        engine::Prefab& prefab = store.prefabs.emplace_back();
        prefab.name = e.id;
        prefab.build = [b](Scene& s) -> GameObject& { return BuildUnitObject(s, b); };
        GameObject& t = BuildUnitObject(scene, b);
        t.transform().SetParent(&templates.transform(), false);
        Unit* component = t.GetComponent<Unit>();
        engine::RegisterTemplate(*component, &prefab);
        store.identities[i].UnitPf = component;
    }
    for (size_t i = 0; i < data.units.size(); ++i)
        if (const std::string& next = data.units[i].NextUnit; !next.empty())
            for (size_t j = 0; j < data.units.size(); ++j)
                if (data.units[j].id == next)
                    store.identities[i].NextUnitPf = store.identities[j].UnitPf;

    GameObject& object = InactiveObject(scene, "UnitDatabase");
    UnitDatabase& database = object.AddComponent<UnitDatabase>();
    for (const UnitIdentitySO& id : store.identities)
        database.units.push_back(&id);
    database.UnitUnLockedChannel = &ctx.channels->UnitUnLockedChannel;
    object.SetActive(true);
    return database;
}

ArmyObjects BuildArmy(GameContext& ctx, const designer::DesignerData& data) {
    Scene& scene = *ctx.scene;
    GameChannels& ch = *ctx.channels;
    ArmyObjects out;
    out.database = &BuildCatalogue(ctx, data);

    // The ground under everything: touch rays land on it between the slots.
    const int groundLayer = data.layers.Require("Ground");
    const int slotLayer = data.layers.Require("Slot");
    // Inactive slots sit on a layer that neither the drop ray nor the drag ray looks at, so
    // no unit can be dragged onto one (buying skips them by their flag).
    const int inactiveSlotLayer = data.layers.Require("InactiveSlot");
    GameObject& ground = scene.CreateObject("Ground");
    ground.layer = groundLayer;
    const Vec3 gs = data.field.groundSize;
    ground.AddComponent<engine::BoxCollider>(gs, Vec3(0.f, -0.5f * gs.y, 0.f));
    AddRenderer(ground, "ground", "ground");
    out.ground = &ground;

    // The slot grid, in index order.
    GameObject& grid = scene.CreateObject("Slots");
    const Vec3 ss = data.base.slotSize;
    for (size_t i = 0; i < data.base.slots.size(); ++i) {
        const designer::SlotEntry& entry = data.base.slots[i];
        GameObject& o = InactiveObject(scene, "Slot " + std::to_string(i), &grid.transform());
        o.layer = entry.IsActive ? slotLayer : inactiveSlotLayer;
        o.transform().SetPosition(entry.position);
        o.AddComponent<engine::BoxCollider>(ss, Vec3(0.f, 0.5f * ss.y, 0.f));
        GameObject& tile = Child(scene, o, "Tile", {0.f, 0.f, 0.f});
        engine::Renderer& tileRenderer = AddRenderer(tile, "slot", "slot");
        GameObject& highlight = Child(scene, o, "Highlight", {0.f, ss.y + 0.005f, 0.f});
        engine::Renderer& highlightRenderer = AddRenderer(highlight, "slot_highlight", "highlight");
        highlightRenderer.SetEnabled(false);
        Slot& slot = o.AddComponent<Slot>();
        slot.IsActive = entry.IsActive;
        slot.slotID = int(i);
        slot._renderer = &highlightRenderer;
        // The tile shows whether the slot can take bought units.
        engine::MaterialPropertyBlock block;
        block.SetColor(Slot::COLOR_ID(), entry.IsActive ? slot.mainColor : slot.disabledColor);
        tileRenderer.SetPropertyBlock(block);
        o.SetActive(true);
        out.slots.push_back(&slot);
    }

    GameObject& baseObject = InactiveObject(scene, "PlayerBase");
    PlayerBase& playerBase = baseObject.AddComponent<PlayerBase>();
    playerBase.Slots = out.slots;
    playerBase.UnitSelectedChannel = &ch.UnitSelectedChannel;
    playerBase.UnitSpawnedChannel = &ch.UnitSpawnedChannel;
    baseObject.SetActive(true);
    out.playerBase = &playerBase;

    // One stage template per stage, inactive; the controller instantiates the current one.
    GameObject& stages = InactiveObject(scene, "Stages");
    std::vector<EnemyBase*> stageTemplates;
    for (const designer::Stage& stage : data.stages) {
        GameObject& o = scene.CreateObject(stage.name, &stages.transform());
        EnemyBase& base = o.AddComponent<EnemyBase>();
        for (const designer::StageUnit& u : stage.units)
            base.EnemyData.emplace_back(u.unitID, u.PositionX, u.PositionZ);
        stageTemplates.push_back(&base);
    }
    GameObject& controllerObject = InactiveObject(scene, "EnemyController");
    controllerObject.transform().SetPosition(data.field.enemyControllerPosition);
    EnemyController& enemy = controllerObject.AddComponent<EnemyController>();
    enemy.Stages = std::move(stageTemplates);
    enemy.FightStateChannel = &ch.FightStateChannel;
    enemy.InitializeStateChannel = &ch.InitializeStateChannel;
    enemy.FlagCapturedChannel = &ch.FlagCapturedChannel;
    controllerObject.SetActive(true);
    out.enemyController = &enemy;

    GameObject& areaObject = InactiveObject(scene, "EnemyArea");
    areaObject.transform().SetPosition(data.field.enemyAreaCenter);
    areaObject.transform().SetLocalScale(data.field.enemyAreaSize);
    EnemyArea& area = areaObject.AddComponent<EnemyArea>();
    area.meshRenderer = &AddRenderer(areaObject, "quad", "enemy_area");
    area.meshRenderer->SetEnabled(false);
    area.material = data.field.enemyAreaColor;
    area.UnitSelectedChannel = &ch.UnitSelectedChannel;
    areaObject.SetActive(true);
    out.enemyArea = &area;

    GameObject& circleObject = scene.CreateObject("AttackCircle");
    AttackCircle& circle = circleObject.AddComponent<AttackCircle>();
    GameObject& circleGfx = Child(scene, circleObject, "Circle", {0.f, 0.02f, 0.f});
    circleGfx.transform().SetLocalEulerAngles({90.f, 0.f, 0.f});
    AddRenderer(circleGfx, "circle", "attack_circle");
    circle.gfx = &circleGfx.transform();
    circle.Hide();
    out.circle = &circle;

    out.touch = &scene.CreateObject("TouchController").AddComponent<TouchController>();
    GameObject& controllerObj = InactiveObject(scene, "PlayerController");
    PlayerController& player = controllerObj.AddComponent<PlayerController>();
    player.slotLayer = data.layers.Mask("Slot");
    player.groundLayer = data.layers.Mask("Ground") | data.layers.Mask("Slot");
    player.unitLayer = data.layers.Mask("PlayerUnit");
    player.playerBase = &playerBase;
    player.FightStateChannel = &ch.FightStateChannel;
    player.UnitSelectedChannel = &ch.UnitSelectedChannel;
    player.InitializeStateChannel = &ch.InitializeStateChannel;
    player.FlagCapturedChannel = &ch.FlagCapturedChannel;
    player.circle = &circle;
    controllerObj.SetActive(true);
    out.playerController = &player;

    // The game flow reaches the army through these calls.
    UnitDatabase* database = out.database;
    if (auto* economy = scene.FindObjectOfType<EconomyManager>(true)) {
        economy->hooks.addUnit = [&playerBase](const std::string& id) { return playerBase.AddUnit(id); };
        economy->hooks.tankUnitId = [database] { return database->PLAYER_TANK_01_ID(); };
        economy->hooks.droneUnitId = [database] { return database->PLAYER_DRONE_01_ID(); };
    }
    if (auto* game = scene.FindObjectOfType<GameManager>(true))
        game->hooks.playerBaseFlagCaptured = [&playerBase] { playerBase.FlagCaptured(); };
    return out;
}
