#pragma once

// The screens' widgets made from data/ui.json, and the look-up by name the panels' builders
// wire their components with. A widget the game needs that the layout lacks is a problem
// with ui.json: the look-up throws designer::DataError naming it under "widgets".
#include "app/data/JsonReader.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace designer {
struct UiWidget;
}
namespace engine {
class Scene;
class Transform;
} // namespace engine
namespace engine::ui {
struct Sprite;
}
class UiSprites;

namespace assembly {

// Builds `w` and its children under `parent`, in the file's order.
engine::GameObject& BuildLayoutWidget(engine::Scene& scene, const designer::UiWidget& w,
                                      engine::Transform& parent, const UiSprites& sprites);

// The object called `name` at or under `root`, depth first; null when there is none.
engine::GameObject* FindUnder(engine::GameObject& root, std::string_view name);

// The widgets of one panel (or of the whole canvas), by name.
class Finder {
public:
    explicit Finder(engine::GameObject& root, bool top = false) : m_root(root), m_top(top) {}
    engine::GameObject& Object(std::string_view name) const;
    template <class T> T& Get(std::string_view name) const {
        engine::GameObject& o = Object(name);
        if (T* t = o.GetComponent<T>())
            return *t;
        Missing("the widget '" + std::string(name) + "' lacks its " + Kind<T>());
    }
    Finder Under(std::string_view name) const { return Finder(Object(name)); }
    engine::GameObject& root() const { return m_root; }
    void OnClick(std::string_view name, std::function<void()> f) const;

private:
    [[noreturn]] static void Missing(const std::string& what);
    template <class T> static std::string Kind() {
        if constexpr (std::is_same_v<T, engine::ui::Button>)
            return "button";
        else if constexpr (std::is_same_v<T, engine::ui::Text>)
            return "text";
        else if constexpr (std::is_base_of_v<engine::ui::Image, T>)
            return "image";
        else if constexpr (std::is_same_v<T, engine::ui::CanvasGroup>)
            return "group";
        else
            return "rectangle";
    }
    engine::GameObject& m_root;
    bool m_top;
};

// The sprite `name` the game's code draws with; throws like the finder when ui.json has none.
const engine::ui::Sprite* RequireSprite(const UiSprites& sprites, std::string_view name);

} // namespace assembly
