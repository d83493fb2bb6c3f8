/*
 * Brings up a run in stages, each reporting its own failure to `err`, then drives it frame by
 * frame and saves on the way out. Saves folder and seed come first, then window, scene and
 * renderer, because each stage uses what the one before left in the members. A null m_window or
 * m_events is how later code knows that the run has no picture or no screen. m_mixer and m_input
 * only point into objects the scene owns. Frame(), world() and scene() dereference m_world, so
 * they must not be called after SaveAndClose().
 */
#include "app/GameSession.h"

#include "app/DesktopKeys.h"
#include "app/data/SoundData.h"
#include "app/scene/BuildRender.h"
#include "app/scene/UiOverlay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/fx/Haptics.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DeviceHaptics.h"
#include "engine/platform/MixerAudio.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowEvents.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/gl/RenderSystem.h"
#include "engine/text/Font.h"
#include "ui/PauseUI.h"

namespace {

using engine::platform::MixerAudioBackend;
using engine::platform::SdlInputBackend;

// Sound: every clip synthesised from data/sounds.json into the mixer. Without a sound device
// the game plays silent and says so once; a bad sounds file stops start-up like any bad
// designer file.
bool OpenSound(std::unique_ptr<engine::AudioBackend>& audio, MixerAudioBackend*& mixerOut,
               std::string& error) {
    const designer::Result<designer::SoundBank> sounds = designer::LoadSounds(designer::DefaultDataDir());
    if (!sounds) {
        error = sounds.ErrorText();
        return false;
    }
    std::string reason;
    // A missing device is no failure: the silent back end goes out instead and `mixerOut` stays as
    // it was (null), so Frame() skips the mixer and sound() answers false.
    std::unique_ptr<MixerAudioBackend> mixer = MixerAudioBackend::Open(reason);
    if (!mixer) {
        std::fprintf(stderr, "slotfront: no sound device (%s); playing silent\n", reason.c_str());
        audio = std::make_unique<engine::platform::SilentAudioBackend>();
        return true;
    }
    // Each seed comes from the clip's name alone, so it does not change with the run's own seed. A
    // clip the mixer refuses costs only that sound; the loop goes on.
    for (const auto& [name, params] : sounds->clips) {
        const auto wav =
            engine::audio::ToWav(engine::audio::Synthesize(params, engine::audio::SeedFromName(name)));
        if (!mixer->AddClip(name, wav, reason))
            std::fprintf(stderr, "slotfront: sound %s not loaded (%s)\n", name.c_str(), reason.c_str());
    }
    // Taken before the move, which leaves `mixer` empty.
    mixerOut = mixer.get();
    audio = std::move(mixer);
    return true;
}

} // namespace

GameSession::GameSession(GameSessionOptions options) : m_options(std::move(options)) {}

std::unique_ptr<GameSession> GameSession::Start(GameSessionOptions options, std::FILE* err) {
    // The constructor is private, so std::make_unique cannot reach it. When Open() fails, the
    // half-opened session is destroyed here, and so its destructor has to cope with parts that
    // were never made.
    std::unique_ptr<GameSession> session(new GameSession(std::move(options)));
    if (!session->Open(err))
        return nullptr;
    return session;
}

bool GameSession::Open(std::FILE* err) {
    if (m_options.quitOnSignal)
        engine::Application::InstallSignalHandlers();
    // Off before the devices open, as the libraries' start-up complaints go there.
    if (!m_options.log)
        engine::Log::SetEnabled(false);
    if (!OpenSaves(err))
        return false;
    // Set before BuildScene(), so that random draws during the build already follow it. The test
    // is for presence, so a seed of 0 counts.
    if (m_options.seed)
        engine::Random::Seed(*m_options.seed);
    // The window first: without a display nothing else starts and nothing is written.
    return OpenWindow(err) && BuildScene(err) && OpenRenderer(err);
}

bool GameSession::OpenSaves(std::FILE* err) {
    if (m_options.savesDir) {
        engine::Paths::SetPersistentDataPath(*m_options.savesDir);
    } else if (m_options.tempPrefix) {
        // Members are destroyed in reverse order of declaration, so m_temp outlives the world,
        // whose destruction is a save point. An empty path means the folder could not be made.
        m_temp.emplace(m_options.tempPrefix);
        if (m_temp->path().empty()) {
            std::fprintf(err, "slotfront: %sno temporary directory for the run\n",
                         m_options.messagePrefix.c_str());
            return false;
        }
        engine::Paths::SetPersistentDataPath(m_temp->path());
    }
    return true;
}

