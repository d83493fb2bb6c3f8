/*
 * Keeps the shop and unit widgets in step with the game's data. Most of them subscribe to an event
 * channel and rewrite their texts, sprites or colours from the economy, the saved game or a unit's
 * data when it is raised. The unit list differs: its entries refresh when enabled, and its tabs
 * swap two canvas groups on a press. The unlock pop-up stays hidden through its canvas group until
 * its channel delivers a unit.
 */
#include "ui/ShopWidgets.h"

#include "army/UnitDataSO.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "combat/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/EventChannels.h"
#include "foundation/Utils.h"
#include "game/EconomyManager.h"
#include "game/save/GameData.h"
#include "presentation/AudioManager.h"
#include "ui/UIManager.h"
#include "ui/UiNumbers.h"
#include "ui/UiSprites.h"

#include <cmath>
#include <cstdio>
#include <string>

using engine::Vec3;

const engine::ui::Sprite* IconSprite(const engine::Component&, const std::string& icon) {
    const UiSprites* sprites = UiSprites::Instance();
    return sprites ? sprites->Find(icon) : nullptr;
}

// --- BuyButtonUI ---------------------------------------------------------------------------

void BuyButtonUI::OnCreate() {
    // The subscription lasts from creation to destruction instead of following enable and disable,
    // so the button's face can change while the button is disabled.
    ForceUIUpdateChannel->Subscribe(this, &BuyButtonUI::UnitBought);
}

void BuyButtonUI::OnStart() {
    UnitBought();
}

void BuyButtonUI::OnDestroy() {
    ForceUIUpdateChannel->Unsubscribe(this, &BuyButtonUI::UnitBought);
}

// Looks up the current price for this button's unit type and chooses the face by whether the
// economy can spend it. Types other than tank and drone leave the button as it is.
void BuyButtonUI::UnitBought() {
    const EconomyManager* economy = EconomyManager::Instance();
    if (!economy)
        return;
    double price = 0.0;
    switch (unitType) {
    case UnitType::Tank:
        price = economy->CurrentTankPrice();
        break;
    case UnitType::Drone:
        price = economy->CurrentDronePrice();
        break;
    default:
        return;
    }
    // Nothing is written unless the face has to change. The flag must therefore agree with the
    // sprite and the active objects from the start: with the flag false and a price that can be
    // paid, the coin face is taken to be showing already.
    const bool canPay = economy->CanSpend(price);
    if (canPay && isBuyWithAdButton)
        SetBuyWithCoin();
    else if (!canPay && !isBuyWithAdButton)
        SetBuyWithAds();
}

void BuyButtonUI::SetBuyWithCoin() {
    isBuyWithAdButton = false;
    buttonImage->sprite = coinButtonBackground;
    priceAdIcon->SetActive(false);
    priceText->SetActive(true);
}

void BuyButtonUI::SetBuyWithAds() {
    isBuyWithAdButton = true;
    buttonImage->sprite = adButtonBackground;
    priceAdIcon->SetActive(true);
    priceText->SetActive(false);
}

// --- GoldUI --------------------------------------------------------------------------------

void GoldUI::OnCreate() {
    OnCoinChangeChannel->Subscribe(this, &GoldUI::CoinUpdate);
}

// Shows the saved amount straight away, without waiting for the first change of coins.
void GoldUI::OnStart() {
    if (Velmo::Data::GameData::current)
        CoinUpdate(Velmo::Data::GameData::current->coin);
}

void GoldUI::OnDisable() {
    OnCoinChangeChannel->Unsubscribe(this, &GoldUI::CoinUpdate);
}

void GoldUI::CoinUpdate(double coin) {
    char text[48];
    // The buffer version is tried first, and ScoreShow formats the amount when it reports failure.
    // Both get the same precision: 950 asks for no decimals, 1500 for one.
    if (AmountText(coin, coin < 1000.0 ? 0 : 1, text))
        coinText->SetText(text);
    else
        coinText->SetText(Utils::ScoreShow(coin, coin < 1000.0 ? "F0" : "F1"));
}

// --- StageLabelUI --------------------------------------------------------------------------

void StageLabelUI::OnEnable() {
    InitializeStateChannel->Subscribe(this, &StageLabelUI::SetLabel);
}

void StageLabelUI::OnDisable() {
    InitializeStateChannel->Unsubscribe(this, &StageLabelUI::SetLabel);
}

// Called when the channel is raised, not on enabling, so the caption keeps its old text until
// then. Without a saved game it is left alone.
void StageLabelUI::SetLabel() {
    if (Velmo::Data::GameData::current)
        textStage->SetText("Area " + std::to_string(Velmo::Data::GameData::current->level));
}

