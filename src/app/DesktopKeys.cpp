/*
 * Polls the keyboard on each update and turns key presses into the main screen's actions, calling
 * EconomyManager and GameManager directly. The game state picks the keys: buying and fighting in
 * Idle, answering in Win or Lose. The win and lose channels raise m_result and an answer lowers it
 * again, so a result takes one answer from here. Each key asks the tutorial first and reports to
 * it afterwards.
 */
#include "app/DesktopKeys.h"

#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "foundation/EventChannels.h"
#include "game/EconomyManager.h"
#include "game/GameConstants.h"
#include "game/GameManager.h"
#include "presentation/ToastMessage.h"
#include "tutorial/TutorialButtonBoard.h"

#include <string_view>

namespace {

// The buy buttons' toast.
constexpr float kToastSeconds = 2.f;
constexpr float kToastFadeIn = 0.5f;
constexpr float kToastFadeOut = 0.25f;

void Toast(std::string_view text) {
    if (ToastMessage* toast = ToastMessage::Instance())
        toast->ShowText(text, kToastSeconds, kToastFadeIn, kToastFadeOut);
}

} // namespace

void DesktopKeys::OnEnable() {
    if (OnWinStateChannel)
        OnWinStateChannel->Subscribe(this, &DesktopKeys::OnWin);
    if (OnLoseStateChannel)
        OnLoseStateChannel->Subscribe(this, &DesktopKeys::OnLose);
}

void DesktopKeys::OnDisable() {
    if (OnWinStateChannel)
        OnWinStateChannel->Unsubscribe(this, &DesktopKeys::OnWin);
    if (OnLoseStateChannel)
        OnLoseStateChannel->Unsubscribe(this, &DesktopKeys::OnLose);
}

// The price is checked before the slot, so a player short of both coins and room gets the coin
// toast. Needs a live EconomyManager.
void DesktopKeys::Buy(bool drone) {
    EconomyManager& economy = *EconomyManager::Instance();
    if (!economy.CanSpend(drone ? economy.CurrentDronePrice() : economy.CurrentTankPrice())) {
        Toast(GameConstants::ADS_NO_AVAIALBE);
        m_lastAction = "not enough coins";
        return;
    }
    if (!(drone ? economy.AddDrone() : economy.AddTank())) {
        Toast(GameConstants::NO_SLOT);
        m_lastAction = "no empty slot";
        return;
    }
    m_lastAction = drone ? "bought drone" : "bought tank";
}

void DesktopKeys::OnUpdate() {
    using engine::Input;
    using engine::Key;
    GameManager* game = GameManager::Instance();
    if (!game)
        return;
    const bool enter = Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::KeypadEnter);
    const GameState state = game->GameState();
    // The keys stand for the buttons: the tutorial hears them as presses, and a button that a
    // tutorial step hides has no key either.
    TutorialButtonBoard* tutorial = nullptr;
    // Looks the board up when a key first needs it, so updates without a key press never search
    // the scene. With no board in the scene, every button counts as showing.
    auto showing = [&](std::string_view button) {
        if (!tutorial)
            tutorial = scene().FindObjectOfType<TutorialButtonBoard>();
        return !tutorial || tutorial->Showing(button);
    };
    // Relies on showing() having run first in the same update: that call fills `tutorial`.
    auto pressed = [&](std::string_view button) {
        if (tutorial)
            tutorial->Press(button);
    };
    if (state == GameState::Idle) {
        if (Input::GetKeyDown(Key::B) && showing("BuyTank")) {
            Buy(false);
            pressed("BuyTank");
        } else if (Input::GetKeyDown(Key::D) && showing("BuyDrone")) {
            Buy(true);
            // Told even when the purchase failed, since the button was pressed all the same.
            pressed("BuyDrone");
        } else if (enter && showing("Fight")) {
            game->GameStateChange(GameState::Fight);
            m_lastAction = "fight";
            pressed("Fight");
        }
        return;
    }
    if (!m_result || (state != GameState::Win && state != GameState::Lose))
        return;
    if ((enter && showing("Claim")) || (Input::GetKeyDown(Key::N) && showing("NoThanks"))) {
        // Lowered before the game is told, so a second key press finds no result left to answer.
        m_result = false;
        m_lastAction = enter ? "claim" : "no thanks";
        if (enter)
            game->ClaimReward();
        else
            game->NoThanks();
        pressed(enter ? "Claim" : "NoThanks");
    }
}
