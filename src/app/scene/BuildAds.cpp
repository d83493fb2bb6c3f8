/*
 * Adds the simulated advertising to a scene. ResolveAdsMode decides whether ads are wanted and in
 * which mode, BuildAds reads ads.json and creates the network, the adapter and the controller in
 * that order, and BuildAdScreen then adds the visible part for runs that draw. Each object is
 * wired to the one made before it, and the adapter and controller are kept inactive until their
 * fields are set.
 */
#include "app/scene/BuildAds.h"

#include "ads/AdController.h"
#include "ads/AdNetworkAdapter.h"
#include "ads/sim/SimulatedAdScreen.h"
#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/data/JsonReader.h"
#include "app/scene/BuildArmy.h"
#include "app/scene/BuildUi.h"
#include "army/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonBounds.h"
#include "engine/core/MessageText.h"
#include "engine/core/Scene.h"
#include "engine/core/Wiring.h"
#include "engine/net/Reachability.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameChannels.h"
#include "game/save/GameData.h"
#include "ui/AdScreenUI.h"
#include "ui/ShopWidgets.h"
#include "ui/UIManager.h"

#include <cstdlib>

// The three ad unit identifiers must not be empty. testDeviceId may be an empty string, but its
// key still has to be there.
designer::Result<AdNetworkSettings> ParseAdNetworkSettings(std::string_view text,
                                                           const std::string& display) {
    return designer::ReadJson(text, display, [](const designer::Node& root) {
        root.ExpectObject();
        root.AllowOnly({"bannerAdUnit", "interstitialAdUnit", "rewardedAdUnit", "testDeviceId"});
        AdNetworkSettings out;
        out.bannerAdUnit = root["bannerAdUnit"].String();
        out.interstitialAdUnit = root["interstitialAdUnit"].String();
        out.rewardedAdUnit = root["rewardedAdUnit"].String();
        out.testDeviceId = root["testDeviceId"].String(/*allowEmpty=*/true);
        return out;
    });
}

// The option wins over the environment variable. A variable set to an empty string counts as
// unset, while an empty option goes to the parser like any other value. Nothing is returned both
// when no ads are asked for and when the value is bad; `error` is written only in the second case,
// so the caller must look at it to tell them apart.
std::optional<ads::sim::NetworkMode> ResolveAdsMode(const std::optional<std::string>& option,
                                                    std::string& error) {
    std::string value;
    std::string source = "--ads";
    if (option) {
        value = *option;
    } else if (const char* env = std::getenv("SLOTFRONT_ADS"); env && *env) {
        value = env;
        source = "SLOTFRONT_ADS";
    } else {
        return std::nullopt;
    }
    const auto mode = ads::sim::ParseNetworkMode(value);
    if (!mode)
        error =
            source + " takes " + std::string(ads::sim::NetworkModeNames()) + ", not " + engine::Quoted(value);
    return mode;
}

// The file is read and checked before the scene is touched, so an error returned from here leaves
// no half-built advertising behind.
designer::Result<AdsObjects> BuildAds(GameContext& ctx, const AdsOptions& options, const UiObjects& ui) {
    const std::filesystem::path path = ctx.dataDir / kAdsFile;
    designer::Result<std::string> text = designer::ReadDataFile(path);
    if (!text)
        return text.error();
    designer::Result<AdNetworkSettings> settings = ParseAdNetworkSettings(*text, path.string());
    if (!settings)
        return settings.error();
    AdsObjects out;

    engine::Scene& scene = *ctx.scene;
    GameChannels& ch = *ctx.channels;
    // Every mode but offline starts with the device online (a script's `net off` or an
    // earlier offline run may have left it off).
    engine::Network::SetReachable(true);
    ads::sim::SimulatorSettings simulator;
    simulator.mode = options.mode;
    simulator.seed = options.seed;
    out.network = &scene.AddSubsystem<ads::sim::AdNetworkSimulator>(simulator);

    engine::GameObject& adapterObject = scene.CreateObject("AdNetwork");
    // Inactive while it is being wired, so that the adapter has its network and its ad unit
    // identifiers before it goes live.
    adapterObject.SetActive(false);
    out.adapter = &adapterObject.AddComponent<AdNetworkAdapter>();
    out.adapter->sdk = out.network;
    out.adapter->ApplySettings(*settings);
    adapterObject.SetActive(true);

    // The win panel's claim waits for the controller's word that a rewarded ad is there; until
    // the first one has loaded it cannot be pressed. A premium player's controller never
    // speaks (no ads), so the claim stays as the screens made it.
    const bool premium = Velmo::Data::GameData::current && Velmo::Data::GameData::current->IsPremium;
    // Has to come before the controller goes live below; done later, it could undo the
    // controller's word that an ad is ready. With no save data loaded the player counts as not
    // premium.
    if (!premium)
        ui.manager->WinButtonClaim->interactable = false;

    engine::GameObject& controllerObject = scene.CreateObject("AdController");
    // The controller subscribes when it is activated, so the adapter and all four channels must be
    // in place by then.
    controllerObject.SetActive(false);
    AdController& controller = controllerObject.AddComponent<AdController>();
    controller.adNetwork = out.adapter;
    controller.RewardedAdReturnChannel = &ch.RewardedAdReturnChannel;
    controller.InterstitialAdChannel = &ch.InterstitialAdChannel;
    controller.RewardedAdChannel = &ch.RewardedAdChannel;
    controller.RewardedAdAvailableChannel = &ch.RewardedAdAvailableChannel;
    out.controller = &controller;
    // Going live subscribes and starts the SDK's initialisation.
    controllerObject.SetActive(true);
    return out;
}

// Needs the network from BuildAds and the unit list and banner holder from the screens. It fills
// ads.screen, which is also what the check below uses to notice a second call.
void BuildAdScreen(GameContext& ctx, AdsObjects& ads, const ArmyObjects& army, const UiObjects& ui) {
    SLOTFRONT_WIRED(ads.network && !ads.screen, "build the ad screen once, after BuildAds");
    engine::Scene& scene = *ctx.scene;
    engine::GameObject& screen = scene.CreateObject("AdScreen");
    ads.screen = &screen.AddComponent<ads::sim::SimulatedAdScreen>();
    ads.screen->network = ads.network;
    screen.AddComponent<ads::sim::NetworkKey>();
    const UIManager& manager = *ui.manager;
    AdScreenUI& view =
        BuildAdScreenUI(scene, *ads.screen, manager.ButtonHolder->GetComponent<engine::ui::RectTransform>());
    view.centredPanel = ui.unitList->gameObject().GetComponent<engine::ui::RectTransform>();
    // While a full-screen ad covers the game, the battlefield under it takes no touch.
    if (PlayerController* player = army.playerController) {
        // Held through a Ref and tested on each call, so the hook still answers if the view is
        // gone. Without a player controller there is no touch to block and the step is skipped.
        engine::Ref<AdScreenUI> covering(&view);
        // Extends the existing hook instead of replacing it: the old function is moved into the
        // capture before the new one is assigned. Touch is blocked when the ad covers the game or
        // the old hook says so; an empty old hook counts as no. Dropping `before` would let
        // touches through the other screens.
        player->hooks.uiVisible = [covering, before = std::move(player->hooks.uiVisible)] {
            const AdScreenUI* v = covering.get();
            return (v && v->Covering()) || (before && before());
        };
    }
}
