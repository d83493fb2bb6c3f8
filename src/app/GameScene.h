#pragma once

// The whole game scene, assembled from designer data in start-up order. A GameSession builds
// one for every run of the game (app/GameSession.h).
#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/scene/BuildAds.h"
#include "app/scene/BuildArmy.h"
#include "app/scene/BuildCombat.h"
#include "app/scene/BuildGameFlow.h"
#include "app/scene/BuildPresentation.h"
#include "app/scene/BuildTutorial.h"
#include "app/scene/BuildUi.h"
#include "engine/core/Scene.h"
#include "foundation/GameChannels.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class PreferenceStore;
}

struct GameSceneOptions {
    std::filesystem::path dataDir = designer::DefaultDataDir();
    bool headless = true;
    // The simulated ads network and the ad controller; none without it.
    std::optional<AdsOptions> ads;
    // The placeholder ad screen and banner drawn in a headless run too (the window always
    // has them); only with ads.
    bool adScreen = false;
    // The tutorial of data/tutorial.json, resumed at the stored step.
    bool tutorial = false;
    // Where the tutorial keeps its step (the game's preference store when null).
    engine::PreferenceStore* preferences = nullptr;
    // Called on the new scene before anything is built in it: the window puts its device
    // outputs (sound, rumble, input) there; without it the builders add recording ones.
    std::function<void(engine::Scene&)> addOutputs;
    // Called on the designer data once loaded, before anything is built from it: a benchmark
    // stages a made-up field there.
    std::function<void(designer::DesignerData&)> adjustData;
};

struct GameWorld {
    // Declared before the scene: components unsubscribe from the channels as the scene goes.
    GameChannels channels;
    designer::DesignerData data;
    std::unique_ptr<engine::Scene> scene;
    GameContext context;
    // What each builder made, in start-up order.
    GameFlowObjects flow;
    ArmyObjects army;
    PresentationObjects presentation;
    CombatObjects combat;
    UiObjects ui;
    TutorialObjects tutorial;
    AdsObjects ads;

    GameWorld() = default;
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;
    ~GameWorld() { scene.reset(); }
};

struct GameSceneResult {
    std::unique_ptr<GameWorld> world;
    // Set when the designer data is bad: names the file and the field.
    std::string error;
};

GameSceneResult BuildGameScene(const GameSceneOptions& options);
