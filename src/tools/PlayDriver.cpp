/*
 * Plays the game scene through calls that stand for a player's actions. An action queues touches
 * or keys on the scripted input, or taps a widget through the event system, and most then run
 * frames so that the effect is there when the call returns. Meanwhile the channel handlers record
 * the last result and the ad news, which the query methods report. The constructor hooks the
 * driver into the world and the destructor unhooks it, so the world must outlive the driver.
 */
#include "tools/PlayDriver.h"

#include "ads/sim/AdNetworkSimulator.h"
#include "app/GameScene.h"
#include "army/EnemyBase.h"
#include "army/EnemyController.h"
#include "army/PlayerBase.h"
#include "army/PlayerController.h"
#include "army/Slot.h"
#include "army/UnitDataSO.h"
#include "combat/Unit.h"
#include "engine/core/Application.h"
#include "engine/core/CharConv.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/net/Reachability.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/EconomyManager.h"
#include "game/GameConstants.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "game/save/SaveJson.h"
#include "presentation/ToastMessage.h"
#include "tools/UiProbe.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialButtonBoard.h"
#include "tutorial/TutorialManager.h"
#include "ui/RemovalWidgets.h"
#include "ui/ShopWidgets.h"
#include "ui/UIManager.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using Velmo::Data::GameData;

// Without a game manager this answers InitLevel, so a test for Idle simply fails and needs no null
// check of its own.
GameState CurrentState() {
    const GameManager* game = GameManager::Instance();
    return game ? game->GameState() : GameState::InitLevel;
}

} // namespace

// Leaves three marks on the world: a scripted input back end, a wrapped pop-up hook and four
// channel subscriptions. The destructor takes back the last two; the input back end stays.
PlayDriver::PlayDriver(GameWorld& world) : m_world(world), m_scene(*world.scene) {
    auto& input = engine::InputSystem::For(m_scene);
    // A scripted back end that is already there is kept, along with anything queued on it. The
    // pointer is fetched again below because SetBackend may just have changed it.
    if (!input.scripted())
        input.SetBackend(std::make_unique<engine::ScriptedInput>());
    m_input = input.scripted();
    if (PlayerController* player = m_world.army.playerController) {
        // The controller's own test is moved aside and then asked from the new hook, so either
        // answer blocks touches. It may be empty, and calling an empty std::function throws, hence
        // the check inside the lambda. The lambda holds `this`, which stays valid because the
        // driver can be neither copied nor moved.
        m_uiVisible = std::move(player->hooks.uiVisible);
        player->hooks.uiVisible = [this] { return m_popUp || (m_uiVisible && m_uiVisible()); };
    }
    m_world.channels.OnWinStateChannel.Subscribe(this, &PlayDriver::OnWin);
    m_world.channels.OnLoseStateChannel.Subscribe(this, &PlayDriver::OnLose);
    m_world.channels.RewardedAdAvailableChannel.Subscribe(this, &PlayDriver::OnRewardedAvailable);
    m_world.channels.RewardedAdReturnChannel.Subscribe(this, &PlayDriver::OnRewardedReturn);
}

// The channels were given this object's address, so every Subscribe in the constructor needs its
// Unsubscribe here; otherwise a later event would call into a destroyed driver.
PlayDriver::~PlayDriver() {
    m_world.channels.OnWinStateChannel.Unsubscribe(this, &PlayDriver::OnWin);
    m_world.channels.OnLoseStateChannel.Unsubscribe(this, &PlayDriver::OnLose);
    m_world.channels.RewardedAdAvailableChannel.Unsubscribe(this, &PlayDriver::OnRewardedAvailable);
    m_world.channels.RewardedAdReturnChannel.Unsubscribe(this, &PlayDriver::OnRewardedReturn);
    // The pop-up mark goes with the driver; the scene may outlive it.
    if (PlayerController* player = m_world.army.playerController)
        player->hooks.uiVisible = std::move(m_uiVisible);
}

