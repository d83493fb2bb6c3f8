#pragma once

// The earlier tutorial set: its own sequencer, whose steps may ask to be entered only at a
// level set-up, and four steps that pulse buttons or move a hand picture themselves instead
// of using the finger guide. Both sequencers read and write "TutorialIndex", so a scene
// holds one or the other. Also the developer level keys.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class PreferenceStore;
} // namespace engine
class PlayerBase;
class TouchController;
class TutorialButton;
class VoidEventChannelSO;

class TutorialOLD : public engine::Component {
public:
    // Entered at a level set-up (and at every one while current) rather than at once.
    bool WaitForInit = false;
    bool IsCompleted = false;

    virtual void OnEnter();
    virtual void OnExit();
};

class TutorialManagerOLD : public engine::Component {
public:
    static constexpr std::string_view TUTORIAL_INDEX_KEY = "TutorialIndex";

    VoidEventChannelSO* InitializeStateChannel = nullptr;
    std::vector<TutorialOLD*> tutorialList;
    TutorialOLD* currentTutorial = nullptr;
    engine::PreferenceStore* preferences = nullptr; // null: the game's store

    int tutorialIndex() const { return m_tutorialIndex; }
    void OnInitialize();

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    engine::PreferenceStore& Store() const;
    // Leaves the completed step and makes the next one current; enters it when `enterIf`
    // matches its WaitForInit.
    void Advance(bool enterIfWaitsForInit);

    int m_tutorialIndex = 0;
    bool m_subscribed = false;
};

// Pulses the tank button, hiding the others, until it is pressed.
class BuyTankTutorial : public TutorialOLD {
public:
    engine::GameObject* TankButton = nullptr;
    engine::GameObject* FightButton = nullptr;
    engine::GameObject* DroneButton = nullptr;
    TutorialButton* TankButtonPress = nullptr; // the tank button's presses

    void OnEnter() override;
    void OnExit() override;
    void OnTankButtonClick();

private:
    bool m_listening = false;
    bool m_listenerAdded = false;
};

// Pulses the fight button, hiding the others, until it is pressed.
class FightTutorial : public TutorialOLD {
public:
    engine::GameObject* FightButton = nullptr;
    engine::GameObject* TankButton = nullptr;
    engine::GameObject* DroneButton = nullptr;
    TutorialButton* FightButtonPress = nullptr;

    void OnEnter() override;
    void OnExit() override;
    void OnFightButtonClick();

private:
    bool m_listening = false;
    bool m_listenerAdded = false;
};

// While enabled, a loss opens the first-loss panel in place of the result panels; its next
// button pays 200 coins and sets up the level again.
class FirstLoseTutorialsdfdsf : public TutorialOLD {
public:
    VoidEventChannelSO* OnLoseStateChannel = nullptr;
    VoidEventChannelSO* OnWinStateChannel = nullptr; // not consulted
    // UIManager.HideWinPanel and HideLosePanel.
    std::function<void()> hideWinPanel;
    std::function<void()> hideLosePanel;
    engine::GameObject* FirstLosePanel = nullptr;
    bool IsPass = false; // not consulted

    void ShowFirstLosePanel();
    void OnNextButtonClick();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A hand picture drags the first unit of the player's base onto the second; done once the
// base no longer holds exactly two units when a touch ends.
class MergeTutorialASD : public TutorialOLD {
public:
    engine::GameObject* ButtonHolder = nullptr;
    PlayerBase* playerBase = nullptr;
    engine::GameObject* handImage = nullptr;
    std::string handTouching = "hand_touching";
    std::string handPointing = "hand_pointing";
    float duration = 0.8f;
    engine::Vec4 hiddenWhite{1.f, 1.f, 1.f, 0.f};
    engine::Vec4 visibleWhite{1.f, 1.f, 1.f, 1.f};
    TouchController* touch = nullptr; // the scene's TouchController unless set

    // What the hand shows now.
    engine::Vec4 handColor{1.f, 1.f, 1.f, 0.f};
    std::string handPicture;

    void OnEnter() override;
    void OnExit() override;
    void StartSequence();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void HandAnimation();
    engine::Vec3 ScreenPoint(size_t unit) const;

    engine::Vec3 pos1{0.f};
    engine::Vec3 pos2{0.f};
    engine::tween::Sequence mySequence;
    engine::Camera* cam = nullptr;
};

// Developer keys: keypad plus and minus change the level by one and set it up again.
class ManuelController : public engine::Component {
public:
    void CustomFight() {}

protected:
    void OnUpdate() override;
};
