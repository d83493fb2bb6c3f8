/*
 * Runs a stored sequence of tutorial steps, each of which reports its end by setting IsCompleted.
 * TutorialManagerOLD loads the index, enters a waiting step on the level set-up event and polls
 * the flag on each update; Advance then exits the step, stores the next index and picks the next
 * step. The button steps finish from a press listener, the first-loss step from its panel's button
 * and the hand-drawn merge when a touch ends. ManuelController stands apart and changes the level
 * in the record.
 */
#include "tutorial/EarlierTutorial.h"

#include "army/PlayerBase.h"
#include "army/TouchController.h"
#include "combat/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/tween/Shortcuts.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"
#include "foundation/Utils.h"
#include "game/EconomyManager.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "tutorial/TutorialButton.h"

namespace tw = engine::tween;

namespace {
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.7f;
constexpr double kBonusCoins = 200.0;
constexpr float kRestartDelay = 0.4f;

void SetActive(engine::GameObject* o, bool active) {
    if (o)
        o->SetActive(active);
}
// The scale goes back to 1 first, so a step entered again in mid-pulse does not start from a
// half-grown button. One full pulse is 0.7 s up to 1.1 and 0.7 s back, 1.4 s in all.
void Pulse(engine::GameObject* button) {
    if (!button)
        return;
    button->transform().SetLocalScale(engine::Vec3(1.f));
    tw::ScaleTo(button->transform(), kPulseScale, kPulseSeconds).SetLoops(-1, tw::LoopType::Yoyo);
}
void StopPulse(engine::GameObject* button) {
    if (!button)
        return;
    tw::Kill(button->transform());
    button->transform().SetLocalScale(engine::Vec3(1.f));
}
} // namespace

// --- Step base and sequencer -------------------------------------------------------------------

void TutorialOLD::OnEnter() {
    IsCompleted = false;
    SetEnabled(true);
}

void TutorialOLD::OnExit() {
    SetEnabled(false);
    IsCompleted = false;
}

engine::PreferenceStore& TutorialManagerOLD::Store() const {
    return preferences ? *preferences : engine::PreferenceStore::Default();
}

void TutorialManagerOLD::OnCreate() {
    // A negative stored index is raised to 0: cast to size_t, -1 would become a huge number and
    // count as past the end of the list.
    m_tutorialIndex = std::max(0, Store().GetInt(TUTORIAL_INDEX_KEY, 0));
    // An index past the end means a finished tutorial: currentTutorial keeps its null default and
    // nothing is subscribed.
    if (size_t(m_tutorialIndex) >= tutorialList.size())
        return;
    currentTutorial = tutorialList[size_t(m_tutorialIndex)];
    if (InitializeStateChannel) {
        InitializeStateChannel->Subscribe(this, &TutorialManagerOLD::OnInitialize);
        m_subscribed = true;
    }
}

void TutorialManagerOLD::OnDisable() {
    if (m_subscribed && InitializeStateChannel)
        InitializeStateChannel->Unsubscribe(this, &TutorialManagerOLD::OnInitialize);
    m_subscribed = false;
}

// Callers check that currentTutorial is not null. The new index is stored before the next step is
// entered, so a later OnCreate resumes at that step. With three steps, finishing index 2 stores 3
// and leaves no current step.
void TutorialManagerOLD::Advance(bool enterIfWaitsForInit) {
    currentTutorial->OnExit();
    ++m_tutorialIndex;
    Store().SetInt(TUTORIAL_INDEX_KEY, m_tutorialIndex);
    if (size_t(m_tutorialIndex) < tutorialList.size()) {
        currentTutorial = tutorialList[size_t(m_tutorialIndex)];
        // The argument tells the callers apart: a level set-up enters only a step that waits for
        // one, a plain update only a step that does not. A waiting step reached from OnUpdate
        // stays current but unentered until OnInitialize runs.
        if (currentTutorial->WaitForInit == enterIfWaitsForInit)
            currentTutorial->OnEnter();
    } else {
        currentTutorial = nullptr;
    }
}

