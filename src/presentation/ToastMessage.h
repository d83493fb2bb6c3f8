#pragma once

#include "foundation/SceneSingleton.h"

#include <string_view>

namespace engine::ui {
class CanvasGroup;
class Text;
} // namespace engine::ui

// The one on-screen notice line ("Ad is not available.", "No more empty slot!"). A new toast
// cuts the running one off and fades in from the current alpha.
class ToastMessage : public SceneSingleton<ToastMessage> {
public:
    engine::ui::CanvasGroup* canvasGroup = nullptr;
    engine::ui::Text* textMessage = nullptr;

    void ShowText(std::string_view msg, float duration, float fadeIn, float fadeOut);
    // How many toasts have been shown (tools tell from it whether an action showed one).
    unsigned shownCount() const { return m_shown; }

private:
    unsigned m_shown = 0;
};
