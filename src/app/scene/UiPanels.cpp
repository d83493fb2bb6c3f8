/*
 * Adds the interface's components to widgets that already exist in the layout tree and fills in
 * their widget, channel and sprite pointers, finding widgets by name. Every builder reads the same
 * UiBuild, and the components that later code needs are handed on through b.out. Order matters in
 * two places: the manager's panels are set before the close buttons copy them, and the settings
 * are built before the pause panel, which takes b.out.settings. Click handlers keep bare pointers
 * or references to components and objects, so these must live as long as the buttons can be
 * clicked.
 */
#include "app/scene/UiPanels.h"

#include "app/scene/BuildArmy.h"
#include "app/scene/BuildPresentation.h"
#include "app/scene/SceneParts.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventChannels.h"
#include "foundation/GameChannels.h"
#include "presentation/ToastMessage.h"
#include "presentation/VFXManager.h"
#include "ui/PauseUI.h"
#include "ui/RemovalWidgets.h"
#include "ui/ResultWidgets.h"
#include "ui/RewardFlightUI.h"
#include "ui/SettingsUI.h"
#include "ui/ShopWidgets.h"
#include "ui/UIManager.h"
#include "ui/UiSprites.h"
#include "ui/WarStateUI.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace assembly {

namespace {

// Stores addresses of widgets and channels without owning them. PausePanel is not set here;
// BuildPause fills it in.
void WireManager(const UiBuild& b) {
    UIManager& manager = b.manager;
    GameChannels& ch = b.ch;
    const Finder& all = b.all;
    manager.InitializeStateChannel = &ch.InitializeStateChannel;
    manager.IdleStateChannel = &ch.IdleStateChannel;
    manager.FightStateChannel = &ch.FightStateChannel;
    manager.OnLoseStateChannel = &ch.OnLoseStateChannel;
    manager.OnWinStateChannel = &ch.OnWinStateChannel;
    manager.RewardedAdAvailableChannel = &ch.RewardedAdAvailableChannel;
    manager.ForceUIUpdateChannel = &ch.ForceUIUpdateChannel;
    manager.tankPriceText = &all.Get<ui::Text>("TankPriceText");
    manager.dronePriceText = &all.Get<ui::Text>("DronePriceText");
    manager.SettingsPanel = &all.Object("SettingsPanel");
    manager.GoldPanel = &all.Object("GoldPanel");
    manager.WinPanel = &all.Object("WinPanel");
    manager.LosePanel = &all.Object("LosePanel");
    manager.NoAdsPanel = &all.Object("NoAdsPanel");
    manager.FirstLosePanel = &all.Object("FirstLosePanel");
    manager.ButtonHolder = &all.Object("ButtonHolder");
    manager.UnitsHolder = &all.Object("UnitsHolder");
    manager.StageLabel = &all.Get<ui::Text>("StageLabel");
    // "Claim" exists under both WinPanel and LosePanel, so the search is narrowed to the win
    // panel; a search of the whole tree could return the other one.
    manager.WinButtonClaim = &all.Under("WinPanel").Get<ui::Button>("Claim");
}

// The handlers capture a copy of the manager's address and not `b`, which is only valid while the
// screens are being built. Needs WireManager to have run, because the two close buttons copy panel
// pointers out of the manager.
void WireMainButtons(const UiBuild& b) {
    UIManager* m = &b.manager;
    const Finder& all = b.all;
    all.OnClick("Fight", [m] { m->OnFightButtonClick(); });
    all.OnClick("BuyTank", [m] { m->OnBuyTankClick(); });
    all.OnClick("BuyDrone", [m] { m->OnBuyDroneClick(); });
    all.OnClick("Units", [m] { m->OnUnitsButtonClick(); });
    all.OnClick("NoAds", [m] { m->NoAdsButtonClick(); });
    // Both panels use the same button names, so each pair is looked up inside its own panel. The
    // handlers are identical, so a click does not tell the manager which panel it came from.
    for (const char* name : {"WinPanel", "LosePanel"}) {
        const Finder panel = all.Under(name);
        panel.OnClick("Claim", [m] { m->OnClaimButtonClick(); });
        panel.OnClick("NoThanks", [m] { m->OnNoThanksButtonClick(); });
    }
    // The pointer is copied now, so changing manager.UnitsHolder later would not redirect the
    // close button. Closing hides the object directly, without going through the manager.
    GameObject* unitsHolder = m->UnitsHolder;
    all.OnClick("UnitsClose", [unitsHolder] { unitsHolder->SetActive(false); });
    GameObject* noAds = m->NoAdsPanel;
    all.OnClick("NoAdsClose", [noAds] { noAds->SetActive(false); });
}

// `name` and `kind` must agree, since the price and icon are looked up inside the named button:
// "BuyTank" with Drone would search for "DronePrice" under the tank's button and throw if it is
// not there.
BuyButtonUI& BuildBuyButton(const UiBuild& b, const char* name, UnitType kind) {
    GameObject& o = b.all.Object(name);
    const Finder f(o);
    auto& button = o.AddComponent<BuyButtonUI>();
    button.ForceUIUpdateChannel = &b.ch.ForceUIUpdateChannel;
    button.buyButton = &f.Get<ui::Button>(name);
    button.buttonImage = &f.Get<ui::Image>(name);
    // Any kind other than Tank takes the drone's widgets, so a third unit type needs its own case
    // here.
    const bool tank = kind == UnitType::Tank;
    button.priceText = &f.Object(tank ? "TankPrice" : "DronePrice");
    button.priceAdIcon = &f.Object(tank ? "TankAdIcon" : "DroneAdIcon");
    button.coinButtonBackground = RequireSprite(b.sprites, "buttonCoin");
    button.adButtonBackground = RequireSprite(b.sprites, "buttonAd");
    button.unitType = kind;
    return button;
}

} // namespace

