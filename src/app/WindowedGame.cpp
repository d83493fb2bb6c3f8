#include "app/WindowedGame.h"

#include "app/DesktopKeys.h"
#include "app/GameScene.h"
#include "app/RunEnd.h"
#include "app/data/SoundData.h"
#include "app/scene/BuildRender.h"
#include "app/scene/UiOverlay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fx/Haptics.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/FrameLimiter.h"
#include "engine/platform/MixerAudio.h"
#include "engine/platform/SdlHaptics.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowEvents.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/gl/RenderSystem.h"
#include "foundation/GameChannels.h"
#include "ui/PauseUI.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

using engine::platform::SdlInputBackend;
using engine::platform::ViewportOf;
using engine::platform::WindowEvents;

// Everything the window adds to the scene before the game's builders run: the device
// outputs and the window's input.
struct Devices {
    std::unique_ptr<engine::AudioBackend> audio;
    std::unique_ptr<engine::HapticsBackend> haptics;
    std::unique_ptr<SdlInputBackend> input;
    engine::platform::MixerAudioBackend* mixer = nullptr;
};

// Sound: every clip synthesised from data/sounds.json into the mixer. Without a sound device
// the game plays silent and says so once; a bad sounds file stops start-up like any bad
// designer file.
bool OpenSound(Devices& devices, std::string& error) {
    const designer::SoundLoadResult sounds = designer::LoadSounds(designer::DefaultDataDir());
    if (!sounds.bank) {
        error = sounds.error;
        return false;
    }
    std::string reason;
    std::unique_ptr<engine::platform::MixerAudioBackend> mixer =
        engine::platform::MixerAudioBackend::Open(reason);
    if (!mixer) {
        std::fprintf(stderr, "slotfront: no sound device (%s); playing silent\n", reason.c_str());
        devices.audio = std::make_unique<engine::platform::SilentAudioBackend>();
        return true;
    }
    for (const auto& [name, params] : sounds.bank->clips) {
        const auto wav =
            engine::audio::ToWav(engine::audio::Synthesize(params, engine::audio::SeedFromName(name)));
        if (!mixer->AddClip(name, wav, reason))
            std::fprintf(stderr, "slotfront: sound %s not loaded (%s)\n", name.c_str(), reason.c_str());
    }
    devices.mixer = mixer.get();
    devices.audio = std::move(mixer);
    return true;
}

} // namespace

bool ParseWindowSize(const std::string& text, engine::PixelSize& out) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    int w = 0, h = 0;
    const char* b = text.data();
    const auto r1 = std::from_chars(b, b + x, w);
    const auto r2 = std::from_chars(b + x + 1, b + text.size(), h);
    if (r1.ec != std::errc() || r1.ptr != b + x || r2.ec != std::errc() || r2.ptr != b + text.size())
        return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192)
        return false;
    out = {w, h};
    return true;
}

