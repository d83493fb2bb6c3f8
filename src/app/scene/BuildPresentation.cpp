/*
 * Assembles the scene's sound, vibration, effects, toast line and camera. AddOutputs first fills
 * in whichever subsystems are missing, then each helper builds one object and BuildPresentation
 * gathers the pointers it returns. The managers are created inactive, given their channels and
 * assets, and activated last, so their hooks see complete fields. Audio clips and effect prefabs
 * are registered in one AssetStore made before the helpers that write to it. Where there is a game
 * manager, its text hooks are tied to the finished objects at the end, along with the camera if a
 * rig is built.
 */
#include "app/scene/BuildPresentation.h"

#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/scene/BuildGameFlow.h"
#include "app/scene/SceneParts.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/EffectBackend.h"
#include "engine/fx/Haptics.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "foundation/FXType.h"
#include "foundation/GameChannels.h"
#include "game/GameManager.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraShaker.h"
#include "presentation/DamagePopup.h"
#include "presentation/PoolableParticle.h"
#include "presentation/ToastMessage.h"
#include "presentation/VFXManager.h"
#include "presentation/VibrationManager.h"

#include <memory>
#include <string>

namespace {

using assembly::AddPrefab;
using assembly::AssetStore;
using assembly::InactiveObject;
using assembly::MakeTemplate;
using engine::GameObject;
using engine::Scene;
using engine::Vec3;

// Instances ready before play, so that no fight builds one. Sized for the fullest fight: 24
// player units against a full stage, each firing about every 0.6 s. The names come from
// visuals.json.
struct EffectSpec {
    // Serves both as the prefab's name in the store and as the name of the effect's root object.
    std::string name;
    // Becomes the effect's duration.
    float seconds;
    // How many instances MakeTemplate is asked to prepare for this one template.
    std::size_t warm;
};
constexpr float kCircleSeconds = 0.6f;
// The circle has a single size, so unlike sparks and explosions it needs one template and one
// plain duration.
constexpr std::size_t kCircleWarm = 2;
// A spark lives a third of a second; both sides hit at up to ~60 shots a second.
constexpr float kSparkSeconds[] = {0.25f, 0.35f}; // by FXType
// At 60 hits a second a spark of 0.35 s overlaps with about 21 others, so 32 leaves a margin.
constexpr std::size_t kSparkWarm = 32;
// A fallen flag kills a whole army in one frame.
constexpr float kExplosionSeconds[] = {0.9f, 1.2f}; // by FXType
// Each explosion size has its own template, so this count is used twice, for 64 instances
// together.
constexpr std::size_t kExplosionWarm = 32;
// A coin text lives 1.125 s, one per hit on the enemy.
constexpr std::size_t kPopupWarm = 48;
// Confetti is not pooled: BuildVFX makes two fixed emitters, so there is a duration but no warm
// count.
constexpr float kConfettiSeconds = 3.f;

// Builds one pooled effect and returns its root still inactive. That matters because of
// playOnEnable: the effect starts when an instance is enabled, not while it is being assembled.
GameObject& BuildEffect(Scene& scene, const EffectSpec& spec) {
    GameObject& root = InactiveObject(scene, spec.name);
    auto& fx = root.AddComponent<engine::ParticleEffect>();
    fx.duration = spec.seconds;
    fx.playOnEnable = true;
    root.AddComponent<PoolableParticle>().effect = &fx;
    return root;
}

// Builds the floating text and returns it inactive, like BuildEffect. The label has to exist
// before the popup component is wired, since the popup keeps a pointer to it.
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

// Adds each subsystem only where Of finds none, so one installed earlier keeps its place and a
// second call adds nothing. It runs before any object here is built, so the subsystems are present
// when the managers go active.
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

// Builds the sound manager with its channels, clips and source. The explosion and shoot lists are
// both filled small first, then medium, so a new size has to be added to both in the same
// position.
AudioManager& BuildAudio(Scene& scene, GameChannels& ch, AssetStore& store,
                         const designer::SoundNames& names) {
    // Registers a clip and returns its address inside the store. The manager keeps that address,
    // so store.clips must be a container that does not move its elements as it grows. The path is
    // plain concatenation: folder "snd/", name "hit" and extension ".wav" give "snd/hit.wav", so
    // the folder has to end in a slash and the extension has to carry its dot.
    auto clip = [&store, &names](const std::string& name) {
        return &store.clips.emplace_back(engine::AudioClip{name, names.folder + name + names.extension});
    };
    GameObject& o = InactiveObject(scene, "AudioManager");
    AudioManager& audio = o.AddComponent<AudioManager>();
    audio.VolumeStateChannel = &ch.VolumeStateChannel;
    audio.OnLoseStateChannel = &ch.OnLoseStateChannel;
    audio.OnWinStateChannel = &ch.OnWinStateChannel;
    audio.FightStateChannel = &ch.FightStateChannel;
    audio.explosions = {clip(names.explosion[size_t(FXType::Small)]),
                        clip(names.explosion[size_t(FXType::Medium)])};
    audio.shoots = {clip(names.shoot[size_t(FXType::Small)]), clip(names.shoot[size_t(FXType::Medium)])};
    audio.click = clip(names.click);
    audio.engineGas = clip(names.engineGas);
    audio.droneGas = clip(names.droneGas);
    audio.fail = clip(names.fail);
    audio.success = clip(names.success);
    // The source sits on the manager's own object and therefore shares its lifetime.
    audio.sfxSource = &o.AddComponent<engine::AudioSource>();
    o.SetActive(true);
    return audio;
}

// Registers a prefab for the effect, then makes a template from it under `templates` with
// spec.warm instances requested. The result points at the template's ParticleEffect, which the
// effects manager holds as its prefab reference.
const engine::ParticleEffect* EffectTemplate(Scene& scene, AssetStore& store, engine::Transform& templates,
                                             const EffectSpec& spec) {
    // The spec is captured by value because callers pass a temporary; a reference would dangle if
    // the prefab's builder ran after this call.
    const engine::Prefab& prefab =
        AddPrefab(store, spec.name, [spec](Scene& s) -> GameObject& { return BuildEffect(s, spec); });
    return &MakeTemplate<engine::ParticleEffect>(scene, prefab, templates, spec.warm);
}

// Makes the templates for circles, sparks, explosions and popups, and the two confetti emitters,
// then activates the manager once its lists are complete.
VFXManager& BuildVFX(Scene& scene, GameChannels& ch, AssetStore& store, const designer::EffectNames& names) {
    constexpr auto small = size_t(FXType::Small), medium = size_t(FXType::Medium);
    // This parent is left inactive, which keeps the templates under it from playing or showing up
    // in the scene themselves.
    GameObject& templates = InactiveObject(scene, "EffectTemplates");
    engine::Transform& t = templates.transform();
    GameObject& o = InactiveObject(scene, "VFXManager");
    VFXManager& vfx = o.AddComponent<VFXManager>();
    vfx.OnWinStateChannel = &ch.OnWinStateChannel;
    vfx.InitializeStateChannel = &ch.InitializeStateChannel;
    vfx.circlePf = EffectTemplate(scene, store, t, {names.circle, kCircleSeconds, kCircleWarm});
    // Small comes first here but medium comes first in the explosions below, so one index does not
    // mean the same size in both lists.
    vfx.sparksPf = {
        EffectTemplate(scene, store, t, {names.spark[small], kSparkSeconds[small], kSparkWarm}),
        EffectTemplate(scene, store, t, {names.spark[medium], kSparkSeconds[medium], kSparkWarm})};
    // The manager picks its explosions medium first.
    vfx.explosions = {
        EffectTemplate(scene, store, t, {names.explosion[medium], kExplosionSeconds[medium], kExplosionWarm}),
        EffectTemplate(scene, store, t, {names.explosion[small], kExplosionSeconds[small], kExplosionWarm})};
    // Twenty-four units firing every 0.6 s make about 40 hits a second; texts lasting 1.125 s then
    // overlap about 45 deep, just under the 48 prepared.
    vfx.damagePopupPf = &MakeTemplate<DamagePopup>(
        scene, AddPrefab(store, "DamagePopup", [](Scene& s) -> GameObject& { return BuildPopup(s); }), t,
        kPopupWarm);
    // One emitter on each side, at x = -2 and x = 2. They are children of the manager's object,
    // which is still inactive at this point, so adding the effect component starts nothing.
    for (float x : {-2.f, 2.f}) {
        GameObject& c = scene.CreateObject(names.confetti, &o.transform());
        c.transform().SetPosition({x, 3.f, 1.f});
        auto& fx = c.AddComponent<engine::ParticleEffect>();
        fx.duration = kConfettiSeconds;
        vfx.Confetties.push_back(&fx);
    }
    o.SetActive(true);
    return vfx;
}

// Builds the toast line as an active object that starts out invisible, so ShowText can be called
// on it without activating anything first.
ToastMessage& BuildToast(Scene& scene) {
    GameObject& o = InactiveObject(scene, "ToastMessage");
    auto& group = o.AddComponent<engine::ui::CanvasGroup>();
    group.alpha = 0.f;
    group.interactable = false;
    // Without this an invisible toast could still swallow taps meant for the buttons beneath it.
    group.blocksRaycasts = false;
    ToastMessage& toast = o.AddComponent<ToastMessage>();
    toast.canvasGroup = &group;
    toast.textMessage = &o.AddComponent<engine::ui::Text>();
    o.SetActive(true);
    return toast;
}

// Nests three transforms, pivot, holder and camera, so that turning, posing and shaking each
// change a different one and add up without overwriting each other. `game` may be null.
void BuildCamera(Scene& scene, const designer::CameraSetup& setup, bool headless, GameManager* game,
                 PresentationObjects& out) {
    GameObject& pivot = scene.CreateObject("CameraRig");
    pivot.transform().SetPosition(setup.pivot);
    GameObject& holder = scene.CreateObject("CameraHolder", &pivot.transform());
    // The pose is local to the pivot. With the pivot at (0, 0, 5) and a pose position of (0, 10,
    // -8), the holder starts at (0, 10, -3) in the world.
    holder.transform().SetLocalPosition(setup.defaultPose.position);
    holder.transform().SetLocalEulerAngles(setup.defaultPose.rotation);
    GameObject& camObject = InactiveObject(scene, "Main Camera", &holder.transform());
    // Set while the object is inactive, so the camera already carries its tag when it goes live.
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
    // The game manager is built before any camera exists, so its camera field can only be filled
    // in at this point.
    if (game)
        game->MainCamera = &cam;
}

} // namespace

