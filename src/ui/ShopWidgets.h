#pragma once

// The small widgets that show the player's means and units: the buy buttons' two faces, the
// coin counter, the stage caption, the unit list (its tabs and entries) and the pop-up that
// announces a newly unlocked unit.
#include "army/UnitType.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

class VoidEventChannelSO;
class DoubleEventChannelSO;
class UnitEventChannelSO;
class UnitIdentitySO;
class Unit;
namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
struct Sprite;
} // namespace engine::ui

// One buy button: the coin face while the price can be paid, the ad face otherwise.
class BuyButtonUI : public engine::Component {
public:
    VoidEventChannelSO* ForceUIUpdateChannel = nullptr;
    engine::ui::Button* buyButton = nullptr;
    engine::ui::Image* buttonImage = nullptr;
    engine::GameObject* priceText = nullptr;
    engine::GameObject* priceAdIcon = nullptr;
    const engine::ui::Sprite* adButtonBackground = nullptr;
    const engine::ui::Sprite* coinButtonBackground = nullptr;
    UnitType unitType = UnitType::Tank;
    bool isBuyWithAdButton = false;

    void UnitBought();
    void SetBuyWithCoin();
    void SetBuyWithAds();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
};

// The coin counter: plain digits below 1000, the shortened form from 1000 on.
class GoldUI : public engine::Component {
public:
    DoubleEventChannelSO* OnCoinChangeChannel = nullptr;
    engine::ui::Text* coinText = nullptr;

    void CoinUpdate(double coin);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;
};

// "Area " and the stored level.
class StageLabelUI : public engine::Component {
public:
    VoidEventChannelSO* InitializeStateChannel = nullptr;
    engine::ui::Text* textStage = nullptr;

    void SetLabel();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The tank and drone tabs of the unit list.
class UnitPopUpUI : public engine::Component {
public:
    static constexpr float HIGHTLIGHT_X = 200.f;
    engine::ui::RectTransform* hightlight = nullptr;
    float duration = 0.4f;
    engine::ui::CanvasGroup* tankCanvas = nullptr;
    engine::ui::CanvasGroup* droneCanvas = nullptr;

    void OnTankTabSelect();
    void OnDroneTabSelect();

private:
    void Select(float x, engine::ui::CanvasGroup* on, engine::ui::CanvasGroup* off);
};

// One entry of the unit list; refreshed every time the list opens.
class UnitSlotUI : public engine::Component {
public:
    engine::ui::Text* TextLevel = nullptr;
    engine::ui::Text* TextName = nullptr;
    engine::ui::Text* TextHealth = nullptr;
    engine::ui::Text* TextAttack = nullptr;
    engine::ui::Image* IconUnit = nullptr;
    const UnitIdentitySO* unitIdentity = nullptr;

    void UpdateUI() {}

protected:
    void OnEnable() override;
};

// The pop-up announcing the unit a merge has just unlocked.
class UnlockedUnitUI : public engine::Component {
public:
    engine::ui::CanvasGroup* canvasGroup = nullptr;
    engine::ui::RectTransform* popUp = nullptr;
    engine::ui::Text* TextHealth = nullptr;
    engine::ui::Text* TextAttack = nullptr;
    engine::ui::Image* IconUnit = nullptr;
    UnitEventChannelSO* UnitUnLockedChannel = nullptr;

    void UnitUnLocked(Unit* unit);
    void Show();
    void Hide();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

// The sprite a catalogue icon name stands for (the interface's sprite sheet), or null.
const engine::ui::Sprite* IconSprite(const engine::Component& from, const std::string& icon);
