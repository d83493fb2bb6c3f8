#include "app/scene/BuildCombat.h"

#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/scene/BuildArmy.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "combat/Flag.h"
#include "combat/ProjectileBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/EffectBackend.h"
#include "engine/fx/Haptics.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Prefab.h"
#include "engine/pool/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "foundation/GameChannels.h"
#include "game/GameManager.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraShaker.h"
#include "presentation/DamagePopup.h"
#include "presentation/PoolableParticle.h"
#include "presentation/ToastMessage.h"
#include "presentation/VFXManager.h"
#include "presentation/VibrationManager.h"
#include "ui/WarStateUI.h"

#include <deque>
#include <memory>
#include <string>

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vec3;

// Owns the prefabs of the pooled effects, the sound clips and the bar's fill widget for as
// long as the scene lives (the pool keys instances by prefab address, so prefabs never move).
class CombatAssetStore : public engine::Component {
public:
    std::deque<engine::Prefab> prefabs;
    std::deque<engine::AudioClip> clips;
    SlicedFillImage battleFill;
};

// Instances ready before play, so that no fight builds one. Sized for the fullest fight: 24
// player units against a full stage, each firing about every 0.6 s.
struct EffectSpec {
    const char* name;
    float seconds;
    std::size_t warm;
};
constexpr EffectSpec kCircle{"fx_circle", 0.6f, 2};
// A spark lives a third of a second; both sides hit at up to ~60 shots a second.
constexpr EffectSpec kSparkSmall{"fx_spark_small", 0.25f, 32};
constexpr EffectSpec kSparkMedium{"fx_spark_medium", 0.35f, 32};
// A fallen flag kills a whole army in one frame.
constexpr EffectSpec kExplosionMedium{"fx_explosion_medium", 1.2f, 32};
constexpr EffectSpec kExplosionSmall{"fx_explosion_small", 0.9f, 32};
// A coin text lives 1.125 s, one per hit on the enemy.
constexpr std::size_t kPopupWarm = 48;
// Shots of one type in flight: up to 24 shooters, 1.4 s of flight, a shot every 0.6 s.
constexpr std::size_t kProjectileWarm = 64;
constexpr float kConfettiSeconds = 3.f;
constexpr float kCaptureBurstSeconds = 0.5f;

GameObject& InactiveObject(Scene& scene, std::string name, engine::Transform* parent = nullptr) {
    GameObject& o = scene.CreateObject(std::move(name), parent);
    o.SetActive(false);
    return o;
}

GameObject& BuildEffect(Scene& scene, const EffectSpec& spec) {
    GameObject& root = InactiveObject(scene, spec.name);
    auto& fx = root.AddComponent<engine::ParticleEffect>();
    fx.duration = spec.seconds;
    fx.playOnEnable = true;
    root.AddComponent<PoolableParticle>().effect = &fx;
    return root;
}

GameObject& BuildPopup(Scene& scene) {
    GameObject& root = InactiveObject(scene, "DamagePopup");
    auto& label = root.AddComponent<engine::ui::Text>();
    label.color = {1.f, 0.85f, 0.2f, 1.f};
    label.fontSize = 4.f;
    label.worldSpace = true;
    auto& popup = root.AddComponent<DamagePopup>();
    popup.tmp_text = &label;
    return root;
}

// Registers the prefab, builds its template object (inactive, never run) and warms the pool.
template <class T>
const T* MakeTemplate(Scene& scene, CombatAssetStore& store, engine::Transform& templates, std::string name,
                      std::function<GameObject&(Scene&)> build, std::size_t warm) {
    engine::Prefab& prefab = store.prefabs.emplace_back();
    prefab.name = std::move(name);
    prefab.build = std::move(build);
    GameObject& object = prefab.build(scene);
    object.transform().SetParent(&templates, false);
    const T* component = object.GetComponent<T>();
    engine::RegisterTemplate(*component, &prefab);
    if (engine::ObjectPool* pool = engine::ObjectPool::Of(scene))
        pool->WarmUp(prefab, warm);
    return component;
}

const engine::ParticleEffect* EffectTemplate(Scene& scene, CombatAssetStore& store,
                                             engine::Transform& templates, const EffectSpec& spec) {
    return MakeTemplate<engine::ParticleEffect>(
        scene, store, templates, spec.name, [spec](Scene& s) -> GameObject& { return BuildEffect(s, spec); },
        spec.warm);
}