void BuildMainScreen(const UiBuild& b) {
    // Must come before WireMainButtons, which would otherwise capture the panel pointers before
    // they are set.
    WireManager(b);
    WireMainButtons(b);
    b.out.buyTank = &BuildBuyButton(b, "BuyTank", UnitType::Tank);
    b.out.buyDrone = &BuildBuyButton(b, "BuyDrone", UnitType::Drone);
    auto& gold = b.all.Object("GoldPanel").AddComponent<GoldUI>();
    gold.OnCoinChangeChannel = &b.ch.OnCoinChangeChannel;
    gold.coinText = &b.all.Get<ui::Text>("CoinText");
    b.out.gold = &gold;
    auto& stage = b.all.Object("StageLabel").AddComponent<StageLabelUI>();
    stage.InitializeStateChannel = &b.ch.InitializeStateChannel;
    stage.textStage = &b.all.Get<ui::Text>("StageLabel");
    b.out.stage = &stage;
}

void BuildBattleBarAndToast(const UiBuild& b) {
    // The bar gets an object of its own, created inactive and switched on only after its fields
    // are filled, so whatever runs on activation finds the fill, both armies and the channel in
    // place.
    GameObject& o = InactiveObject(b.scene, "WarStateUI");
    WarStateUI& bar = o.AddComponent<WarStateUI>();
    bar.fill = &b.all.Get<ui::SlicedFillImage>("BattleFill");
    bar.playerBase = b.army.playerBase;
    bar.enemyController = b.army.enemyController;
    bar.FightStateChannel = &b.ch.FightStateChannel;
    o.SetActive(true);
    b.out.battleBar = &bar;
    // Without a toast in the presentation its widgets are not looked up either, so a layout
    // lacking them does not fail in that case.
    if (ToastMessage* toast = b.presentation.toast) {
        toast->canvasGroup = &b.all.Get<ui::CanvasGroup>("Toast");
        toast->textMessage = &b.all.Get<ui::Text>("ToastText");
    }
}

