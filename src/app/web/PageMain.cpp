// The game in a web page: the window's game (the same scene, screens, sound and keys) held on
// the heap and handed to the page's loop, which calls its frame from the browser's animation
// frames. The page passes its address's query as arguments: `?ads=MODE` becomes `--ads MODE`.
#include "app/DesktopKeys.h"
#include "app/GameScene.h"
#include "app/data/SoundData.h"
#include "app/scene/BuildRender.h"
#include "app/scene/UiOverlay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fx/Haptics.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/MixerAudio.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowEvents.h"
#include "engine/platform/web/Page.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/gl/RenderSystem.h"
#include "foundation/GameChannels.h"
#include "presentation/ToastMessage.h"
#include "tools/PlayDriver.h"
#include "ui/PauseUI.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

using engine::platform::SdlInputBackend;
using engine::platform::WindowEvents;

constexpr std::string_view kStorageRefusedToast = "Saving is off in this browser";
constexpr float kStorageToastSeconds = 4.f;

// Sound: every clip synthesised from data/sounds.json into the mixer, as in the window.
// Without a sound device the game plays silent and says so once.
std::unique_ptr<engine::AudioBackend> OpenSound(engine::platform::MixerAudioBackend*& mixerOut,
                                                std::string& error) {
    const designer::SoundLoadResult sounds = designer::LoadSounds(designer::DefaultDataDir());
    if (!sounds.bank) {
        error = sounds.error;
        return nullptr;
    }
    std::string reason;
    std::unique_ptr<engine::platform::MixerAudioBackend> mixer =
        engine::platform::MixerAudioBackend::Open(reason);
    if (!mixer) {
        std::fprintf(stderr, "slotfront: no sound device (%s); playing silent\n", reason.c_str());
        return std::make_unique<engine::platform::SilentAudioBackend>();
    }
    for (const auto& [name, params] : sounds.bank->clips) {
        const auto wav =
            engine::audio::ToWav(engine::audio::Synthesize(params, engine::audio::SeedFromName(name)));
        if (!mixer->AddClip(name, wav, reason))
            std::fprintf(stderr, "slotfront: sound %s not loaded (%s)\n", name.c_str(), reason.c_str());
    }
    mixerOut = mixer.get();
    return mixer;
}

class WebGame final : public engine::platform::web::PageGame {
public:
    static std::unique_ptr<WebGame> Open(const std::optional<AdsOptions>& ads, std::string& error);
    ~WebGame() override;

    void Frame(float seconds) override;
    engine::Window& window() override { return *m_window; }
    WindowEvents& events() override { return *m_pump; }
    std::string StateJson() override { return GameStateJson(*m_world, m_rewardedReady); }
    void StorageRefused(std::string_view reason) override;

private:
    void OnRewardedAvailable(bool available) { m_rewardedReady = available; }

    std::unique_ptr<engine::Window> m_window;
    engine::platform::MixerAudioBackend* m_mixer = nullptr;
    SdlInputBackend* m_input = nullptr;
    std::unique_ptr<GameWorld> m_world;
    std::unique_ptr<GameRenderer> m_renderer;
    std::unique_ptr<UiOverlay> m_ui;
    std::unique_ptr<WindowEvents> m_pump;
    bool m_rewardedReady = false;
};