// The announcement stays set until a click on Claim or NoThanks clears it, so a caller can still
// see it many frames later.
void PlayDriver::OnWin() {
    m_announced = true;
    m_won = true;
}

void PlayDriver::OnLose() {
    m_announced = true;
    m_won = false;
}

// Every frame the driver runs passes through here, so `afterFrame` misses none of them, including
// those run inside a drag or a button press.
void PlayDriver::Frame() {
    m_scene.Frame(kFrameSeconds);
    if (afterFrame)
        afterFrame();
}

void PlayDriver::Wait(float seconds) {
    // Rounds up to whole frames: 0.05 s is 1.5 frames and runs 2, while 0 s gives ceil(-0.000001)
    // and runs none. The small subtraction keeps a quotient that lands a hair above a whole number
    // from costing an extra frame.
    const long frames = std::lround(std::ceil(double(seconds) / kFrameSeconds - 1e-6));
    // A quit (signal or window close) ends a long wait at once; the caller then saves.
    for (long i = 0; i < frames && !engine::Application::quitRequested(); ++i)
        Frame();
}

// Queued events take effect only as frames run, so the touch and key actions end with this call.
// The loop relies on scene frames using up the queue; it has no other exit.
void PlayDriver::FlushInput() {
    while (m_input->pendingFrames() > 0)
        Frame();
    // The frame after the last event: a dropped unit's move reaches its body.
    Frame();
}

// A purchase short of coins is answered with the "no ad" text, since that is the toast shown in
// that case. BuyUnit maps the same two constants back to results, so the two must change together.
std::string_view PlayDriver::ToastText(Buy result) {
    switch (result) {
    case Buy::NotEnoughCoins:
        return GameConstants::ADS_NO_AVAIALBE;
    case Buy::NoEmptySlot:
        return GameConstants::NO_SLOT;
    case Buy::Bought:
    case Buy::NotShowing:
    case Buy::Hidden:
        break;
    }
    return {};
}

// Asks only the tutorial's board, and without one every name counts as showing. It does not tell
// whether the button is on screen or covered; PressButton's probe does that.
bool PlayDriver::ButtonShowing(std::string_view name) const {
    return !m_world.tutorial.buttons || m_world.tutorial.buttons->Showing(name);
}

// Useful as a difference: BuyUnit reads it before and after a press to learn whether a toast came
// up.
unsigned PlayDriver::ToastCount() const {
    const ToastMessage* toast = ToastMessage::Instance();
    return toast ? toast->shownCount() : 0u;
}

PlayDriver::Press PlayDriver::PressButton(std::string_view name) {
    // The state is probed before the tap, because the click may itself hide or disable the button.
    // The result therefore describes what the finger met, not what was left afterwards.
    const ButtonProbe probe = ProbeButton(m_scene, name, m_world.tutorial.buttons);
    Press result = Press::NoSuchButton;
    switch (probe.state) {
    case ButtonProbe::State::NoSuchButton:
        break;
    case ButtonProbe::State::Hidden:
        result = Press::Hidden;
        break;
    case ButtonProbe::State::Pressable:
    case ButtonProbe::State::Covered:
    case ButtonProbe::State::NotInteractable:
        // The finger lands whatever is there; only an uncovered, live button clicks.
        engine::ui::EventSystem::For(m_scene).Tap(probe.centre);
        result = probe.state == ButtonProbe::State::Pressable ? Press::Clicked
                 : probe.state == ButtonProbe::State::Covered ? Press::Covered
                                                              : Press::NotInteractable;
        break;
    }
    // The frame runs even when there was nothing to press, so a press takes the same game time
    // whatever its outcome.
    Frame();
    return result;
}

