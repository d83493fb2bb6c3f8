// The wiring the screens' and the tutorial's builders must give their components, checked
// once the scene is assembled: a slip stops the run naming the field, instead of a panel or
// step that silently does nothing. Fields the game may leave empty (the win panel's
// multiplier, a step's buttons to hide) are not listed.
#include "app/scene/BuildTutorial.h"
#include "app/scene/BuildUi.h"
#include "engine/core/Wiring.h"
#include "tutorial/FingerController.h"
#include "tutorial/GameSteps.h"
#include "tutorial/GenericSteps.h"
#include "tutorial/TutorialManager.h"
#include "ui/PauseUI.h"
#include "ui/RemovalWidgets.h"
#include "ui/ResultWidgets.h"
#include "ui/SettingsUI.h"
#include "ui/ShopWidgets.h"
#include "ui/UIManager.h"
#include "ui/WarStateUI.h"

namespace {

// One text serves all the interface fields, so it names the builder and the possible sources, not
// a particular widget.
constexpr const char* kUiFix = "the panel's builder (src/app/scene/UiPanels.cpp) sets it from the channels, "
                               "the widgets ui.json made or the sprites";
constexpr const char* kTutorialFix =
    "BuildTutorial (src/app/scene/BuildTutorial.cpp) sets it from the channels, "
    "the screens or the army";

// Macros and not functions, so that the expression reaches SLOTFRONT_WIRED as written and the
// report can name the field.
#define UI_WIRED(field) SLOTFRONT_WIRED(field, kUiFix)
#define TUTORIAL_WIRED(field) SLOTFRONT_WIRED(field, kTutorialFix)

// Takes a reference, so the caller must have checked the manager pointer first. A field added to
// UIManager that its builder has to set needs a line here, or a slip in it goes unnoticed.
void CheckManager(const UIManager& m) {
    UI_WIRED(m.InitializeStateChannel);
    UI_WIRED(m.OnLoseStateChannel);
    UI_WIRED(m.OnWinStateChannel);
    UI_WIRED(m.RewardedAdAvailableChannel);
    UI_WIRED(m.tankPriceText);
    UI_WIRED(m.dronePriceText);
    UI_WIRED(m.SettingsPanel);
    UI_WIRED(m.GoldPanel);
    UI_WIRED(m.WinPanel);
    UI_WIRED(m.LosePanel);
    UI_WIRED(m.NoAdsPanel);
    UI_WIRED(m.FirstLosePanel);
    UI_WIRED(m.ButtonHolder);
    UI_WIRED(m.UnitsHolder);
    UI_WIRED(m.PausePanel);
    UI_WIRED(m.StageLabel);
    UI_WIRED(m.WinButtonClaim);
}

void CheckMainScreen(const UiObjects& ui) {
    // Both shop buttons are the same component and need the same fields, so one loop covers them.
    // The pointer itself is checked first because the lines after it read through it; the other
    // checks keep to that order as well.
    for (const BuyButtonUI* buy : {ui.buyTank, ui.buyDrone}) {
        UI_WIRED(buy);
        UI_WIRED(buy->ForceUIUpdateChannel);
        UI_WIRED(buy->buyButton);
        UI_WIRED(buy->buttonImage);
        UI_WIRED(buy->priceText);
        UI_WIRED(buy->priceAdIcon);
        UI_WIRED(buy->coinButtonBackground);
        UI_WIRED(buy->adButtonBackground);
    }
    UI_WIRED(ui.gold);
    UI_WIRED(ui.gold->OnCoinChangeChannel);
    UI_WIRED(ui.gold->coinText);
    UI_WIRED(ui.stage);
    UI_WIRED(ui.stage->InitializeStateChannel);
    UI_WIRED(ui.stage->textStage);
    // The bar needs both its fill image and the fight channel; either one missing stops the run
    // here.
    UI_WIRED(ui.battleBar);
    UI_WIRED(ui.battleBar->fill);
    UI_WIRED(ui.battleBar->FightStateChannel);
    // The highlight and both page groups are set by BuildUnitList, which also stores the component
    // in `unitList`.
    UI_WIRED(ui.unitList);
    UI_WIRED(ui.unitList->hightlight);
    UI_WIRED(ui.unitList->tankCanvas);
    UI_WIRED(ui.unitList->droneCanvas);
}

// Covers the three pop-up components: the unlock notice, the bin and the removal question. Each is
// checked for null before its own fields, so a builder that never stored its component is reported
// as such and not as a crash on the first field.
void CheckPopUps(const UiObjects& ui) {
    const UnlockedUnitUI* unlock = ui.unlock;
    UI_WIRED(unlock);
    UI_WIRED(unlock->canvasGroup);
    UI_WIRED(unlock->popUp);
    UI_WIRED(unlock->TextHealth);
    UI_WIRED(unlock->TextAttack);
    UI_WIRED(unlock->IconUnit);
    UI_WIRED(unlock->UnitUnLockedChannel);
    const DestroyButtonUI* bin = ui.bin;
    UI_WIRED(bin);
    UI_WIRED(bin->canvasGroup);
    UI_WIRED(bin->UnitSpawnedChannel);
    UI_WIRED(bin->UnitSelectedChannel);
    UI_WIRED(bin->UnitDestroyChannel);
    const DestroyUnitUI* remove = ui.remove;
    UI_WIRED(remove);
    UI_WIRED(remove->canvasGroup);
    UI_WIRED(remove->popUp);
    UI_WIRED(remove->IconUnit);
    UI_WIRED(remove->UnitDestroyChannel);
}

// Win and lose share the gold text, the claim text and the arrow, while lose also needs its centre
// text.
void CheckResults(const UiObjects& ui) {
    UI_WIRED(ui.win);
    UI_WIRED(ui.win->textGold);
    UI_WIRED(ui.win->textClaim);
    UI_WIRED(ui.win->arrow);
    UI_WIRED(ui.lose);
    UI_WIRED(ui.lose->textGold);
    UI_WIRED(ui.lose->textClaim);
    UI_WIRED(ui.lose->textCenter);
    UI_WIRED(ui.lose->arrow);
    const FirstLoseUI* first = ui.firstLose;
    UI_WIRED(first);
    UI_WIRED(first->FirstLoseNextButton);
    UI_WIRED(first->TapTapEventChannel);
    UI_WIRED(first->FingerStateEventChannel);
    UI_WIRED(first->canvasGroup);
    // UIManager is here a field that has the same name as its class.
    UI_WIRED(first->UIManager);
    UI_WIRED(first->nextButtonRect);
}

// Each switch needs its channel, its image and a pair of sprites, one for on and one for off.
void CheckSwitches(const UiObjects& ui) {
    const SettingsUI* s = ui.settings;
    UI_WIRED(s);
    UI_WIRED(s->VolumeStateChannel);
    UI_WIRED(s->VibrationStateChannel);
    UI_WIRED(s->panel);
    UI_WIRED(s->settingsImageRect);
    UI_WIRED(s->volumeImage);
    UI_WIRED(s->vibrationImage);
    UI_WIRED(s->volumeOnSprite);
    UI_WIRED(s->volumeOffSprite);
    UI_WIRED(s->vibrationOnSprite);
    UI_WIRED(s->vibrationOffSprite);
    // The pause panel has its own channels, images and sprites for the same two switches, so a
    // switch added to both panels needs its checks in both blocks. It also holds a pointer to the
    // settings component.
    const PauseUI* p = ui.pause;
    UI_WIRED(p);
    UI_WIRED(p->panel);
    UI_WIRED(p->settings);
    UI_WIRED(p->VolumeStateChannel);
    UI_WIRED(p->VibrationStateChannel);
    UI_WIRED(p->volumeImage);
    UI_WIRED(p->vibrationImage);
    UI_WIRED(p->volumeOnSprite);
    UI_WIRED(p->volumeOffSprite);
    UI_WIRED(p->vibrationOnSprite);
    UI_WIRED(p->vibrationOffSprite);
}

// Called for button steps of whatever subclass. The shared fields come first, then those that only
// a particular subclass adds.
void CheckButtonStep(const ButtonClickTutorial& b) {
    TUTORIAL_WIRED(b.targetButton);
    TUTORIAL_WIRED(b.TapTapEventChannel);
    TUTORIAL_WIRED(b.FingerStateEventChannel);
    // The cast gives null for other button steps, which therefore are not asked for the win and
    // lose channels.
    if (const auto* fight = dynamic_cast<const FirstFightTutorial*>(&b)) {
        TUTORIAL_WIRED(fight->OnLoseStateChannel);
        TUTORIAL_WIRED(fight->OnWinStateChannel);
    }
}

// Finds the step's kind by trying casts in turn, and the first match decides. A FirstFightTutorial
// is caught by the first branch because it derives from ButtonClickTutorial. A kind that matches
// no branch passes without a check, so a new step type with required fields needs a branch of its
// own.
void CheckStep(const Tutorial& step) {
    if (const auto* b = dynamic_cast<const ButtonClickTutorial*>(&step)) {
        CheckButtonStep(*b);
    } else if (const auto* m = dynamic_cast<const MergeTutorial*>(&step)) {
        // This step needs a camera and the player base besides its channels for the finger and the
        // line.
        TUTORIAL_WIRED(m->FingerStateEventChannel);
        TUTORIAL_WIRED(m->DrawLineEventChannel);
        TUTORIAL_WIRED(m->cam);
        TUTORIAL_WIRED(m->playerBase);
    } else if (const auto* w = dynamic_cast<const WaitForStateTutorial*>(&step)) {
        TUTORIAL_WIRED(w->StateEventChannel);
    } else if (const auto* f = dynamic_cast<const FirstLoseTutorial*>(&step)) {
        TUTORIAL_WIRED(f->FirstLoseNextButton);
        TUTORIAL_WIRED(f->loseUI);
    }
}

} // namespace

