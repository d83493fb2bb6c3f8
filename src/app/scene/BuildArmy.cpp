/*
 * Builds the battlefield from the designer data and wires it to the game's channels and managers.
 * Control runs through one entry function that calls three local builders, and the ArmyObjects
 * value they share carries each result to the next step. That makes the order matter: the slots
 * must exist before the player's base takes them, and the base before the player's controller
 * points at it. Most objects follow one pattern: create inactive, add the component, fill its
 * fields, then activate, so the component goes live with its channels already set.
 */
#include "app/scene/BuildArmy.h"

#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/scene/BuildGameFlow.h"
#include "app/scene/SceneParts.h"
#include "army/AttackCircle.h"
#include "army/EnemyArea.h"
#include "army/EnemyBase.h"
#include "army/EnemyController.h"
#include "army/PlayerBase.h"
#include "army/PlayerController.h"
#include "army/Slot.h"
#include "army/TouchController.h"
#include "army/UnitDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "foundation/GameChannels.h"
#include "game/EconomyManager.h"
#include "game/GameManager.h"

#include <string>
#include <vector>

using assembly::AddRenderer;
using assembly::Child;
using assembly::InactiveObject;
using engine::GameObject;
using engine::Scene;
using engine::Vec3;

namespace {

// The ground under everything (touch rays land on it between the slots) and the slot grid,
// in index order.
void BuildField(Scene& scene, const designer::DesignerData& data, ArmyObjects& out) {
    const designer::VisualNames& visuals = data.visuals;
    const int groundLayer = data.layers.Require("Ground");
    const int slotLayer = data.layers.Require("Slot");
    // Inactive slots sit on a layer that neither the drop ray nor the drag ray looks at, so
    // no unit can be dragged onto one (buying skips them by their flag).
    const int inactiveSlotLayer = data.layers.Require("InactiveSlot");
    GameObject& ground = scene.CreateObject("Ground");
    ground.layer = groundLayer;
    const Vec3 gs = data.field.groundSize;
    // The box hangs half its height below the origin, which puts its top face at local y = 0. With
    // a height of 1 the centre is at -0.5 and the box spans -1 to 0, so a new thickness leaves the
    // surface where it was.
    ground.AddComponent<engine::BoxCollider>(gs, Vec3(0.f, -0.5f * gs.y, 0.f));
    AddRenderer(ground, visuals.ground.mesh, visuals.ground.material);
    out.ground = &ground;

    GameObject& grid = scene.CreateObject("Slots");
    const Vec3 ss = data.base.slotSize;
    for (size_t i = 0; i < data.base.slots.size(); ++i) {
        const designer::SlotEntry& entry = data.base.slots[i];
        GameObject& o = InactiveObject(scene, "Slot " + std::to_string(i), &grid.transform());
        o.layer = entry.IsActive ? slotLayer : inactiveSlotLayer;
        o.transform().SetPosition(entry.position);
        // Raised by half its height, the box stands on the slot's origin: a height of 0.2 spans 0
        // to 0.2, so a ray from above meets the slot before the ground.
        o.AddComponent<engine::BoxCollider>(ss, Vec3(0.f, 0.5f * ss.y, 0.f));
        GameObject& tile = Child(scene, o, "Tile", {0.f, 0.f, 0.f});
        engine::Renderer& tileRenderer = AddRenderer(tile, visuals.slotTile.mesh, visuals.slotTile.material);
        // Sits 0.005 above the top of the slot's box, so a box 0.2 high puts it at local y =
        // 0.205.
        GameObject& highlight = Child(scene, o, "Highlight", {0.f, ss.y + 0.005f, 0.f});
        engine::Renderer& highlightRenderer =
            AddRenderer(highlight, visuals.slotHighlight.mesh, visuals.slotHighlight.material);
        highlightRenderer.SetEnabled(false);
        Slot& slot = o.AddComponent<Slot>();
        slot.IsActive = entry.IsActive;
        // The ID equals the index in both the designer's list and `out.slots`. Inactive entries
        // are added too, so skipping them here would shift every later ID.
        slot.slotID = int(i);
        slot._renderer = &highlightRenderer;
        // The tile shows whether the slot can take bought units.
        engine::MaterialPropertyBlock block;
        // The colour goes into a per-renderer block because all tiles name the same material. It
        // is read from the Slot, so the component has to be added first.
        block.SetColor(Slot::COLOR_ID(), entry.IsActive ? slot.mainColor : slot.disabledColor);
        tileRenderer.SetPropertyBlock(block);
        o.SetActive(true);
        out.slots.push_back(&slot);
    }
}

// One stage template per stage, inactive; the controller instantiates the current one. Then
// the area the player's drag lights up over the enemy's half.
void BuildEnemy(Scene& scene, GameChannels& ch, const designer::DesignerData& data, ArmyObjects& out) {
    GameObject& stages = InactiveObject(scene, "Stages");
    std::vector<EnemyBase*> stageTemplates;
    for (const designer::Stage& stage : data.stages) {
        // Not created inactive itself: it stays dormant through its parent "Stages", which is
        // never activated here.
        GameObject& o = scene.CreateObject(stage.name, &stages.transform());
        EnemyBase& base = o.AddComponent<EnemyBase>();
        // Records unit IDs and positions as data; no unit is spawned at this point.
        for (const designer::StageUnit& u : stage.units)
            base.EnemyData.emplace_back(u.unitID, u.PositionX, u.PositionZ);
        stageTemplates.push_back(&base);
    }
    GameObject& controllerObject = InactiveObject(scene, "EnemyController");
    controllerObject.transform().SetPosition(data.field.enemyControllerPosition);
    EnemyController& enemy = controllerObject.AddComponent<EnemyController>();
    // Keeps the order of `data.stages`, so a stage's index is the same in both. The local vector
    // must not be used after the move.
    enemy.Stages = std::move(stageTemplates);
    enemy.FightStateChannel = &ch.FightStateChannel;
    enemy.InitializeStateChannel = &ch.InitializeStateChannel;
    enemy.FlagCapturedChannel = &ch.FlagCapturedChannel;
    controllerObject.SetActive(true);
    out.enemyController = &enemy;

    const designer::VisualNames& visuals = data.visuals;
    GameObject& areaObject = InactiveObject(scene, "EnemyArea");
    areaObject.transform().SetPosition(data.field.enemyAreaCenter);
    // The area's size is applied as scale, so the mesh is stretched to fit; a mesh one unit wide
    // ends up exactly `enemyAreaSize` wide.
    areaObject.transform().SetLocalScale(data.field.enemyAreaSize);
    EnemyArea& area = areaObject.AddComponent<EnemyArea>();
    area.meshRenderer = &AddRenderer(areaObject, visuals.enemyArea.mesh, visuals.enemyArea.material);
    // Just the renderer is switched off. The object still goes active below, with its selection
    // channel set.
    area.meshRenderer->SetEnabled(false);
    // Despite its name, this field receives the designer's colour; the real material went to the
    // renderer above.
    area.material = data.field.enemyAreaColor;
    area.UnitSelectedChannel = &ch.UnitSelectedChannel;
    areaObject.SetActive(true);
    out.enemyArea = &area;
}

// The attack circle, the touch and the player's controller over the player's base.
void BuildPlayerControls(Scene& scene, GameChannels& ch, const designer::DesignerData& data,
                         ArmyObjects& out) {
    const designer::VisualNames& visuals = data.visuals;
    GameObject& circleObject = scene.CreateObject("AttackCircle");
    AttackCircle& circle = circleObject.AddComponent<AttackCircle>();
    GameObject& circleGfx = Child(scene, circleObject, "Circle", {0.f, 0.02f, 0.f});
    // A quarter turn about x lays a mesh that faces along z flat, and the 0.02 offset lifts it
    // clear of the ground plane.
    circleGfx.transform().SetLocalEulerAngles({90.f, 0.f, 0.f});
    AddRenderer(circleGfx, visuals.attackCircle.mesh, visuals.attackCircle.material);
    circle.gfx = &circleGfx.transform();
    circle.Hide();
    out.circle = &circle;

    out.touch = &scene.CreateObject("TouchController").AddComponent<TouchController>();
    GameObject& controllerObj = InactiveObject(scene, "PlayerController");
    PlayerController& player = controllerObj.AddComponent<PlayerController>();
    player.slotLayer = data.layers.Mask("Slot");
    // Slots count as ground here, so a drag ray that meets a slot's box still gets a hit. The
    // masks combine as bits: layers 6 and 7 would give 64 | 128 = 192.
    player.groundLayer = data.layers.Mask("Ground") | data.layers.Mask("Slot");
    player.unitLayer = data.layers.Mask("PlayerUnit");
    // Copies the pointer as it is now, so the caller must have set `out.playerBase` already;
    // otherwise the controller would keep null.
    player.playerBase = out.playerBase;
    player.FightStateChannel = &ch.FightStateChannel;
    player.UnitSelectedChannel = &ch.UnitSelectedChannel;
    player.InitializeStateChannel = &ch.InitializeStateChannel;
    player.FlagCapturedChannel = &ch.FlagCapturedChannel;
    player.circle = &circle;
    controllerObj.SetActive(true);
    out.playerController = &player;
}

} // namespace

