/*
 * Plays the game in a desktop window from start to exit status. RunWindowedGame turns its options
 * into a GameSession, attaches the optional after-frame hook, hands the session to RunDesktopLoop
 * and then saves and closes. The loop paces frames with a FrameLimiter and leaves the stepping to
 * the session. The exit status is worked out last, because it depends on whether that final save
 * was written.
 */
#include "app/WindowedGame.h"

#include "app/GameSession.h"
#include "app/RunEnd.h"
#include "engine/core/Application.h"
#include "engine/platform/FrameLimiter.h"
#include "engine/platform/Window.h"

#include <cstdio>
#include <memory>
#include <string>

void RunDesktopLoop(GameSession& session, long frames) {
    engine::platform::FrameLimiter limiter(engine::Application::settings().targetFrameRate);
    while (!engine::Application::quitRequested() && (frames < 0 || session.frames() < frames)) {
        // The rate the game asked for at start-up (30), read each frame in case it changes.
        limiter.SetRateIfChanged(engine::Application::settings().targetFrameRate);
        // Wait supplies the time step handed to the frame, so it has to be called once before each
        // one.
        const float dt = limiter.Wait();
        const GameSession::FrameResult result = session.Frame(dt);
        if (result == GameSession::FrameResult::Paused) {
            session.WaitWhilePaused(100);
            limiter.Restart(); // the time away is no frame
            continue;
        }
        // Passes only after the first frame that ran, so the start-up line is printed once. The
        // code below needs a session that has a window.
        if (result != GameSession::FrameResult::Ran || session.frames() != 1)
            continue;
        const engine::Window& window = *session.window();
        const engine::PixelSize d = window.drawableSize();
        std::fprintf(stderr, "slotfront: playing in a %dx%d window (%.*s, %.*s)%s\n", d.width, d.height,
                     int(window.videoDriver().size()), window.videoDriver().data(),
                     int(window.glRenderer().size()), window.glRenderer().data(),
                     session.sound() ? "" : ", no sound");
    }
}

int RunWindowedGame(const WindowedGameOptions& options) {
    GameSessionOptions session;
    session.display = GameSessionOptions::Display::Window;
    session.size = options.size;
    session.scene.headless = false;
    session.scene.ads = options.ads;
    session.scene.tutorial = options.tutorial;
    std::unique_ptr<GameSession> game = GameSession::Start(std::move(session));
    if (!game)
        return 1;
    // Attached before the loop starts, so the hook is in place from the first frame.
    if (std::string error; options.afterFrame && !game->AddAfterFrameHook(options.afterFrame, error)) {
        std::fprintf(stderr, "slotfront: %s\n", error.c_str());
        return 1;
    }
    RunDesktopLoop(*game, options.frames);
    game->SaveAndClose(true);
    // Closing the window is the player's way out: status 0. A signal says so, as play does.
    if (const int signal = game->QuitSignal()) {
        std::fprintf(stderr, "slotfront: %s%s\n", StopCause(signal).c_str(),
                     EverythingSaved() ? "; progress saved" : "");
        return FinalStatus(128 + signal);
    }
    // A failed hook's 1 passes through FinalStatus unchanged, even with a file unsaved.
    return FinalStatus(game->HookFailed() ? 1 : 0);
}
