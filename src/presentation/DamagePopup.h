#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

#include <string_view>

namespace engine {
class Transform;
namespace ui {
class Text;
}
} // namespace engine

// A pooled floating text: rises one unit over its duration, fades out over half of it, and
// returns to the pool. Turned to the camera after all other per-frame work.
class DamagePopup : public engine::Component {
public:
    engine::ui::Text* tmp_text = nullptr;
    // Rise time in seconds when no other is given.
    float duration = 0.75f;
    // The camera the text faces; without one it keeps its rotation.
    engine::Transform* cam = nullptr;
    // The label's colour at creation, restored before each use (the fade changes the alpha).
    engine::Vec4 defaultColor{1.f};

    void SetText(std::string_view displayText);
    void SetText(std::string_view displayText, float customDuration);
    // A new text on a rising popup: the rise and the fade go on as they were.
    void Retext(std::string_view displayText);

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    void FadeOut(float seconds);
};
