/*
 * Maps a designer name to one or more real widgets and presents them to the tutorial steps as a
 * single button. Add hooks one listener on each widget, and a press of any of them runs the steps'
 * own listeners through Run. Steps hide the widgets they get from objects, and Showing reads the
 * same widgets' active flags back.
 */
#include "tutorial/TutorialButtonBoard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

TutorialButtonBoard::WidgetButton::WidgetButton(std::vector<engine::ui::Button*> widgets)
    : m_widgets(std::move(widgets)) {}

void TutorialButtonBoard::WidgetButton::Hook(const engine::Component& owner) {
    for (engine::ui::Button* w : m_widgets)
        w->AddListener([this, self = owner.id()] {
            // The board owns this WidgetButton, so the board's existence is checked before any
            // member is touched.
            if (self.Exists())
                Run();
        });
}

// The centre, in screen pixels, of the widget that shows (the finger layer's units).
engine::Vec3 TutorialButtonBoard::WidgetButton::position() const {
    // With two Claim widgets on two result panels, the first one that is active in the hierarchy
    // and has a UI node gives the position.
    for (const engine::ui::Button* w : m_widgets) {
        const engine::GameObject& o = w->gameObject();
        if (!o.activeInHierarchy())
            continue;
        if (auto* events = engine::ui::EventSystem::Of(o.scene()))
            if (const engine::ui::UiNode* node = events->NodeOf(o)) {
                const engine::Vec2 c = node->Center();
                return {c.x, c.y, 0.f};
            }
    }
    return m_widgets.empty() ? engine::Vec3(0.f) : m_widgets.front()->transform().position();
}

void TutorialButtonBoard::WidgetButton::Run() {
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]();
}

std::string_view TutorialButtonBoard::WidgetName(std::string_view name) {
    return name == "FirstLoseNext" ? std::string_view("FirstLoseClose") : name;
}

void TutorialButtonBoard::Add(std::string_view name, std::vector<engine::ui::Button*> widgets) {
    Entry e;
    e.name = name;
    // Held by pointer so that the address Hook captures stays valid when m_entries grows and moves
    // its entries.
    e.button = std::make_unique<WidgetButton>(std::move(widgets));
    e.button->Hook(*this);
    m_entries.push_back(std::move(e));
}

// Of two entries with the same name the first added wins. The pointer returned holds only until
// the next Add.
const TutorialButtonBoard::Entry* TutorialButtonBoard::Find(std::string_view name) const {
    for (const Entry& e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

TutorialButton* TutorialButtonBoard::button(std::string_view name) {
    const Entry* e = Find(name);
    return e ? e->button.get() : nullptr;
}

std::vector<engine::GameObject*> TutorialButtonBoard::objects(std::string_view name) const {
    std::vector<engine::GameObject*> out;
    if (const Entry* e = Find(name))
        for (engine::ui::Button* w : e->button->widgets())
            out.push_back(&w->gameObject());
    return out;
}

bool TutorialButtonBoard::Showing(std::string_view name) const {
    // A step hides a button by its own active flag; its panel closing is not the tutorial's.
    if (const Entry* e = Find(name))
        for (const engine::ui::Button* w : e->button->widgets())
            if (!w->gameObject().activeSelf())
                return false;
    // Also reached when each widget's own flag is on but its panel is closed.
    return true;
}