void AddOutputs(Scene& scene) {
    // The window's SDL back ends replace these; headless runs and tests read the recordings.
    if (!engine::AudioSystem::Of(scene))
        scene.AddSubsystem<engine::AudioSystem>(std::make_unique<engine::RecordingAudioBackend>());
    if (!engine::HapticsSystem::Of(scene))
        scene.AddSubsystem<engine::HapticsSystem>(std::make_unique<engine::RecordingHapticsBackend>());
    if (!engine::EffectSystem::Of(scene))
        scene.AddSubsystem<engine::EffectSystem>(std::make_unique<engine::RecordingEffectBackend>());
    if (!engine::tween::TweenManager::Of(scene))
        scene.AddSubsystem<engine::tween::TweenManager>();
    if (!engine::ObjectPool::Of(scene))
        scene.AddSubsystem<engine::ObjectPool>(scene);
}

AudioManager& BuildAudio(Scene& scene, GameChannels& ch, CombatAssetStore& store) {
    auto clip = [&store](const char* name) {
        return &store.clips.emplace_back(engine::AudioClip{name, std::string("sounds/") + name + ".wav"});
    };
    GameObject& o = InactiveObject(scene, "AudioManager");
    AudioManager& audio = o.AddComponent<AudioManager>();
    audio.VolumeStateChannel = &ch.VolumeStateChannel;
    audio.OnLoseStateChannel = &ch.OnLoseStateChannel;
    audio.OnWinStateChannel = &ch.OnWinStateChannel;
    audio.FightStateChannel = &ch.FightStateChannel;
    audio.explosions = {clip("explosion_small"), clip("explosion_medium")};
    audio.shoots = {clip("shoot_small"), clip("shoot_medium")};
    audio.click = clip("click");
    audio.engineGas = clip("engine_gas");
    audio.droneGas = clip("drone_gas");
    audio.fail = clip("fail");
    audio.success = clip("success");
    audio.sfxSource = &o.AddComponent<engine::AudioSource>();
    o.SetActive(true);
    return audio;
}

VFXManager& BuildVFX(Scene& scene, GameChannels& ch, CombatAssetStore& store) {
    GameObject& templates = InactiveObject(scene, "EffectTemplates");
    engine::Transform& t = templates.transform();
    GameObject& o = InactiveObject(scene, "VFXManager");
    VFXManager& vfx = o.AddComponent<VFXManager>();
    vfx.OnWinStateChannel = &ch.OnWinStateChannel;
    vfx.InitializeStateChannel = &ch.InitializeStateChannel;
    vfx.circlePf = EffectTemplate(scene, store, t, kCircle);
    vfx.sparksPf = {EffectTemplate(scene, store, t, kSparkSmall),
                    EffectTemplate(scene, store, t, kSparkMedium)};
    vfx.explosions = {EffectTemplate(scene, store, t, kExplosionMedium),
                      EffectTemplate(scene, store, t, kExplosionSmall)};
    vfx.damagePopupPf = MakeTemplate<DamagePopup>(
        scene, store, t, "DamagePopup", [](Scene& s) -> GameObject& { return BuildPopup(s); }, kPopupWarm);
    for (float x : {-2.f, 2.f}) {
        GameObject& c = scene.CreateObject("Confetti", &o.transform());
        c.transform().SetPosition({x, 3.f, 1.f});
        auto& fx = c.AddComponent<engine::ParticleEffect>();
        fx.duration = kConfettiSeconds;
        vfx.Confetties.push_back(&fx);
    }
    o.SetActive(true);
    return vfx;
}

ToastMessage& BuildToast(Scene& scene) {
    GameObject& o = InactiveObject(scene, "ToastMessage");
    auto& group = o.AddComponent<engine::ui::CanvasGroup>();
    group.alpha = 0.f;
    group.interactable = false;
    group.blocksRaycasts = false;
    ToastMessage& toast = o.AddComponent<ToastMessage>();
    toast.canvasGroup = &group;
    toast.textMessage = &o.AddComponent<engine::ui::Text>();
    o.SetActive(true);
    return toast;
}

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
    enemyCloth.AddComponent<engine::Renderer>().mesh = "flag_enemy";
    GameObject& playerCloth = scene.CreateObject("PlayerCloth", &holder.transform());
    playerCloth.AddComponent<engine::Renderer>().mesh = "flag_player";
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

