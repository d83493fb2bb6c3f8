#include "app/GameScene.h"

#include "app/scene/BuildCameraController.h"
#include "app/scene/BuildCatalogue.h"
#include "engine/core/DataDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/ui/Canvas.h"
#include "tutorial/FingerController.h"
#include "ui/PauseUI.h"

#include <algorithm>

namespace {

// Routines and delayed calls of the game beside its units': the flow's, the interface's and
// the tutorials', with room to spare.
constexpr size_t kGameRoutines = 16;
constexpr size_t kGameTimers = 32;

// The most units the data can field at once: every slot of the grid against the stage with
// the most units. Each runs one repeating call while it fights.
size_t FullArmy(const designer::DesignerData& data) {
    size_t enemies = 0;
    for (const designer::Stage& stage : data.stages)
        enemies = std::max(enemies, stage.units.size());
    return data.base.slots.size() + enemies;
}

// Runs every builder on world.scene in start-up order, from world.data; the error names a
// builder's own data file (ui.json, tutorial.json, ads.json) and the field.
designer::Status AssembleGameScene(GameWorld& world, const GameSceneOptions& options) {
    GameContext& ctx = world.context;
    const designer::DesignerData& data = world.data;
    // Room for the largest fight now, so that no fight with a bigger army than any before
    // allocates it in its first frame.
    ctx.scene->scheduler().Reserve(kGameRoutines, FullArmy(data) + kGameTimers);
    // Start-up order: the game manager first (it loads or makes the progress record that
    // everything after it reads), then the catalogue and the army on the field, the
    // presentation, combat, and the interface with the tutorials and ads over it. Channel
    // listeners run in subscription order, so this order is part of the game's behaviour.
    world.flow = BuildGameFlow(ctx);
    UnitDatabase& catalogue = BuildCatalogue(ctx, data);
    world.army = BuildArmy(ctx, data, catalogue, world.flow);
    world.presentation = BuildPresentation(ctx, data.visuals, &data.camera, world.flow);
    world.combat = BuildCombat(ctx, data, world.army);
    designer::Result<UiObjects> ui = BuildUi(ctx, data, world.army, world.presentation);
    if (!ui)
        return ui.error();
    world.ui = std::move(*ui);
    // The camera's controller joins the rig after the interface: its listeners come after
    // the battle bar's.
    BuildCameraController(ctx, data.camera, world.presentation, world.army);
    if (options.tutorial) {
        designer::Result<TutorialObjects> tutorial =
            BuildTutorial(ctx, world.army, world.presentation, world.ui, options.preferences);
        if (!tutorial)
            return tutorial.error();
        world.tutorial = std::move(*tutorial);
        // The finger guide draws over the screens: the pause panel puts it away while open.
        world.ui.pause->layersAbove.push_back(
            world.tutorial.finger->gameObject().GetComponent<engine::ui::Canvas>());
    }
    if (options.ads) {
        designer::Result<AdsObjects> ads = BuildAds(ctx, *options.ads, world.ui);
        if (!ads)
            return ads.error();
        world.ads = *ads;
        // Headless, the script or the bot answers the ads (`ad watch|close|fail`); the window's
        // person, and a screenshot, see the placeholder.
        if (!options.headless || options.adScreen)
            BuildAdScreen(ctx, world.ads, world.army, world.ui);
    }
    CheckUiWiring(world.ui);
    if (options.tutorial)
        CheckTutorialWiring(world.tutorial);
    return designer::Done{};
}

} // namespace

GameSceneResult BuildGameScene(const GameSceneOptions& options) {
    GameSceneResult result;
    designer::Result<designer::DesignerData> loaded = designer::LoadDesignerData(options.dataDir);
    if (!loaded) {
        result.error = loaded.ErrorText();
        return result;
    }
    // The run writes the saves of its data folder from here on: no other run may as well.
    const std::filesystem::path& saves = engine::Paths::persistentDataPath();
    result.error = saves.empty() ? engine::Paths::NoDataPathReason() : engine::DataDir::Claim(saves);
    if (!result.error.empty())
        return result;
    auto world = std::make_unique<GameWorld>();
    world->data = std::move(*loaded);
    if (options.adjustData)
        options.adjustData(world->data);
    world->scene = std::make_unique<engine::Scene>();
    world->scene->MakeCurrent();
    world->context.scene = world->scene.get();
    world->context.channels = &world->channels;
    world->context.dataDir = options.dataDir;
    world->context.headless = options.headless;
    if (options.addOutputs)
        options.addOutputs(*world->scene);

    result.error = AssembleGameScene(*world, options).ErrorText();
    if (!result.error.empty())
        return result;
    result.world = std::move(world);
    return result;
}
