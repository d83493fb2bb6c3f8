#include "app/GameApp.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"

#include <cstdio>

int RunGame(const GameRunOptions& options) {
    if (!options.headless)
        std::fprintf(stderr, "slotfront: the window is not built yet; running headless.\n");
    engine::Application::InstallSignalHandlers();
    int status = 0;
    {
        engine::Scene scene;
        engine::RunOptions run;
        run.headless = true;
        run.frames = options.frames;
        engine::Application::Run(scene, run);
    }
    return status;
}