// Display::None succeeds with m_window left null, and OpenRenderer() takes that as nothing to
// draw.
bool GameSession::OpenWindow(std::FILE* err) {
    if (m_options.display == GameSessionOptions::Display::None)
        return true;
    engine::WindowDef def;
    if (m_options.display == GameSessionOptions::Display::Offscreen)
        def.mode = engine::WindowDef::Mode::Offscreen;
    def.size = m_options.size;
    std::string error;
    m_window = engine::Window::Open(def, error);
    if (!m_window) {
        std::fprintf(err, "%s\n", error.c_str());
        return false;
    }
    return true;
}

bool GameSession::BuildScene(std::FILE* err) {
    // A copy, because the callback set below refers to locals of this function and must not stay
    // behind in m_options.
    GameSceneOptions sceneOptions = m_options.scene;
    std::string error;
    if (m_options.display == GameSessionOptions::Display::Window) {
        // The window's devices go into the scene before the game's builders run.
        std::unique_ptr<engine::AudioBackend> audio;
        if (!OpenSound(audio, m_mixer, error)) {
            std::fprintf(err, "slotfront: %s\n", error.c_str());
            return false;
        }
        std::unique_ptr<engine::HapticsBackend> haptics = engine::platform::OpenDeviceHaptics();
        auto input = std::make_unique<SdlInputBackend>();
        input->SetViewport(engine::platform::ViewportOf(*m_window));
        // The raw pointer is kept before ownership passes to the scene; OpenRenderer() needs it
        // for the window's events.
        m_input = input.get();
        sceneOptions.headless = false;
        // Captures by reference, so it may run only while BuildGameScene() is on the stack, and
        // only once, since it moves the three back ends out.
        sceneOptions.addOutputs = [&audio, &haptics, &input](engine::Scene& scene) {
            scene.AddSubsystem<engine::AudioSystem>(std::move(audio));
            scene.AddSubsystem<engine::HapticsSystem>(std::move(haptics));
            engine::InputSystem::For(scene).SetBackend(std::move(input));
        };
        GameSceneResult built = BuildGameScene(sceneOptions);
        if (!built.world) {
            std::fprintf(err, "slotfront: %s\n", built.error.c_str());
            return false;
        }
        m_world = std::move(built.world);
        AddDesktopKeys(*m_world);
        return true;
    }
    // Headless and offscreen runs build from the caller's scene options unchanged, with no devices
    // opened here.
    GameSceneResult built = BuildGameScene(sceneOptions);
    if (!built.world) {
        std::fprintf(err, "slotfront: %s\n", built.error.c_str());
        return false;
    }
    m_world = std::move(built.world);
    return true;
}

bool GameSession::OpenRenderer(std::FILE* err) {
    if (!m_window)
        return true;
    const char* prefix = m_options.messagePrefix.c_str();
    designer::Result<std::unique_ptr<GameRenderer>> renderer =
        CreateGameRenderer(m_world->data, designer::DefaultDataDir());
    if (!renderer) {
        std::fprintf(err, "slotfront: %s\n", renderer.ErrorText().c_str());
        return false;
    }
    m_renderer = std::move(*renderer);
    // A missing font is reported but does not stop the run; the overlay below then gets a null
    // font.
    if (!m_renderer->font || !m_renderer->fontError.empty())
        std::fprintf(err, "slotfront: %sno floating texts (%s)\n", prefix, m_renderer->fontError.c_str());
    const bool onScreen = m_options.display == GameSessionOptions::Display::Window;
    engine::Scene& scene = *m_world->scene;
    if (onScreen || m_options.screens) {
        const engine::text::Font* font = m_renderer->font ? m_renderer->font.get() : nullptr;
        designer::Result<std::unique_ptr<UiOverlay>> overlay =
            UiOverlay::Create(scene, *m_world->ui.sprites, *m_world->army.database, font, *m_renderer->system);
        if (!overlay) {
            std::fprintf(err, "slotfront: %s%s\n", prefix, overlay.ErrorText().c_str());
            return false;
        }
        // Moved into the member before it is registered, because the renderer is given the object
        // itself; CloseRenderer() takes it off again before destroying it.
        m_overlay = std::move(*overlay);
        m_renderer->system->AddOverlay(*m_overlay);
    }
    // An offscreen run ends here without m_events, so Frame() neither pumps nor draws for it and
    // its caller has to call Render().
    if (!onScreen)
        return true;
    if (engine::Camera* camera = engine::Camera::main(scene))
        camera->UseScreenSize(); // the window's drawable size, set by the renderer each frame
    m_events = std::make_unique<engine::platform::WindowEvents>(*m_window, scene, *m_input);
    // The pause panel's Quit is the window's close.
    if (m_world->ui.pause)
        m_world->ui.pause->quit = [events = m_events.get()] { events->Close(); };
    return true;
}