void BuildPopUps(const UiBuild& b) {
    {
        GameObject& o = b.all.Object("UnlockPopUp");
        const Finder f(o);
        auto& unlock = o.AddComponent<UnlockedUnitUI>();
        unlock.canvasGroup = &f.Get<ui::CanvasGroup>("UnlockPopUp");
        unlock.popUp = &f.Get<ui::RectTransform>("UnlockBody");
        unlock.TextHealth = &f.Get<ui::Text>("UnlockHealth");
        unlock.TextAttack = &f.Get<ui::Text>("UnlockAttack");
        unlock.IconUnit = &f.Get<ui::Image>("UnlockIcon");
        unlock.UnitUnLockedChannel = &b.ch.UnitUnLockedChannel;
        // Capturing the local reference is fine after this function returns: it refers to the
        // component itself, not to a variable on the stack.
        f.OnClick("UnlockClose", [&unlock] { unlock.Hide(); });
        b.out.unlock = &unlock;
    }
    // The bin and the removal pop-up below get no pointer to each other; what they share is
    // UnitDestroyChannel.
    auto& bin = b.all.Object("Bin").AddComponent<DestroyButtonUI>();
    bin.canvasGroup = &b.all.Get<ui::CanvasGroup>("Bin");
    bin.UnitSpawnedChannel = &b.ch.UnitSpawnedChannel;
    bin.UnitSelectedChannel = &b.ch.UnitSelectedChannel;
    bin.UnitDestroyChannel = &b.ch.UnitDestroyChannel;
    bin.playerBase = b.army.playerBase;
    b.out.bin = &bin;

    GameObject& p = b.all.Object("RemovePopUp");
    const Finder f(p);
    auto& remove = p.AddComponent<DestroyUnitUI>();
    remove.canvasGroup = &f.Get<ui::CanvasGroup>("RemovePopUp");
    remove.popUp = &f.Get<ui::RectTransform>("RemoveBody");
    remove.IconUnit = &f.Get<ui::Image>("RemoveIcon");
    remove.UnitDestroyChannel = &b.ch.UnitDestroyChannel;
    f.OnClick("RemoveConfirm", [&remove] { remove.OnDeleteConfirmed(); });
    f.OnClick("RemoveCancel", [&remove] { remove.Hide(); });
    b.out.remove = &remove;
}

namespace {

// Runs once per result panel, with a Finder limited to that panel because both contain a
// "NoThanks". The button starts non-interactable and is handed to NoThanksUI; its click handlers
// come from WireMainButtons.
void BuildNoThanks(const Finder& panel) {
    GameObject& o = panel.Object("NoThanks");
    auto& button = panel.Get<ui::Button>("NoThanks");
    button.interactable = false;
    auto& no = o.AddComponent<NoThanksUI>();
    no.text = &panel.Get<ui::Text>("NoThanksText");
    no.button = &button;
}

FirstLoseUI& BuildFirstLose(const UiBuild& b) {
    GameObject& first = b.all.Object("FirstLosePanel");
    const Finder f(first);
    auto& fl = first.AddComponent<FirstLoseUI>();
    fl.FirstLoseEventChannel = &b.ch.FirstLoseEventChannel;
    fl.FirstLoseNextButton = &b.ch.FirstLoseNextButton;
    fl.TapTapEventChannel = &b.ch.TapTapEventChannel;
    fl.FingerStateEventChannel = &b.ch.FingerStateEventChannel;
    // GetComponent gives null when the panel has no CanvasGroup, unlike the Finder lookups around
    // it, which throw.
    fl.canvasGroup = first.GetComponent<ui::CanvasGroup>();
    fl.UIManager = &b.manager;
    fl.nextButtonRect = &f.Get<ui::RectTransform>("FirstLoseClose");
    // The close button raises the same channel that the component holds as FirstLoseNextButton, so
    // whoever subscribes to it hears the click; the button calls no method of the component.
    VoidEventChannelSO* next = &b.ch.FirstLoseNextButton;
    f.OnClick("FirstLoseClose", [next] { next->RaiseEvent(); });
    return fl;
}

} // namespace

void BuildResultPanels(const UiBuild& b) {
    const Finder win = b.all.Under("WinPanel"), lose = b.all.Under("LosePanel");
    auto& w = b.all.Object("WinPanel").AddComponent<WinUI>();
    w.textGold = &win.Get<ui::Text>("WinGold");
    w.textClaim = &win.Get<ui::Text>("WinClaimText");
    w.arrow = &win.Object("WinArrow").transform();
    // The win panel's multiplier text is optional: if the layout lacks it, textMultiplier keeps
    // its initial value. The lose panel's counterpart below is required.
    if (GameObject* m = FindUnder(b.all.Object("WinPanel"), "WinMultiplier"))
        w.textMultiplier = m->GetComponent<ui::Text>();
    auto& l = b.all.Object("LosePanel").AddComponent<LoseUI>();
    l.textGold = &lose.Get<ui::Text>("LoseGold");
    l.textClaim = &lose.Get<ui::Text>("LoseClaimText");
    l.textCenter = &lose.Get<ui::Text>("LoseMultiplier");
    l.arrow = &lose.Object("LoseArrow").transform();
    BuildNoThanks(win);
    BuildNoThanks(lose);
    for (const char* name : {"WinPulse", "LosePulse"}) {
        GameObject& o = b.all.Object(name);
        o.AddComponent<ScaleUI>().targetElement = o.GetComponent<ui::RectTransform>();
    }
    b.out.win = &w;
    b.out.lose = &l;
    b.out.firstLose = &BuildFirstLose(b);
}

