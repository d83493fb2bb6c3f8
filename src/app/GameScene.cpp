#include "app/GameScene.h"

#include "app/scene/BuildCameraController.h"
#include "app/scene/BuildGameFlow.h"

GameSceneResult BuildGameScene(const GameSceneOptions& options) {
    GameSceneResult result;
    designer::LoadResult loaded = designer::LoadDesignerData(options.dataDir);
    if (!loaded.data) {
        result.error = loaded.error;
        return result;
    }
    auto world = std::make_unique<GameWorld>();
    world->data = std::move(*loaded.data);
    world->scene = std::make_unique<engine::Scene>();
    world->scene->MakeCurrent();
    world->context.scene = world->scene.get();
    world->context.channels = &world->channels;
    world->context.dataDir = options.dataDir;
    world->context.headless = options.headless;
    if (options.addOutputs)
        options.addOutputs(*world->scene);

    // Start-up order: the game manager first (it loads or makes the progress record that
    // everything after it reads), then the army, then combat and presentation.
    BuildGameFlow(world->context);
    world->army = BuildArmy(world->context, world->data);
    world->combat = BuildCombat(world->context, world->data, world->army);
    BuildCameraController(world->context, world->data.camera, world->combat, world->army);
    if (options.tutorial) {
        result.error = BuildTutorial(world->context, world->army, world->tutorial, options.preferences);
        if (!result.error.empty())
            return result;
    }
    if (options.ads) {
        result.error = BuildAds(world->context, *options.ads, world->ads);
        if (!result.error.empty())
            return result;
    }
    result.world = std::move(world);
    return result;
}
