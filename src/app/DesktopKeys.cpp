#include "app/DesktopKeys.h"

#include "engine/input/InputSystem.h"
#include "foundation/EventChannels.h"
#include "game/EconomyManager.h"
#include "game/GameConstants.h"
#include "game/GameManager.h"
#include "presentation/ToastMessage.h"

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
    if (state == GameState::Idle) {
        if (Input::GetKeyDown(Key::B))
            Buy(false);
        else if (Input::GetKeyDown(Key::D))
            Buy(true);
        else if (enter) {
            game->GameStateChange(GameState::Fight);
            m_lastAction = "fight";
        }
        return;
    }
    if (!m_result || (state != GameState::Win && state != GameState::Lose))
        return;
    if (enter || Input::GetKeyDown(Key::N)) {
        m_result = false;
        m_lastAction = enter ? "claim" : "no thanks";
        if (enter)
            game->ClaimReward();
        else
            game->NoThanks();
    }
}