void TutorialManagerOLD::OnInitialize() {
    engine::Log::Info("TutorialManager.OnInitialze()");
    if (!currentTutorial)
        return;
    if (currentTutorial->WaitForInit)
        currentTutorial->OnEnter();
    // OnEnter can complete a step on the spot, as MergeTutorialASD does without exactly two units,
    // so the flag is tested in the same call.
    if (currentTutorial->IsCompleted)
        Advance(/*enterIfWaitsForInit=*/true);
}

void TutorialManagerOLD::OnUpdate() {
    if (!currentTutorial) {
        gameObject().SetActive(false);
        return;
    }
    if (currentTutorial->IsCompleted)
        Advance(/*enterIfWaitsForInit=*/false);
}

// --- Button pulses -----------------------------------------------------------------------------

void BuyTankTutorial::OnEnter() {
    // This step neither clears IsCompleted nor enables itself.
    Pulse(TankButton);
    SetActive(DroneButton, false);
    SetActive(FightButton, false);
    SetActive(TankButton, true);
    // OnEnter can run again for a waiting step, so the listener is added once and m_listening
    // turns it on and off. The captured id is checked first because reading m_listening goes
    // through this, which must still exist.
    if (TankButtonPress && !m_listenerAdded) {
        m_listenerAdded = true;
        TankButtonPress->AddListener([this, self = id()] {
            if (self.Exists() && m_listening)
                OnTankButtonClick();
        });
    }
    m_listening = true;
    engine::Log::Info("BuyTankTutorial.OnEnter()");
}

void BuyTankTutorial::OnTankButtonClick() {
    IsCompleted = true;
}

void BuyTankTutorial::OnExit() {
    StopPulse(TankButton);
    m_listening = false;
    SetActive(DroneButton, true);
    SetActive(FightButton, true);
    SetActive(TankButton, true);
    SetEnabled(false);
    IsCompleted = false;
}

void FightTutorial::OnEnter() {
    TutorialOLD::OnEnter();
    Pulse(FightButton);
    SetActive(DroneButton, false);
    SetActive(TankButton, false);
    SetActive(FightButton, true);
    if (FightButtonPress && !m_listenerAdded) {
        m_listenerAdded = true;
        FightButtonPress->AddListener([this, self = id()] {
            if (self.Exists() && m_listening)
                OnFightButtonClick();
        });
    }
    m_listening = true;
}

void FightTutorial::OnFightButtonClick() {
    IsCompleted = true;
}

void FightTutorial::OnExit() {
    engine::Log::Info("FightTutorial.OnExit()");
    StopPulse(FightButton);
    m_listening = false;
    SetActive(DroneButton, true);
    SetActive(TankButton, true);
    SetActive(FightButton, true);
    TutorialOLD::OnExit();
}

// --- First loss --------------------------------------------------------------------------------

constexpr auto kLoseListeners =
    Listen(&FirstLoseTutorialsdfdsf::OnLoseStateChannel, &FirstLoseTutorialsdfdsf::ShowFirstLosePanel);

void FirstLoseTutorialsdfdsf::OnEnable() {
    SubscribeAll(this, kLoseListeners);
}

void FirstLoseTutorialsdfdsf::OnDisable() {
    UnsubscribeAll(this, kLoseListeners);
}

void FirstLoseTutorialsdfdsf::ShowFirstLosePanel() {
    if (hideWinPanel)
        hideWinPanel();
    if (hideLosePanel)
        hideLosePanel();
    SetActive(FirstLosePanel, true);
}

void FirstLoseTutorialsdfdsf::OnNextButtonClick() {
    SetActive(FirstLosePanel, false);
    if (EconomyManager* economy = EconomyManager::Instance())
        economy->AddCoin(kBonusCoins);
    if (GameManager* game = GameManager::Instance())
        game->GameStateChange(GameState::InitLevel);
    IsCompleted = true;
}

// --- Hand-drawn merge --------------------------------------------------------------------------

void MergeTutorialASD::OnCreate() {
    if (GameManager* game = GameManager::Instance())
        cam = game->MainCamera;
}

