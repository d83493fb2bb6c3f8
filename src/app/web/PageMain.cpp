// The game in a web page: the window's game session (the same scene, screens, sound and
// keys) held on the heap and handed to the page's loop, which calls its frame from the
// browser's animation frames. The page passes its address's query as arguments: `?ads=MODE`
// becomes `--ads MODE`.
#include "app/GameSession.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowEvents.h"
#include "engine/platform/web/Page.h"
#include "foundation/GameChannels.h"
#include "presentation/ToastMessage.h"
#include "tools/PlayDriver.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kStorageRefusedToast = "Saving is off in this browser";
constexpr float kStorageToastSeconds = 4.f;
constexpr float kStorageToastFadeIn = 0.5f;
constexpr float kStorageToastFadeOut = 0.25f;

class PageSession final : public engine::platform::web::PageGame {
public:
    explicit PageSession(std::unique_ptr<GameSession> session) : m_session(std::move(session)) {
        m_session->world().channels.RewardedAdAvailableChannel.Subscribe(this,
                                                                         &PageSession::OnRewardedAvailable);
    }
    ~PageSession() override {
        m_session->world().channels.RewardedAdAvailableChannel.Unsubscribe(this,
                                                                           &PageSession::OnRewardedAvailable);
        // The page's way out is the window's: the pause, then the exit saves.
        m_session->SaveAndClose(true);
    }
    PageSession(const PageSession&) = delete;
    PageSession& operator=(const PageSession&) = delete;

    void Frame(float seconds) override { m_session->Frame(seconds); }
    engine::Window& window() override { return *m_session->window(); }
    engine::platform::WindowEvents& events() override { return *m_session->events(); }
    std::string StateJson() override { return GameStateJson(m_session->world(), m_rewardedReady); }

    void StorageRefused(std::string_view reason) override {
        std::fprintf(stderr, "slotfront: the browser refuses storage (%.*s); playing without saves\n",
                     int(reason.size()), reason.data());
        if (ToastMessage* toast = m_session->world().presentation.toast)
            toast->ShowText(kStorageRefusedToast, kStorageToastSeconds, kStorageToastFadeIn,
                            kStorageToastFadeOut);
    }

private:
    void OnRewardedAvailable(bool available) { m_rewardedReady = available; }

    std::unique_ptr<GameSession> m_session;
    bool m_rewardedReady = false;
};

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
    GameSessionOptions options;
    options.display = GameSessionOptions::Display::Window;
    options.scene.headless = false;
    options.scene.ads = AdsOptions{*mode, 0};
    options.scene.tutorial = true;
    std::unique_ptr<GameSession> session = GameSession::Start(std::move(options));
    if (!session)
        return 1;
    engine::platform::web::RunInPage(std::make_unique<PageSession>(std::move(session)));
    return 0;
}
