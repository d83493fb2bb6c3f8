#include "app/scene/BuildGameFlow.h"

#include "app/GameContext.h"
#include "app/scene/SceneParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "foundation/GameChannels.h"
#include "game/EconomyManager.h"
#include "game/GameManager.h"
#include "game/SettingsManager.h"

#include <string>

namespace {

// Adds T on a new object with its fields set before any lifecycle hook runs; `live` = false
// runs the creation hook only and leaves the component disabled.
template <class T, class Wire>
T& AddManager(engine::Scene& scene, std::string name, Wire&& wire, bool live = true) {
    engine::GameObject& object = assembly::InactiveObject(scene, std::move(name));
    T& manager = object.AddComponent<T>();
    wire(manager);
    if (!live)
        manager.SetEnabled(false);
    object.SetActive(true);
    return manager;
}

} // namespace

GameFlowObjects BuildGameFlow(GameContext& ctx) {
    engine::Scene& scene = *ctx.scene;
    GameChannels& ch = *ctx.channels;

    // Created first: its creation loads the progress record. It goes live last, so that its
    // start (the first level set-up) follows SettingsManager's start, which publishes the
    // stored sound and vibration switches.
    GameManager& game = AddManager<GameManager>(
        scene, "GameManager",
        [&ch](GameManager& m) {
            m.InitializeStateChannel = &ch.InitializeStateChannel;
            m.IdleStateChannel = &ch.IdleStateChannel;
            m.FightStateChannel = &ch.FightStateChannel;
            m.OnLoseStateChannel = &ch.OnLoseStateChannel;
            m.OnWinStateChannel = &ch.OnWinStateChannel;
            m.RewardedAdReturnChannel = &ch.RewardedAdReturnChannel;
            m.UnitSpawnedChannel = &ch.UnitSpawnedChannel;
            m.InterstitialAdChannel = &ch.InterstitialAdChannel;
            m.RewardedAdChannel = &ch.RewardedAdChannel;
        },
        /*live=*/false);

    GameFlowObjects out;
    out.game = &game;
    out.settings = &AddManager<SettingsManager>(scene, "SettingsManager", [&ch](SettingsManager& m) {
        m.VolumeStateChannel = &ch.VolumeStateChannel;
        m.VibrationStateChannel = &ch.VibrationStateChannel;
    });

    out.economy = &AddManager<EconomyManager>(scene, "EconomyManager", [&ch](EconomyManager& m) {
        m.OnCoinChangeChannel = &ch.OnCoinChangeChannel;
        m.ForceUIUpdateChannel = &ch.ForceUIUpdateChannel;
    });

    game.SetEnabled(true);
    return out;
}