// Callers must have checked playerBase and the index. The unit's targetPoint is preferred to its
// own transform, and without a camera the result is the zero vector.
engine::Vec3 MergeTutorialASD::ScreenPoint(size_t unit) const {
    const engine::Camera* camera = cam ? cam : engine::Camera::main(scene());
    const Unit* u = playerBase->UnitList[unit];
    const engine::Transform& t = u->targetPoint ? *u->targetPoint : u->transform();
    return camera ? camera->WorldToScreenPoint(t.position()) : engine::Vec3(0.f);
}

void MergeTutorialASD::OnEnter() {
    TutorialOLD::OnEnter();
    engine::Log::Info("MergeTutorial.OnEnter()");
    SetActive(ButtonHolder, false);
    SetActive(handImage, true);
    HandAnimation();
}

void MergeTutorialASD::HandAnimation() {
    if (!playerBase || playerBase->UnitList.size() != 2 || !handImage) {
        IsCompleted = true;
        return;
    }
    // The hand fades in while it moves to the first unit, 0.8 s by default; the end of the fade,
    // not of the move, starts the loop.
    handColor = hiddenWhite;
    pos1 = ScreenPoint(0);
    tw::MoveTo(handImage->transform(), pos1, duration);
    auto* tweens = tw::TweenManager::Of(scene());
    if (!tweens)
        return;
    tweens->Kill(&handColor.w);
    tweens->To(&handColor.w, 1.f, duration).SetLink(*this).OnComplete([this] { StartSequence(); });
}

// Runs when the fade ends or after a delay, by which time the units may have changed, so the
// checks and both positions are taken afresh.
void MergeTutorialASD::StartSequence() {
    if (!playerBase || playerBase->UnitList.size() < 2 || !handImage)
        return;
    handColor = visibleWhite;
    handImage->transform().SetPosition(ScreenPoint(0));
    handPicture = handTouching;
    pos1 = ScreenPoint(0);
    pos2 = ScreenPoint(1);
    mySequence.Kill();
    auto* tweens = tw::TweenManager::Of(scene());
    if (!tweens)
        return;
    engine::Transform& hand = handImage->transform();
    mySequence = tweens->CreateSequence();
    // At the default duration the drag takes 1.6 s and the return 0.8 s, 2.4 s a loop; the picture
    // changes at each end.
    mySequence.Append(tw::MoveTo(hand, pos2, duration * 2.f))
        .AppendCallback([this] { handPicture = handPointing; })
        .Append(tw::MoveTo(hand, pos1, duration))
        .AppendCallback([this] { handPicture = handTouching; });
    mySequence.SetLoops(-1).SetLink(*this);
}

void MergeTutorialASD::OnUpdate() {
    TouchController* t = touch ? touch : TouchController::Instance();
    if (!t)
        return;
    if (t->IsTouchEnd()) {
        // Two units still there when a touch ends means no merge took place, so the hint returns
        // after 0.4 s; StartSequence also restores the alpha that touching set to 0.
        if (playerBase && playerBase->UnitList.size() == 2)
            StartRoutine(Utils::DelayedAction(kRestartDelay, [this] { StartSequence(); }));
        else
            IsCompleted = true;
    } else if (t->IsTouch()) {
        // The sequence keeps running unseen.
        handColor.w = 0.f;
    }
}

void MergeTutorialASD::OnExit() {
    engine::Log::Info("MergeTutorial.OnExit()");
    TutorialOLD::OnExit();
    SetActive(handImage, false);
    SetActive(ButtonHolder, true);
}

// --- Developer keys ----------------------------------------------------------------------------

void ManuelController::OnUpdate() {
    const auto& input = engine::InputSystem::For(scene());
    const bool up = input.GetKeyDown(engine::Key::KeypadPlus);
    // Plus wins when both keys go down in the same frame, so only one level change is made.
    const bool down = !up && input.GetKeyDown(engine::Key::KeypadMinus);
    if (!up && !down)
        return;
    auto& record = Velmo::Data::GameData::current;
    if (record) {
        if (up)
            record->IncreaseLevel();
        else
            record->DecreaseLevel();
    }
    if (GameManager* game = GameManager::Instance())
        game->GameStateChange(GameState::InitLevel);
}