void PlayDriver::CloseUnlockPopUp() {
    const auto* unlock = m_scene.FindObjectOfType<UnlockedUnitUI>();
    if (!unlock || !unlock->canvasGroup || !unlock->canvasGroup->blocksRaycasts)
        return;
    engine::ui::Button* close = FindButton(m_scene, "UnlockClose");
    auto& events = engine::ui::EventSystem::For(m_scene);
    // The tap goes straight to the event system and not through the queued input, which is why no
    // frame has to pass before the caller's own action.
    if (const engine::ui::UiNode* node = close ? events.NodeOf(close->gameObject()) : nullptr)
        events.Tap(node->Center());
}

// The click itself returns no verdict, so the outcome is worked out from the toast count and the
// text of the toast on display.
PlayDriver::Buy PlayDriver::BuyUnit(bool drone) {
    CloseUnlockPopUp();
    const std::string_view name = drone ? "BuyDrone" : "BuyTank";
    // Hidden is reported only in Idle, where the tutorial's step is what keeps the button away. In
    // other states the press goes ahead, and anything but a click becomes NotShowing.
    if (CurrentState() == GameState::Idle && !ButtonShowing(name)) {
        Frame();
        return Buy::Hidden;
    }
    // Must be read before PressButton, which runs a frame in which the toast may already appear.
    const unsigned toasts = ToastCount();
    const Press press = PressButton(name);
    if (press != Press::Clicked)
        return Buy::NotShowing;
    if (ToastCount() == toasts)
        return Buy::Bought;
    // Only the shop's own two toasts say the purchase failed; another one in these frames
    // (a save that failed) is no answer to the press.
    const ToastMessage* toast = ToastMessage::Instance();
    const std::string shown = toast && toast->textMessage ? toast->textMessage->text() : std::string();
    if (shown == GameConstants::NO_SLOT)
        return Buy::NoEmptySlot;
    if (shown == GameConstants::ADS_NO_AVAIALBE)
        return Buy::NotEnoughCoins;
    return Buy::Bought;
}

int PlayDriver::SlotCount() const {
    return int(m_world.army.playerBase->Slots.size());
}

// Both indexes and the camera are checked before any input is queued, so a refused drag sends no
// touch and runs no frame.
PlayDriver::Drag PlayDriver::DragSlots(int from, int to) {
    const auto& slots = m_world.army.playerBase->Slots;
    for (int index : {from, to})
        if (index < 0 || size_t(index) >= slots.size())
            return Drag::NoSuchSlot;
    const engine::Camera* cam = engine::Camera::main(m_scene);
    if (!cam)
        return Drag::NoCamera;
    // Both points are fixed now, before the finger goes down; a slot or camera that moved during
    // the drag would not be followed. The conversion to Vec2 drops the depth.
    const engine::Vec2 path[] = {
        engine::Vec2(cam->WorldToScreenPoint(slots[size_t(from)]->transform().position())),
        engine::Vec2(cam->WorldToScreenPoint(slots[size_t(to)]->transform().position())),
    };
    Swipe(path);
    return Drag::Done;
}

// A drag is one leg: one frame down, 8 moved and one up make 10 queued frames, and FlushInput adds
// a last one. Three points make two legs and 18 queued frames.
void PlayDriver::Swipe(std::span<const engine::Vec2> path) {
    if (path.empty())
        return;
    CloseUnlockPopUp();
    m_input->TouchBegan(0, path.front()).NextFrame();
    // `k` runs up to kDragSteps, so the last step of a leg has the fraction 8/8 and lands on its
    // end point. TouchEnded carries no position, so the finger has to be there already.
    for (size_t leg = 1; leg < path.size(); ++leg)
        for (int k = 1; k <= kDragSteps; ++k)
            m_input->TouchMoved(0, glm::mix(path[leg - 1], path[leg], float(k) / kDragSteps)).NextFrame();
    m_input->TouchEnded(0).NextFrame();
    FlushInput();
}

void PlayDriver::Tap(engine::Vec2 point) {
    CloseUnlockPopUp();
    // Down and up go into separate frames, so the game sees the touch begin before it sees it end.
    m_input->TouchBegan(0, point).NextFrame().TouchEnded(0).NextFrame();
    FlushInput();
}

