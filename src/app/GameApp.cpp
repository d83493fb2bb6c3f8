#include "app/GameApp.h"

#include "app/GameScene.h"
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
    engine::Application::InstallSignalHandlers();
    std::unique_ptr<GameWorld> built = BuildHeadlessScene(options.ads, options.tutorial, stderr);
    if (!built)
        return 1;
    engine::RunOptions run;
    run.headless = true;
    run.frames = options.frames;
    engine::Application::Run(*built->scene, run);
    // Destroying the scene runs the destruction save point.
    built.reset();
    engine::PreferenceStore::Default().Save();
    return FinalStatus(0);
}