namespace {

void BuildCamera(Scene& scene, const designer::CameraSetup& setup, bool headless, CombatObjects& out) {
    GameObject& pivot = scene.CreateObject("CameraRig");
    pivot.transform().SetPosition(setup.pivot);
    GameObject& holder = scene.CreateObject("CameraHolder", &pivot.transform());
    holder.transform().SetLocalPosition(setup.defaultPose.position);
    holder.transform().SetLocalEulerAngles(setup.defaultPose.rotation);
    GameObject& camObject = InactiveObject(scene, "Main Camera", &holder.transform());
    camObject.tag = engine::Camera::kMainCameraTag;
    auto& cam = camObject.AddComponent<engine::Camera>();
    cam.fieldOfView = setup.defaultFov;
    cam.nearClipPlane = setup.nearClip;
    cam.farClipPlane = setup.farClip;
    // Headless runs see the phone screen of the designer data; a window sets its own size.
    if (headless)
        cam.SetPixelSize({setup.screenWidth, setup.screenHeight});
    // The rig moves the holder; the shake only moves the camera about its rest pose.
    out.shaker = &camObject.AddComponent<CameraShaker>();
    camObject.SetActive(true);
    out.cameraPivot = &pivot.transform();
    out.cameraHolder = &holder.transform();
    out.camera = &cam;
    if (GameManager* game = scene.FindObjectOfType<GameManager>(true))
        game->MainCamera = &cam;
}

} // namespace

CombatObjects BuildPresentation(GameContext& ctx, const designer::DesignerData* data) {
    Scene& scene = *ctx.scene;
    GameChannels& ch = *ctx.channels;
    AddOutputs(scene);
    CombatAssetStore& store = scene.CreateObject("CombatAssets").AddComponent<CombatAssetStore>();
    CombatObjects out;

    out.audio = &BuildAudio(scene, ch, store);
    {
        GameObject& o = InactiveObject(scene, "VibrationManager");
        out.vibration = &o.AddComponent<VibrationManager>();
        out.vibration->VibrationStateChannel = &ch.VibrationStateChannel;
        o.SetActive(true);
    }
    out.vfx = &BuildVFX(scene, ch, store);
    out.toast = &BuildToast(scene);
    // The game manager's reward texts and its "no ad" notice; looked up at each call, so a
    // manager that outlives these objects only loses the side effect.
    if (GameManager* game = scene.FindObjectOfType<GameManager>(true)) {
        game->hooks.floatingText = [](Vec3 position, const std::string& text, float duration) {
            if (VFXManager* vfx = VFXManager::Instance())
                vfx->DoFloatingText(position, text, duration);
        };
        game->hooks.toast = [](const std::string& msg, float duration, float fadeIn, float fadeOut) {
            if (ToastMessage* toast = ToastMessage::Instance())
                toast->ShowText(msg, duration, fadeIn, fadeOut);
        };
    }
    if (data) {
        BuildCamera(scene, data->camera, ctx.headless, out);
    } else {
        // No rig: the shake still runs, on an object of its own.
        out.shaker = &scene.CreateObject("CameraShake").AddComponent<CameraShaker>();
    }
    return out;
}

CombatObjects BuildCombat(GameContext& ctx, const designer::DesignerData& data, const ArmyObjects& army) {
    Scene& scene = *ctx.scene;
    CombatObjects out = BuildPresentation(ctx, &data);
    if (engine::ObjectPool* pool = engine::ObjectPool::Of(scene); pool && army.database)
        for (const UnitIdentitySO* identity : army.database->units)
            if (const engine::Prefab* shot = engine::PrefabOf(identity->projectile))
                pool->WarmUp(*shot, kProjectileWarm);
    for (Team team : {Team::Enemy, Team::Player})
        out.flags[size_t(team)] = &BuildFlag(ctx, data, team);
    CombatAssetStore& store = *scene.FindObjectOfType<CombatAssetStore>();
    {
        GameObject& o = InactiveObject(scene, "WarStateUI");
        WarStateUI& bar = o.AddComponent<WarStateUI>();
        bar.fill = &store.battleFill;
        bar.playerBase = army.playerBase;
        bar.enemyController = army.enemyController;
        bar.FightStateChannel = &ctx.channels->FightStateChannel;
        o.SetActive(true);
        out.battleBar = &bar;
    }
    return out;
}
