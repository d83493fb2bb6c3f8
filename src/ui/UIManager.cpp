/*
 * Channel events and button clicks end here as SetActive calls on panels or as new text on the
 * price labels. OnEnable subscribes four handlers and OnDisable drops the same four, so the screen
 * follows the game between those two calls. The fight, buy and result clicks go the other way,
 * into GameManager or EconomyManager, and prices are read back from the economy, not worked out
 * here. Pointers are tested before use, so a scene that lacks a panel, channel or manager just
 * skips that step.
 */
#include "ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/EventChannels.h"
#include "foundation/Utils.h"
#include "game/EconomyManager.h"
#include "game/GameConstants.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "presentation/AudioManager.h"
#include "presentation/ToastMessage.h"

namespace {

// Every toast of the buy buttons.
constexpr float kToastSeconds = 2.f;
constexpr float kToastFadeIn = 0.5f;
constexpr float kToastFadeOut = 0.25f;

void SetActive(engine::GameObject* o, bool active) {
    if (o)
        o->SetActive(active);
}

void Toast(std::string_view text) {
    if (ToastMessage* toast = ToastMessage::Instance())
        toast->ShowText(text, kToastSeconds, kToastFadeIn, kToastFadeOut);
}

std::string PriceText(double price) {
    return "$" + Utils::ScoreShow(price, "F0");
}

} // namespace

// Stands outside the unnamed namespace because the header declares it for other code. Null counts
// as not showing.
bool IsShowing(const engine::GameObject* o) {
    return o && o->activeSelf();
}

// Six panels' flags are asked, plus AnyPopUpVisible. SettingsPanel and GoldPanel are left out, so
// neither counts as cover; a new panel that must stop touches has to be added here.
bool UIManager::IsVisible() const {
    return IsShowing(UnitsHolder) || AnyPopUpVisible || IsShowing(LosePanel) || IsShowing(NoAdsPanel) ||
           IsShowing(WinPanel) || IsShowing(FirstLosePanel) || IsShowing(PausePanel);
}

void UIManager::OnEnable() {
    if (InitializeStateChannel)
        InitializeStateChannel->Subscribe(this, &UIManager::OnInitialize);
    if (OnWinStateChannel)
        OnWinStateChannel->Subscribe(this, &UIManager::OnWinState);
    if (OnLoseStateChannel)
        OnLoseStateChannel->Subscribe(this, &UIManager::ShowLosePanel);
    if (RewardedAdAvailableChannel)
        RewardedAdAvailableChannel->Subscribe(this, &UIManager::OnRewardedAdAvailable);
    // Fills the labels on each enable, before any channel has to fire.
    SetPriceTexts();
}

// Drops each pair of object and method that OnEnable subscribed. A subscription added there needs
// its twin here, or the channel could still call a disabled widget.
void UIManager::OnDisable() {
    if (InitializeStateChannel)
        InitializeStateChannel->Unsubscribe(this, &UIManager::OnInitialize);
    if (OnWinStateChannel)
        OnWinStateChannel->Unsubscribe(this, &UIManager::OnWinState);
    if (OnLoseStateChannel)
        OnLoseStateChannel->Unsubscribe(this, &UIManager::ShowLosePanel);
    if (RewardedAdAvailableChannel)
        RewardedAdAvailableChannel->Unsubscribe(this, &UIManager::OnRewardedAdAvailable);
}

void UIManager::SetPriceTexts() {
    const EconomyManager* economy = EconomyManager::Instance();
    // Without an economy the labels keep the text they had.
    if (!economy)
        return;
    if (tankPriceText)
        tankPriceText->SetText(PriceText(economy->CurrentTankPrice()));
    if (dronePriceText)
        dronePriceText->SetText(PriceText(economy->CurrentDronePrice()));
}