// Unlike the touch actions, this leaves an open unlock pop-up alone.
void PlayDriver::PressKey(engine::Key key) {
    m_input->KeyDown(key).NextFrame().KeyUp(key).NextFrame();
    FlushInput();
}

// The mark works only through the hook set in the constructor, so it has no effect in a world
// without a player controller.
void PlayDriver::SetPopUp(bool showing) {
    m_popUp = showing;
    Frame();
}

// The pop-up is closed first because it would cover the button, and the probe would then report
// Covered instead of a click.
bool PlayDriver::Fight() {
    CloseUnlockPopUp();
    return PressButton("Fight") == Press::Clicked;
}

bool PlayDriver::AdsOn() const {
    return m_world.ads.network != nullptr;
}

bool PlayDriver::AnswerAd(AdAnswer answer) {
    ads::sim::AdNetworkSimulator* network = m_world.ads.network;
    if (!network || !network->showing()) {
        Frame();
        return false;
    }
    switch (answer) {
    case AdAnswer::Watch:
        // The reward has to be earned before the ad is closed; closing alone is how the Close
        // answer stands for a viewer who left early.
        network->UserEarnsReward();
        network->UserCloses();
        break;
    case AdAnswer::Close:
        network->UserCloses();
        break;
    case AdAnswer::Fail:
        network->ShowBreaksOff();
        break;
    }
    Frame();
    Frame();
    return true;
}

// Reachability is set for the engine as a whole, not for this scene, and the destructor does not
// put it back.
void PlayDriver::SetOnline(bool online) {
    engine::Network::SetReachable(online);
    Frame();
}

int PlayDriver::AdsShown() const {
    return m_world.ads.network ? m_world.ads.network->adsShown() : 0;
}

// Empty both without an ads network and with one that has no ad on screen; AdsOn tells the two
// apart.
std::string PlayDriver::AdShowing() const {
    if (!m_world.ads.network)
        return {};
    const auto format = m_world.ads.network->showing();
    return format ? std::string(ads::sim::AdFormatName(*format)) : std::string();
}

// The first-loss panel is not counted here, so Claim and NoThanks are not reported ready because
// of it; FirstLossShowing answers for that one.
bool PlayDriver::ResultPanelShowing() const {
    const UIManager* ui = UIManager::Instance();
    return ui && (IsShowing(ui->WinPanel) || IsShowing(ui->LosePanel));
}

bool PlayDriver::FirstLossShowing() const {
    const UIManager* ui = UIManager::Instance();
    return ui && IsShowing(ui->FirstLosePanel);
}

// The panel, the button's presence in the active hierarchy and its interactable flag must all
// agree, because the button can exist while its panel is closed or before it may be pressed.
bool PlayDriver::NoThanksReady() const {
    const engine::ui::Button* button = FindButton(m_scene, "NoThanks");
    return ResultPanelShowing() && button && button->gameObject().activeInHierarchy() &&
           button->IsInteractable();
}

bool PlayDriver::ClaimReady() const {
    const engine::ui::Button* button = FindButton(m_scene, "Claim");
    return ResultPanelShowing() && button && button->gameObject().activeInHierarchy() &&
           button->IsInteractable();
}

// Only a real click settles the result. A press that came too early leaves the announcement
// standing, so the caller can wait and try again.
PlayDriver::Press PlayDriver::Claim() {
    const Press p = PressButton("Claim");
    if (p == Press::Clicked)
        m_announced = false;
    return p;
}

PlayDriver::Press PlayDriver::NoThanks() {
    const Press p = PressButton("NoThanks");
    if (p == Press::Clicked)
        m_announced = false;
    return p;
}

// The ad's availability is passed in because the driver learns it from a channel event and keeps
// the last value heard.
std::string PlayDriver::StateJson() const {
    return GameStateJson(m_world, m_rewardedReady);
}
