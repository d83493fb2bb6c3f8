#pragma once

#include "foundation/SceneSingleton.h"

class VoidEventChannelSO;
class BoolEventChannelSO;
namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui

// The switchboard of the screen: shows and hides the panels as the game state changes,
// handles the main screen's buttons and the result panels' two answers, keeps the buy
// buttons' prices current and tells touch input whether anything covers the battlefield.
class UIManager : public SceneSingleton<UIManager> {
public:
    // The win panel opens this long after the win is announced; the lose panel at once.
    static constexpr float kWinPanelDelay = 1.f;

    VoidEventChannelSO* InitializeStateChannel = nullptr;
    VoidEventChannelSO* IdleStateChannel = nullptr;  // held; not listened to
    BoolEventChannelSO* FightStateChannel = nullptr; // held; not listened to
    VoidEventChannelSO* OnLoseStateChannel = nullptr;
    VoidEventChannelSO* OnWinStateChannel = nullptr;
    engine::ui::Text* dronePriceText = nullptr;
    engine::ui::Text* tankPriceText = nullptr;
    engine::GameObject* SettingsPanel = nullptr;
    engine::GameObject* GoldPanel = nullptr;
    engine::GameObject* WinPanel = nullptr;
    engine::GameObject* LosePanel = nullptr;
    engine::GameObject* NoAdsPanel = nullptr;
    engine::GameObject* FirstLosePanel = nullptr;
    engine::GameObject* ButtonHolder = nullptr;
    engine::GameObject* UnitsHolder = nullptr;
    engine::ui::Text* StageLabel = nullptr;
    engine::ui::Button* WinButtonClaim = nullptr;
    BoolEventChannelSO* RewardedAdAvailableChannel = nullptr;
    VoidEventChannelSO* ForceUIUpdateChannel = nullptr; // held; not listened to
    // The pause panel (PauseUI); it covers the field too.
    engine::GameObject* PausePanel = nullptr;
    // Written by the pop-ups (unlock, removal) while they show.
    bool AnyPopUpVisible = false;

    // Something covers the battlefield: touch input ignores every touch meanwhile.
    bool IsVisible() const;

    void OnInitialize();
    void OnWinState();
    void ShowLosePanel();
    void OnRewardedAdAvailable(bool adState);

    void OnFightButtonClick();
    void OnBuyTankClick();
    void OnBuyDroneClick();
    void OnUnitsButtonClick();
    void NoAdsButtonClick();
    void OnClaimButtonClick();
    void OnNoThanksButtonClick();

    void ShowWinPanel();
    void HideWinPanel();
    void HideLosePanel();
    void ShowPanel();
    void HidePanel();
    // Both price labels from the economy's current prices.
    void SetPriceTexts();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A screen object's active flag, null-safe.
bool IsShowing(const engine::GameObject* o);