void UIManager::OnInitialize() {
    SetActive(ButtonHolder, true);
    // A new record counts its free first tank only when the level is set up, after this
    // widget was enabled: without this the tank button would show the price before it.
    SetPriceTexts();
    // Blanks the label at level 0 only; at other levels, or with no record loaded, its text is
    // left alone.
    if (Velmo::Data::GameData::current && Velmo::Data::GameData::current->level == 0 && StageLabel)
        StageLabel->SetText("");
}

void UIManager::OnFightButtonClick() {
    // The buttons go first, so whatever the state change sets off has the last word on
    // ButtonHolder.
    SetActive(ButtonHolder, false);
    if (GameManager* game = GameManager::Instance())
        game->GameStateChange(GameState::Fight);
}

void UIManager::OnBuyTankClick() {
    EconomyManager* economy = EconomyManager::Instance();
    if (!economy)
        return;
    if (economy->CanSpend(economy->CurrentTankPrice())) {
        // CanSpend has only asked about the price, and this handler deducts nothing itself. A
        // false from AddTank means no tank was added, so the early return leaves the price label
        // as it was.
        if (!economy->AddTank()) {
            Toast(GameConstants::NO_SLOT);
            return;
        }
        // Asks for the price again instead of reusing the one checked above, so the label shows
        // what the next tank costs.
        if (tankPriceText)
            tankPriceText->SetText(PriceText(economy->CurrentTankPrice()));
    } else {
        Toast(GameConstants::ADS_NO_AVAIALBE);
        engine::Log::Info("Not enough money!");
    }
}

void UIManager::OnBuyDroneClick() {
    EconomyManager* economy = EconomyManager::Instance();
    if (!economy)
        return;
    if (economy->CanSpend(economy->CurrentDronePrice())) {
        if (!economy->AddDrone()) {
            Toast(GameConstants::NO_SLOT);
            return;
        }
        if (dronePriceText)
            dronePriceText->SetText(PriceText(economy->CurrentDronePrice()));
    } else {
        Toast(GameConstants::ADS_NO_AVAIALBE);
    }
}

void UIManager::OnUnitsButtonClick() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->UIClick();
    SetActive(UnitsHolder, true);
}

void UIManager::NoAdsButtonClick() {
    SetActive(NoAdsPanel, true);
}

void UIManager::ShowLosePanel() {
    engine::Log::Info("UIManager.ShowLosePanel()");
    SetActive(LosePanel, true);
    SetActive(ButtonHolder, false);
}

void UIManager::OnWinState() {
    // The buttons stay as they are during the delay, because ShowWinPanel hides them only when it
    // runs.
    Invoke("ShowWinPanel", kWinPanelDelay, [this] { ShowWinPanel(); });
}

void UIManager::ShowWinPanel() {
    SetActive(WinPanel, true);
    SetActive(ButtonHolder, false);
}

void UIManager::OnRewardedAdAvailable(bool adState) {
    if (WinButtonClaim)
        WinButtonClaim->interactable = adState;
}

void UIManager::OnClaimButtonClick() {
    // One handler serves both result panels: it closes the two without asking which was open, and
    // closes them even when there is no GameManager to tell.
    if (GameManager* game = GameManager::Instance())
        game->ClaimReward();
    SetActive(WinPanel, false);
    SetActive(LosePanel, false);
}

void UIManager::OnNoThanksButtonClick() {
    if (GameManager* game = GameManager::Instance())
        game->NoThanks();
    SetActive(WinPanel, false);
    SetActive(LosePanel, false);
}

void UIManager::HideWinPanel() {
    SetActive(WinPanel, false);
}

void UIManager::HideLosePanel() {
    SetActive(LosePanel, false);
}

void UIManager::ShowPanel() {
    engine::Log::Info("UIManager.ShowPanel()");
    SetActive(GoldPanel, false);
    SetActive(SettingsPanel, false);
}

void UIManager::HidePanel() {
    engine::Log::Info("UIManager.HidePanel()");
    SetActive(SettingsPanel, true);
    SetActive(GoldPanel, true);
}