// `ctx.scene` and `ctx.channels` are dereferenced unchecked, so both must be set. Components keep
// the addresses of individual channels, so the channels object has to outlive them.
ArmyObjects BuildArmy(GameContext& ctx, const designer::DesignerData& data, UnitDatabase& catalogue,
                      const GameFlowObjects& flow) {
    Scene& scene = *ctx.scene;
    GameChannels& ch = *ctx.channels;
    ArmyObjects out;
    out.database = &catalogue;
    BuildField(scene, data, out);

    GameObject& baseObject = InactiveObject(scene, "PlayerBase");
    PlayerBase& playerBase = baseObject.AddComponent<PlayerBase>();
    playerBase.Slots = out.slots;
    playerBase.UnitSelectedChannel = &ch.UnitSelectedChannel;
    playerBase.UnitSpawnedChannel = &ch.UnitSpawnedChannel;
    baseObject.SetActive(true);
    // Must be stored before BuildPlayerControls runs, which reads it from `out`.
    out.playerBase = &playerBase;

    BuildEnemy(scene, ch, data, out);
    BuildPlayerControls(scene, ch, data, out);

    // The game flow reaches the army through these calls.
    UnitDatabase* database = out.database;
    // Without an economy manager its hooks are left untouched. The lambdas refer to the scene's
    // base and database rather than to locals of this function, so they stay valid after it
    // returns for as long as those components live. The unit IDs are looked up at each call, not
    // stored now.
    if (EconomyManager* economy = flow.economy) {
        economy->hooks.addUnit = [&playerBase](const std::string& id) { return playerBase.AddUnit(id); };
        economy->hooks.tankUnitId = [database] { return database->PLAYER_TANK_01_ID(); };
        economy->hooks.droneUnitId = [database] { return database->PLAYER_DRONE_01_ID(); };
    }
    if (GameManager* game = flow.game)
        game->hooks.playerBaseFlagCaptured = [&playerBase] { playerBase.FlagCaptured(); };
    return out;
}