// --- UnitPopUpUI ---------------------------------------------------------------------------

void UnitPopUpUI::Select(float x, engine::ui::CanvasGroup* on, engine::ui::CanvasGroup* off) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->UIClick();
    engine::Transform& t = hightlight->transform();
    // Stops a slide still under way, so that quick presses on both tabs do not leave two tweens
    // pulling the highlight to opposite sides. The new slide starts from wherever the old one
    // stopped and changes x only.
    engine::tween::Kill(t);
    const Vec3 p = t.localPosition();
    engine::tween::LocalMoveTo(t, {x, p.y, p.z}, duration);
    // Alpha alone would only hide the list; the other two flags keep the invisible one from taking
    // presses meant for the list being shown.
    off->alpha = 0.f;
    off->interactable = false;
    off->blocksRaycasts = false;
    on->alpha = 1.f;
    on->interactable = true;
    on->blocksRaycasts = true;
}

void UnitPopUpUI::OnTankTabSelect() {
    Select(-HIGHTLIGHT_X, tankCanvas, droneCanvas);
}

void UnitPopUpUI::OnDroneTabSelect() {
    Select(HIGHTLIGHT_X, droneCanvas, tankCanvas);
}

// --- UnitSlotUI ----------------------------------------------------------------------------

void UnitSlotUI::OnEnable() {
    if (!unitIdentity || !unitIdentity->Data)
        return;
    const UnitDataSO& data = *unitIdentity->Data;
    if (TextLevel)
        TextLevel->SetText(std::to_string(data.Level));
    if (IconUnit)
        IconUnit->sprite = IconSprite(*this, unitIdentity->Icon);
    // Without a database the unit counts as locked. Level and icon are filled in either way; the
    // name and the two figures are masked until the unit is unlocked.
    const UnitDatabase* database = UnitDatabase::Instance();
    const bool unlocked = database && database->IsUnitUnLocked(unitIdentity->UnitPf);
    // Black at half opacity turns the sprite into a dark silhouette, while white leaves its
    // colours unchanged.
    if (IconUnit)
        IconUnit->color = unlocked ? engine::Vec4(1.f, 1.f, 1.f, 1.f) : engine::Vec4(0.f, 0.f, 0.f, 0.5f);
    if (TextName)
        TextName->SetText(unlocked ? std::string_view(data.UnitName) : "?????");
    if (TextHealth)
        TextHealth->SetText(unlocked ? Utils::ScoreShow(data.MaxHealth, "F1") : "??");
    if (TextAttack)
        TextAttack->SetText(unlocked ? Utils::ScoreShow(data.Damage, "F1") : "??");
}

// --- UnlockedUnitUI ------------------------------------------------------------------------

void UnlockedUnitUI::OnCreate() {
    // Hidden by alpha and scale while its object stays active, so the component is there to hear
    // the channel.
    Hide();
    UnitUnLockedChannel->Subscribe(this, &UnlockedUnitUI::UnitUnLocked);
}

void UnlockedUnitUI::OnDestroy() {
    UnitUnLockedChannel->Unsubscribe(this, &UnlockedUnitUI::UnitUnLocked);
}

void UnlockedUnitUI::UnitUnLocked(Unit* unit) {
    if (!unit || !unit->Identity)
        return;
    IconUnit->sprite = IconSprite(*this, unit->Identity->Icon);
    if (const UnitDataSO* data = unit->Identity->Data) {
        TextHealth->SetText(Utils::ScoreShow(data->MaxHealth, "F1"));
        TextAttack->SetText(Utils::ScoreShow(data->Damage, "F1"));
    }
    Show();
}

void UnlockedUnitUI::Show() {
    // Show sets this shared flag and Hide clears it, so a new way of closing the pop-up should go
    // through Hide.
    if (UIManager* ui = UIManager::Instance())
        ui->AnyPopUpVisible = true;
    canvasGroup->interactable = true;
    canvasGroup->blocksRaycasts = true;
    canvasGroup->alpha = 1.f;
    // Grows from the zero scale that Hide left; without a Hide in between there is nothing to
    // grow.
    engine::tween::ScaleTo(popUp->transform(), 1.f, 0.8f);
}

void UnlockedUnitUI::Hide() {
    if (UIManager* ui = UIManager::Instance())
        ui->AnyPopUpVisible = false;
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
    canvasGroup->alpha = 0.f;
    popUp->transform().SetLocalScale(Vec3(0.f));
}