// After SaveAndClose() both steps find null pointers and do nothing.
GameSession::~GameSession() {
    CloseRenderer();
    m_world.reset(); // the destruction save point, when SaveAndClose has not run
}

void GameSession::CloseRenderer() {
    // The overlay's GL objects go while the renderer and its context are still there.
    if (m_overlay && m_renderer)
        m_renderer->system->RemoveOverlay(*m_overlay);
    m_overlay.reset();
    m_renderer.reset();
}

// Quit is tested before the pause, so a run asked to quit while minimised still ends. Without a
// window on screen neither is looked at: the result is always Ran, and the caller's loop must
// check for a quit itself.
GameSession::FrameResult GameSession::Frame(float dt) {
    if (m_events) {
        m_events->Pump();
        if (engine::Application::quitRequested())
            return FrameResult::Quit;
        if (m_events->paused())
            return FrameResult::Paused;
    }
    engine::Scene& scene = *m_world->scene;
    scene.Frame(dt);
    if (m_mixer)
        m_mixer->EndFrame();
    if (m_events) {
        Render();
        m_window->Swap();
    }
    ++m_frames;
    if (!m_hooks.empty()) {
        // Hooks get a height of 0 when there is no window. The seconds count from the latest
        // AddAfterFrameHook() call, which restarts one clock shared by all hooks.
        const int height = m_window ? m_window->drawableSize().height : 0;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_opened).count();
        for (const std::unique_ptr<AfterFrameHook>& hook : m_hooks)
            hook->AfterFrame(*m_world, height, seconds);
    }
    return FrameResult::Ran;
}

void GameSession::WaitWhilePaused(int ms) {
    if (m_events)
        m_events->WaitAndPump(ms);
}

// When the factory returns null, the hooks and their clock stay as they were.
bool GameSession::AddAfterFrameHook(const AfterFrameHookFactory& make, std::string& error) {
    std::unique_ptr<AfterFrameHook> hook = make(error);
    if (!hook)
        return false;
    m_hooks.push_back(std::move(hook));
    m_opened = std::chrono::steady_clock::now();
    return true;
}

bool GameSession::HookFailed() const {
    for (const std::unique_ptr<AfterFrameHook>& hook : m_hooks)
        if (hook->failed())
            return true;
    return false;
}

// Returns false, drawing nothing, when the world, its main camera, the renderer or the window is
// absent, as in a headless run or after SaveAndClose().
bool GameSession::Render() {
    engine::Camera* camera = m_world ? engine::Camera::main(*m_world->scene) : nullptr;
    if (!camera || !m_renderer || !m_window)
        return false;
    m_renderer->system->Render(*m_world->scene, *camera, *m_window);
    return true;
}

engine::render::RenderSystem* GameSession::renderer() {
    return m_renderer ? m_renderer->system.get() : nullptr;
}

// The order matters: the pause needs a living scene, the overlay made on that scene goes before
// it, and the preferences are written last so that they include anything set while the scene is
// destroyed.
void GameSession::SaveAndClose(bool pause) {
    if (pause)
        m_world->scene->SendPause(true);
    CloseRenderer();
    m_world.reset();
    engine::PreferenceStore::Default().Save();
}

// A closed window wins over a signal: if both happened, the answer is 0.
int GameSession::QuitSignal() const {
    if (m_events && m_events->closed())
        return 0;
    return engine::Application::quitSignal();
}