// The manager pointer has to be checked before it is dereferenced for CheckManager. The other
// helpers take the whole struct and check their own pointers.
void CheckUiWiring(const UiObjects& ui) {
    UI_WIRED(ui.canvas);
    UI_WIRED(ui.sprites);
    UI_WIRED(ui.manager);
    CheckManager(*ui.manager);
    CheckMainScreen(ui);
    CheckPopUps(ui);
    CheckResults(ui);
    CheckSwitches(ui);
}

// `f` is tested before its fields are read further down, so that line must stay ahead of them.
void CheckTutorialWiring(const TutorialObjects& tutorial) {
    const FingerController* f = tutorial.finger;
    TUTORIAL_WIRED(f);
    TUTORIAL_WIRED(tutorial.manager);
    TUTORIAL_WIRED(tutorial.buttons);
    TUTORIAL_WIRED(f->FingerStateEventChannel);
    TUTORIAL_WIRED(f->TapTapEventChannel);
    TUTORIAL_WIRED(f->DrawLineEventChannel);
    TUTORIAL_WIRED(f->tutorialDim);
    TUTORIAL_WIRED(f->fingerHolder);
    TUTORIAL_WIRED(f->fingerImage);
    TUTORIAL_WIRED(f->taptapCircle);
    TUTORIAL_WIRED(f->lineRect);
    // A null entry stops the run before CheckStep dereferences it, and an empty list passes.
    for (const Tutorial* step : tutorial.steps) {
        TUTORIAL_WIRED(step);
        CheckStep(*step);
    }
}
