/*
 * Splits a run on its headless flag: the window's run is handed over whole, while a headless one
 * starts a session, runs its scene for the frame budget, saves and returns the final status.
 */
#include "app/GameApp.h"

#include "app/GameSession.h"
#include "app/RunEnd.h"
#include "app/WindowedGame.h"
#include "engine/core/Application.h"
#include "engine/prefs/PreferenceStore.h"

#include <cstdio>

int RunGame(const GameRunOptions& options) {
    if (!options.headless) {
        WindowedGameOptions windowed;
        windowed.size = options.windowSize;
        windowed.frames = options.frames;
        windowed.ads = options.ads;
        windowed.tutorial = options.tutorial;
        windowed.afterFrame = options.afterFrame;
        return RunWindowedGame(windowed);
    }
    GameSessionOptions session;
    session.quitOnSignal = true;
    session.log = true;
    session.scene.ads = options.ads;
    session.scene.tutorial = options.tutorial;
    std::unique_ptr<GameSession> game = GameSession::Start(std::move(session));
    // No session means that the start failed, so nothing has to be closed.
    if (!game)
        return 1;
    engine::RunOptions run;
    run.headless = true;
    run.frames = options.frames;
    engine::Application::Run(game->scene(), run); // ends with the application's pause
    // Comes after the pause that ends the run, so its effects are saved too.
    game->SaveAndClose(false);
    return FinalStatus(0);
}
