#pragma once

// Runs the tutorial steps one after the other and remembers, in the preference store under
// "TutorialIndex", how many the player has finished, so the next run resumes there. Once
// the list is done it switches its own object off for good.
//
// A step is stored as finished only after it completed: a run that ends in the middle of a
// step starts that step again from its beginning.
#include "engine/core/Component.h"

#include <string_view>
#include <vector>

namespace engine {
class PreferenceStore;
}
class Tutorial;

class TutorialManager : public engine::Component {
public:
    static constexpr std::string_view TUTORIAL_INDEX_KEY = "TutorialIndex";

    // The steps, first to last (scene data). Set before the object goes live.
    std::vector<Tutorial*> tutorialList;
    // The step being run; null when all are done.
    Tutorial* currentTutorial = nullptr;
    // Where the index lives; null means the game's store.
    engine::PreferenceStore* preferences = nullptr;

    // Position of currentTutorial in the list = steps finished.
    int tutorialIndex() const { return m_tutorialIndex; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    // The step reached reaches the disk at the pause too: on a phone it may be the last
    // moment the game gets.
    void OnPause(bool paused) override;

private:
    engine::PreferenceStore& Store() const;

    int m_tutorialIndex = 0;
};
