#include "tutorial/TutorialManager.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "tutorial/Tutorial.h"

engine::PreferenceStore& TutorialManager::Store() const {
    return preferences ? *preferences : engine::PreferenceStore::Default();
}

void TutorialManager::OnCreate() {
    m_tutorialIndex = Store().GetInt(TUTORIAL_INDEX_KEY, 0);
    // A negative index in a hand-edited file counts as the start.
    if (m_tutorialIndex < 0)
        m_tutorialIndex = 0;
    currentTutorial =
        size_t(m_tutorialIndex) < tutorialList.size() ? tutorialList[size_t(m_tutorialIndex)] : nullptr;
}

void TutorialManager::OnStart() {
    if (currentTutorial)
        currentTutorial->OnEnter();
}

void TutorialManager::OnUpdate() {
    if (!currentTutorial) {
        gameObject().SetActive(false);
        return;
    }
    if (!currentTutorial->IsCompleted)
        return;
    currentTutorial->OnExit();
    ++m_tutorialIndex;
    // Stored at once; the store reaches the disk at the game's next save of it.
    Store().SetInt(TUTORIAL_INDEX_KEY, m_tutorialIndex);
    if (size_t(m_tutorialIndex) < tutorialList.size()) {
        currentTutorial = tutorialList[size_t(m_tutorialIndex)];
        currentTutorial->OnEnter();
    } else {
        currentTutorial = nullptr;
    }
}

void TutorialManager::OnPause(bool paused) {
    if (paused)
        Store().Save();
}
