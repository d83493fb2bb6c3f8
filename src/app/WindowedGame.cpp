#include "app/WindowedGame.h"

#include "app/DesktopKeys.h"
#include "app/GameScene.h"
#include "app/data/SoundData.h"
#include "app/scene/BuildRender.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/Haptics.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/FrameLimiter.h"
#include "engine/platform/MixerAudio.h"
#include "engine/platform/SdlHaptics.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/gl/RenderSystem.h"
#include "foundation/GameChannels.h"

#include <SDL.h>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

using engine::platform::SdlInputBackend;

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

engine::platform::InputViewport ViewportOf(const engine::Window& window) {
    const engine::PixelSize w = window.size();
    const engine::PixelSize d = window.drawableSize();
    return {w.width, w.height, d.width, d.height};
}

// The window's events of one frame: quit, pause, fullscreen and size are the window's;
// the rest is input.
class EventPump {
public:
    EventPump(engine::Window& window, engine::Scene& scene, SdlInputBackend& input)
        : m_window(window), m_scene(scene), m_input(input) {}

    bool paused() const { return m_paused; }
    // The player closed the window (rather than a signal asking to quit).
    bool closed() const { return m_closed; }

    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            Handle(e);
    }
    // While paused: sleep until something happens (at most `ms`).
    void WaitAndPump(int ms) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms))
            Handle(e);
        Pump();
    }

private:
    void Handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            // The window's close: the same way out as SIGTERM, through the save points.
            m_closed = true;
            engine::Application::Quit(SIGTERM);
            return;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != m_window.id())
                return;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                m_closed = true;
                engine::Application::Quit(SIGTERM);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                m_focused = false;
                Pause();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                m_minimised = true;
                Pause();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                m_focused = true;
                Resume();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                m_minimised = false;
                Resume();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                m_input.SetViewport(ViewportOf(m_window));
                break;
            default:
                break;
            }
            return;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                m_window.ToggleFullscreen();
                m_input.SetViewport(ViewportOf(m_window));
                return;
            }
            break;
        default:
            break;
        }
        m_input.Translate(e);
    }

    void Pause() {
        if (m_paused)
            return;
        m_paused = true;
        m_input.ReleaseAll(); // nothing stays held while away
        m_scene.SendPause(true);
    }
    void Resume() {
        if (!m_paused || !m_focused || m_minimised)
            return;
        m_paused = false;
        m_scene.SendPause(false);
    }

    engine::Window& m_window;
    engine::Scene& m_scene;
    SdlInputBackend& m_input;
    bool m_paused = false;
    bool m_closed = false;
    bool m_focused = true;
    bool m_minimised = false;
};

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
    // The window first: without a display nothing else starts and nothing is written.
    engine::WindowDef def;
    def.size = options.size;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(def, error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Touches are touches; SDL is not to turn them into mouse events (nor the mouse into touches).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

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
    {
        engine::GameObject& o = scene.CreateObject("DesktopKeys");
        o.SetActive(false);
        DesktopKeys& keys = o.AddComponent<DesktopKeys>();
        keys.OnWinStateChannel = &world.channels.OnWinStateChannel;
        keys.OnLoseStateChannel = &world.channels.OnLoseStateChannel;
        o.SetActive(true);
    }

    std::unique_ptr<GameRenderer> game = CreateGameRenderer(world.data, designer::DefaultDataDir(), error);
    if (!game) {
        std::fprintf(stderr, "slotfront: %s\n", error.c_str());
        return 1;
    }
    if (!game->fontError.empty())
        std::fprintf(stderr, "slotfront: no floating texts (%s)\n", game->fontError.c_str());
    engine::render::RenderSystem& renderer = *game->system;
    if (engine::Camera* camera = engine::Camera::main(scene))
        camera->UseScreenSize(); // the window's drawable size, set by the renderer each frame

    EventPump pump(*window, scene, input);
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
        if (++frames == 1) {
            const engine::PixelSize d = window->drawableSize();
            std::fprintf(stderr, "slotfront: playing in a %dx%d window (%.*s, %.*s)%s\n", d.width, d.height,
                         int(window->videoDriver().size()), window->videoDriver().data(),
                         int(window->glRenderer().size()), window->glRenderer().data(),
                         mixer ? "" : ", no sound");
        }
    }
    scene.SendPause(true);
    game.reset();
    // Destroying the scene runs the destruction save point.
    built.world.reset();
    engine::PreferenceStore::Default().Save();
    // Closing the window is the player's way out: status 0. A signal says so, as play does.
    const int signal = engine::Application::quitSignal();
    if (signal != 0 && !pump.closed()) {
        std::fprintf(stderr, "slotfront: stopped by signal %d; progress saved\n", signal);
        return 128 + signal;
    }
    return 0;
}
