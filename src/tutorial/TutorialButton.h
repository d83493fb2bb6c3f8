#pragma once

// What a tutorial step needs of a button on screen: where it is (a position on the
// screen-space layer, in pixels, which the finger guide uses unchanged) and a way to hear
// its presses. The scene hands each step the button it points at, behind this interface, so
// the steps do not depend on how the widgets are built.
#include "engine/core/MathUtil.h"

#include <functional>
#include <vector>

class TutorialButton {
public:
    virtual ~TutorialButton() = default;
    virtual engine::Vec3 position() const = 0;
    // From now on `onPress` runs after every press; there is no removal, so a listener checks
    // for itself whether it still cares.
    virtual void AddListener(std::function<void()> onPress) = 0;
};

// A button made of two functions, for scenes and tests that have no widget for it.
class FunctionButton : public TutorialButton {
public:
    std::function<engine::Vec3()> where;

    engine::Vec3 position() const override { return where ? where() : engine::Vec3(0.f); }
    void AddListener(std::function<void()> onPress) override { m_listeners.push_back(std::move(onPress)); }
    // What pressing it does: every listener, in the order added.
    void Press() {
        for (size_t i = 0; i < m_listeners.size(); ++i)
            m_listeners[i]();
    }

private:
    std::vector<std::function<void()>> m_listeners;
};