std::unique_ptr<WebGame> WebGame::Open(const std::optional<AdsOptions>& ads, std::string& error) {
    engine::Log::SetEnabled(false);
    auto game = std::make_unique<WebGame>();
    engine::WindowDef def;
    if (!(game->m_window = engine::Window::Open(def, error)))
        return nullptr;

    std::unique_ptr<engine::AudioBackend> audio = OpenSound(game->m_mixer, error);
    if (!audio)
        return nullptr;
    auto input = std::make_unique<SdlInputBackend>();
    input->SetViewport(engine::platform::ViewportOf(*game->m_window));
    game->m_input = input.get();

    GameSceneOptions sceneOptions;
    sceneOptions.headless = false;
    sceneOptions.ads = ads;
    sceneOptions.tutorial = true;
    sceneOptions.addOutputs = [&](engine::Scene& scene) {
        scene.AddSubsystem<engine::AudioSystem>(std::move(audio));
        scene.AddSubsystem<engine::HapticsSystem>(
            std::make_unique<engine::platform::web::BrowserHapticsBackend>());
        engine::InputSystem::For(scene).SetBackend(std::move(input));
    };
    GameSceneResult built = BuildGameScene(sceneOptions);
    if (!built.world) {
        error = built.error;
        return nullptr;
    }
    game->m_world = std::move(built.world);
    GameWorld& world = *game->m_world;
    engine::Scene& scene = *world.scene;
    AddDesktopKeys(world);
    world.channels.RewardedAdAvailableChannel.Subscribe(game.get(), &WebGame::OnRewardedAvailable);

    if (!(game->m_renderer = CreateGameRenderer(world.data, designer::DefaultDataDir(), error)))
        return nullptr;
    if (!game->m_renderer->fontError.empty())
        std::fprintf(stderr, "slotfront: no floating texts (%s)\n", game->m_renderer->fontError.c_str());
    engine::render::RenderSystem& renderer = *game->m_renderer->system;
    game->m_ui = UiOverlay::Create(scene, game->m_renderer->font ? &*game->m_renderer->font : nullptr,
                                   renderer, error);
    if (!game->m_ui)
        return nullptr;
    renderer.AddOverlay(*game->m_ui);
    if (engine::Camera* camera = engine::Camera::main(scene))
        camera->UseScreenSize();

    game->m_pump = std::make_unique<WindowEvents>(*game->m_window, scene, *game->m_input);
    if (world.ui.pause)
        world.ui.pause->quit = [pump = game->m_pump.get()] { pump->Close(); };
    return game;
}

WebGame::~WebGame() {
    if (!m_world)
        return;
    m_world->channels.RewardedAdAvailableChannel.Unsubscribe(this, &WebGame::OnRewardedAvailable);
    m_world->scene->SendPause(true);
    // The overlay's GL objects go while the renderer and its context are still there.
    if (m_ui)
        m_renderer->system->RemoveOverlay(*m_ui);
    m_ui.reset();
    m_renderer.reset();
    // Destroying the scene runs the destruction save point.
    m_world.reset();
    engine::PreferenceStore::Default().Save();
}

void WebGame::Frame(float seconds) {
    m_pump->Pump();
    if (engine::Application::quitRequested() || m_pump->paused())
        return;
    engine::Scene& scene = *m_world->scene;
    scene.Frame(seconds);
    if (m_mixer)
        m_mixer->EndFrame();
    if (engine::Camera* camera = engine::Camera::main(scene))
        m_renderer->system->Render(scene, *camera, *m_window);
    m_window->Swap();
}

void WebGame::StorageRefused(std::string_view reason) {
    std::fprintf(stderr, "slotfront: the browser refuses storage (%.*s); playing without saves\n",
                 int(reason.size()), reason.data());
    if (ToastMessage* toast = ToastMessage::Instance())
        toast->ShowText(kStorageRefusedToast, kStorageToastSeconds, 0.5f, 0.25f);
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> adsOption;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--ads" && i + 1 < argc) {
            adsOption = argv[++i];
        } else {
            std::fprintf(stderr, "slotfront: the page takes ?ads=MODE only, not '%s'\n", argv[i]);
            return 2;
        }
    }
    // The page plays with the simulated ads network, as the window does.
    if (!adsOption)
        adsOption = "ok";
    std::string error;
    const auto mode = ResolveAdsMode(adsOption, error);
    if (!mode) {
        std::fprintf(stderr, "slotfront: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<WebGame> game = WebGame::Open(AdsOptions{*mode, 0}, error);
    if (!game) {
        // (the window's refusal is a whole line already)
        std::fprintf(stderr, "%s%s\n", error.starts_with("slotfront: ") ? "" : "slotfront: ", error.c_str());
        return 1;
    }
    engine::platform::web::RunInPage(std::move(game));
    return 0;
}
