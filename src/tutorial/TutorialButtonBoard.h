#pragma once

// The screen's buttons the tutorial steps point at and hide, by their designer names
// (BuyTank, BuyDrone, Fight, Claim, NoThanks, FirstLoseNext), each the real widget (or
// widgets: each result panel has a Claim and a No thanks) of the screens. A step hides a
// button by deactivating its widget, so a hidden button is neither drawn nor pressed; the
// finger points at the centre of the widget that shows. The window's keys press the widgets
// themselves, so the tutorial hears a key as it hears a click.
#include "engine/core/Component.h"
#include "tutorial/TutorialButton.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}

class TutorialButtonBoard : public engine::Component {
public:
    static constexpr std::string_view kNames[] = {"BuyTank", "BuyDrone", "Fight",
                                                  "Claim",   "NoThanks", "FirstLoseNext"};
    // The widget name of a designer name (the first-loss panel's next button is
    // "FirstLoseClose" on screen).
    static std::string_view WidgetName(std::string_view name);

    // Adds the button `name` made of these widgets (each carrying an engine::ui::Button).
    void Add(std::string_view name, std::vector<engine::ui::Button*> widgets);
    TutorialButton* button(std::string_view name);
    // The widgets a step hides for `name`.
    std::vector<engine::GameObject*> objects(std::string_view name) const;
    // False while a tutorial step hides the button; true for names it does not know.
    bool Showing(std::string_view name) const;

private:
    // One designer name over its widgets. The tutorial's listeners live here and one
    // listener on every widget runs them.
    class WidgetButton : public TutorialButton {
    public:
        explicit WidgetButton(std::vector<engine::ui::Button*> widgets);
        void Hook(const engine::Component& owner);
        engine::Vec3 position() const override;
        void AddListener(std::function<void()> onPress) override {
            m_listeners.push_back(std::move(onPress));
        }
        void Run();
        const std::vector<engine::ui::Button*>& widgets() const { return m_widgets; }

    private:
        std::vector<engine::ui::Button*> m_widgets;
        std::vector<std::function<void()>> m_listeners;
    };
    struct Entry {
        std::string name;
        std::unique_ptr<WidgetButton> button;
    };
    const Entry* Find(std::string_view name) const;
    std::vector<Entry> m_entries;
};
