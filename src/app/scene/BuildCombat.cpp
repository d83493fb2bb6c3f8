#include "app/scene/BuildCombat.h"

#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/scene/BuildArmy.h"
#include "app/scene/SceneParts.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "combat/Flag.h"
#include "combat/ProjectileBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Prefab.h"
#include "engine/pool/Templates.h"
#include "engine/render/Renderer.h"
#include "foundation/GameChannels.h"

namespace {

using assembly::InactiveObject;
using engine::GameObject;
using engine::Scene;
using engine::Vec3;

// Shots of one type in flight: up to 24 shooters, 1.4 s of flight, a shot every 0.6 s.
constexpr std::size_t kProjectileWarm = 64;
constexpr float kCaptureBurstSeconds = 0.5f;

} // namespace

Flag& BuildFlag(GameContext& ctx, const designer::DesignerData& data, Team team) {
    Scene& scene = *ctx.scene;
    GameChannels& ch = *ctx.channels;
    const designer::FlagEntry& entry = data.Flag(team);
    const bool enemy = team == Team::Enemy;
    GameObject& o = InactiveObject(scene, enemy ? "EnemyFlag" : "PlayerFlag");
    o.layer = data.layers.Require(enemy ? "EnemyFlag" : "PlayerFlag");
    // The root stands on the ground: the flag's height is its holder's world y.
    o.transform().SetPosition({entry.position.x, 0.f, entry.position.z});
    auto& trigger =
        o.AddComponent<engine::BoxCollider>(entry.triggerSize, Vec3(0.f, 0.5f * entry.triggerSize.y, 0.f));
    trigger.SetTrigger(true);
    GameObject& holder = scene.CreateObject("FlagHolder", &o.transform());
    holder.transform().SetLocalPosition({0.f, Flag::FLAG_TOP_POSITION, 0.f});
    GameObject& enemyCloth = scene.CreateObject("EnemyCloth", &holder.transform());
    enemyCloth.AddComponent<engine::Renderer>().mesh = data.visuals.flagCloth[size_t(Team::Enemy)];
    GameObject& playerCloth = scene.CreateObject("PlayerCloth", &holder.transform());
    playerCloth.AddComponent<engine::Renderer>().mesh = data.visuals.flagCloth[size_t(Team::Player)];
    GameObject& vfx = scene.CreateObject("CaptureVFX", &o.transform());
    // A short burst, replayed by every contact: it shows while the flag is being pulled down
    // and dies out once nobody stands there (a looping one would run on for good).
    auto& capture = vfx.AddComponent<engine::ParticleEffect>();
    capture.duration = kCaptureBurstSeconds;

    Flag& flag = o.AddComponent<Flag>();
    flag.team = team;
    flag.InitializeStateChannel = &ch.InitializeStateChannel;
    flag.FlagCapturedChannel = &ch.FlagCapturedChannel;
    flag.FlagHolder = &holder.transform();
    flag.EnemyFlag = &enemyCloth;
    flag.PlayerFlag = &playerCloth;
    flag.captureVFX = &capture;
    o.SetActive(true);
    flag.Initialize();
    return flag;
}

CombatObjects BuildCombat(GameContext& ctx, const designer::DesignerData& data, const ArmyObjects& army) {
    Scene& scene = *ctx.scene;
    CombatObjects out;
    if (engine::ObjectPool* pool = engine::ObjectPool::Of(scene); pool && army.database)
        for (const UnitIdentitySO* identity : army.database->units)
            if (const engine::Prefab* shot = engine::PrefabOf(identity->projectile))
                pool->WarmUp(*shot, kProjectileWarm);
    for (Team team : {Team::Enemy, Team::Player})
        out.flags[size_t(team)] = &BuildFlag(ctx, data, team);
    return out;
}