void BuildRewardFlight(const UiBuild& b) {
    // Both the label and the effects are optional. Leaving before anything is added means no
    // half-wired component and no callback on the effects manager.
    GameObject* o = FindUnder(b.all.root(), "RewardFlight");
    if (!o || !b.presentation.vfx)
        return;
    auto& flight = b.all.Object("GoldPanel").AddComponent<RewardFlightUI>();
    flight.label = o->GetComponent<ui::Text>();
    flight.target = &b.all.Get<ui::RectTransform>("CoinIcon");
    flight.bump = &b.all.Get<ui::RectTransform>("GoldPanel");
    // The callback is stored in the effects manager, which may outlive the gold panel. The Ref
    // reads as null once the component is gone, turning a late reward into a no-op where a plain
    // reference would dangle.
    engine::Ref<RewardFlightUI> ref(&flight);
    b.presentation.vfx->rewardFlight = [ref](std::string_view text) {
        if (RewardFlightUI* f = ref.get())
            f->Fly(text);
    };
}

void BuildSettings(const UiBuild& b) {
    GameObject& o = b.all.Object("SettingsPanel");
    const Finder f(o);
    auto& s = o.AddComponent<SettingsUI>();
    s.VolumeStateChannel = &b.ch.VolumeStateChannel;
    s.VibrationStateChannel = &b.ch.VibrationStateChannel;
    s.panel = &f.Get<ui::RectTransform>("SettingsPanel");
    s.settingsImageRect = &f.Get<ui::RectTransform>("Settings");
    s.volumeImage = &f.Get<ui::Image>("SoundSwitch");
    s.vibrationImage = &f.Get<ui::Image>("VibrationSwitch");
    s.volumeOnSprite = RequireSprite(b.sprites, "soundOn");
    s.volumeOffSprite = RequireSprite(b.sprites, "soundOff");
    s.vibrationOnSprite = RequireSprite(b.sprites, "vibrationOn");
    s.vibrationOffSprite = RequireSprite(b.sprites, "vibrationOff");
    // Records the size given by the layout, so it has to be read after s.panel is set and before
    // anything resizes the panel.
    s.DEFAULT_SIZE = s.panel->sizeDelta;
    f.OnClick("Settings", [&s] { s.OnSettingsButtonClick(); });
    f.OnClick("SoundSwitch", [&s] { s.OnVolumeButtonClick(); });
    f.OnClick("VibrationSwitch", [&s] { s.OnVibrationButtonClick(); });
    b.out.settings = &s;
}

void BuildPause(const UiBuild& b) {
    GameObject& o = b.all.Object("PausePanel");
    const Finder f(o);
    // The component sits on the manager's object, not on the panel it controls, so hiding the
    // panel does not deactivate it. The widgets are still searched for under PausePanel.
    auto& pause = b.managerObject.AddComponent<PauseUI>();
    pause.panel = &o;
    // These are the same two channels the settings panel uses, so both panels work on one sound
    // state and one vibration state.
    pause.VolumeStateChannel = &b.ch.VolumeStateChannel;
    pause.VibrationStateChannel = &b.ch.VibrationStateChannel;
    pause.volumeImage = &f.Get<ui::Image>("PauseSoundIcon");
    pause.vibrationImage = &f.Get<ui::Image>("PauseVibrationIcon");
    pause.volumeOnSprite = RequireSprite(b.sprites, "soundOn");
    pause.volumeOffSprite = RequireSprite(b.sprites, "soundOff");
    pause.vibrationOnSprite = RequireSprite(b.sprites, "vibrationOn");
    pause.vibrationOffSprite = RequireSprite(b.sprites, "vibrationOff");
    // Copies the pointer as it is now, so BuildSettings must already have run.
    pause.settings = b.out.settings;
    f.OnClick("Resume", [&pause] { pause.OnResumeClick(); });
    f.OnClick("PauseSound", [&pause] { pause.OnVolumeButtonClick(); });
    f.OnClick("PauseVibration", [&pause] { pause.OnVibrationButtonClick(); });
    f.OnClick("Quit", [&pause] { pause.OnQuitClick(); });
    b.manager.PausePanel = &o;
    b.out.pause = &pause;
}

} // namespace assembly