int RunWindowedGame(const WindowedGameOptions& options) {
    // The development log is off in the game; off before the devices open, as the libraries'
    // start-up complaints go there.
    engine::Log::SetEnabled(false);
    // The window first: without a display nothing else starts and nothing is written.
    engine::WindowDef def;
    def.size = options.size;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(def, error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    Devices devices;
    if (!OpenSound(devices, error)) {
        std::fprintf(stderr, "slotfront: %s\n", error.c_str());
        return 1;
    }
    devices.haptics = std::make_unique<engine::platform::SdlHapticsBackend>();
    devices.input = std::make_unique<SdlInputBackend>();
    devices.input->SetViewport(ViewportOf(*window));
    SdlInputBackend& input = *devices.input;
    engine::platform::MixerAudioBackend* mixer = devices.mixer;

    GameSceneOptions sceneOptions;
    sceneOptions.headless = false;
    sceneOptions.ads = options.ads;
    sceneOptions.tutorial = options.tutorial;
    sceneOptions.addOutputs = [&devices](engine::Scene& scene) {
        scene.AddSubsystem<engine::AudioSystem>(std::move(devices.audio));
        scene.AddSubsystem<engine::HapticsSystem>(std::move(devices.haptics));
        engine::InputSystem::For(scene).SetBackend(std::move(devices.input));
    };
    GameSceneResult built = BuildGameScene(sceneOptions);
    if (!built.world) {
        std::fprintf(stderr, "slotfront: %s\n", built.error.c_str());
        return 1;
    }
    GameWorld& world = *built.world;
    engine::Scene& scene = *world.scene;
    AddDesktopKeys(world);

    std::unique_ptr<GameRenderer> game = CreateGameRenderer(world.data, designer::DefaultDataDir(), error);
    if (!game) {
        std::fprintf(stderr, "slotfront: %s\n", error.c_str());
        return 1;
    }
    if (!game->fontError.empty())
        std::fprintf(stderr, "slotfront: no floating texts (%s)\n", game->fontError.c_str());
    engine::render::RenderSystem& renderer = *game->system;
    // The screens over the battlefield.
    std::unique_ptr<UiOverlay> ui =
        UiOverlay::Create(scene, game->font ? &*game->font : nullptr, renderer, error);
    if (!ui) {
        std::fprintf(stderr, "slotfront: %s\n", error.c_str());
        return 1;
    }
    renderer.AddOverlay(*ui);
    if (engine::Camera* camera = engine::Camera::main(scene))
        camera->UseScreenSize(); // the window's drawable size, set by the renderer each frame

    std::unique_ptr<AfterFrameHook> trace;
    if (options.afterFrame && !(trace = options.afterFrame(error))) {
        std::fprintf(stderr, "slotfront: %s\n", error.c_str());
        return 1;
    }
    const auto opened = std::chrono::steady_clock::now();

    WindowEvents pump(*window, scene, input);
    // The pause panel's Quit is the window's close.
    if (world.ui.pause)
        world.ui.pause->quit = [&pump] { pump.Close(); };
    engine::platform::FrameLimiter limiter(engine::Application::settings().targetFrameRate);
    long frames = 0;
    while (!engine::Application::quitRequested() && (options.frames < 0 || frames < options.frames)) {
        pump.Pump();
        if (engine::Application::quitRequested())
            break;
        if (pump.paused()) {
            pump.WaitAndPump(100);
            limiter.Restart(); // the time away is no frame
            continue;
        }
        // The rate the game asked for at start-up (30), read each frame in case it changes.
        limiter.SetRateIfChanged(engine::Application::settings().targetFrameRate);
        const float dt = limiter.Wait();
        scene.Frame(dt);
        if (mixer)
            mixer->EndFrame();
        if (engine::Camera* camera = engine::Camera::main(scene))
            renderer.Render(scene, *camera, *window);
        window->Swap();
        if (trace)
            trace->AfterFrame(
                world, window->drawableSize().height,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count());
        if (++frames == 1) {
            const engine::PixelSize d = window->drawableSize();
            std::fprintf(stderr, "slotfront: playing in a %dx%d window (%.*s, %.*s)%s\n", d.width, d.height,
                         int(window->videoDriver().size()), window->videoDriver().data(),
                         int(window->glRenderer().size()), window->glRenderer().data(),
                         mixer ? "" : ", no sound");
        }
    }
    scene.SendPause(true);
    // The overlay's GL objects go while the renderer and its context are still there.
    renderer.RemoveOverlay(*ui);
    ui.reset();
    game.reset();
    // Destroying the scene runs the destruction save point.
    built.world.reset();
    engine::PreferenceStore::Default().Save();
    // Closing the window is the player's way out: status 0. A signal says so, as play does.
    const int signal = engine::Application::quitSignal();
    if (signal != 0 && !pump.closed()) {
        std::fprintf(stderr, "slotfront: %s%s\n", StopCause(signal).c_str(),
                     EverythingSaved() ? "; progress saved" : "");
        return FinalStatus(128 + signal);
    }
    return FinalStatus(trace && trace->failed() ? 1 : 0);
}