// Without `camera` the fields cameraPivot, cameraHolder and camera stay null, and callers must
// allow for that; the other pointers are set on both paths.
PresentationObjects BuildPresentation(GameContext& ctx, const designer::VisualNames& visuals,
                                      const designer::CameraSetup* camera, const GameFlowObjects& flow) {
    Scene& scene = *ctx.scene;
    GameChannels& ch = *ctx.channels;
    AddOutputs(scene);
    AssetStore& store = scene.CreateObject("CombatAssets").AddComponent<AssetStore>();
    PresentationObjects out;

    out.audio = &BuildAudio(scene, ch, store, visuals.sounds);
    {
        GameObject& o = InactiveObject(scene, "VibrationManager");
        out.vibration = &o.AddComponent<VibrationManager>();
        out.vibration->VibrationStateChannel = &ch.VibrationStateChannel;
        o.SetActive(true);
    }
    out.vfx = &BuildVFX(scene, ch, store, visuals.effects);
    out.toast = &BuildToast(scene);
    // The game manager's reward texts (to the coin counter once the screens are there) and its
    // "no ad" notice; a manager that outlives these objects only loses the side effect.
    if (GameManager* game = flow.game) {
        game->hooks.floatingText =
            [vfx = engine::Ref<VFXManager>(out.vfx)](Vec3 position, const std::string& text, float duration) {
                if (VFXManager* v = vfx.get())
                    v->DoRewardText(position, text, duration);
            };
        game->hooks.toast = [toast = engine::Ref<ToastMessage>(out.toast)](
                                const std::string& msg, float duration, float fadeIn, float fadeOut) {
            if (ToastMessage* t = toast.get())
                t->ShowText(msg, duration, fadeIn, fadeOut);
        };
    }
    if (camera) {
        BuildCamera(scene, *camera, ctx.headless, flow.game, out);
    } else {
        // No rig: the shake still runs, on an object of its own.
        out.shaker = &scene.CreateObject("CameraShake").AddComponent<CameraShaker>();
    }
    return out;
}
