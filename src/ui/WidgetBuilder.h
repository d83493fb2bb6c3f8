#pragma once

// The widgets the game makes in code rather than from data/ui.json (the unit list's cards,
// the placeholder ad screen, the finger guide), made one way: a rectangle placed on its
// parent, a picture, a label, a rounded shape and a button over a picture.
#include "engine/core/MathUtil.h"
#include "engine/ui/Text.h"

#include <deque>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Scene;
class Transform;
} // namespace engine
namespace engine::ui {
class Button;
class Image;
struct Sprite;
} // namespace engine::ui

namespace widgets {

// Where a rectangle sits on its parent: its anchor point, its own pivot, the offset of the
// pivot from the anchor and its size, in the canvas's units.
struct Place {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 pos{0.f, 0.f};
    engine::Vec2 size{0.f, 0.f};
    engine::Vec2 pivot{0.5f, 0.5f};
};

struct LabelStyle {
    float size = 40.f;
    engine::Vec4 colour{1.f, 1.f, 1.f, 1.f};
    engine::ui::Text::HAlign align = engine::ui::Text::HAlign::Center;
    // Shrinks to fit its rectangle, down to this share of `size`.
    float smallest = 0.4f;
    bool wrap = false;
    float outline = 0.12f;
};

// A rounded box drawn by code.
struct ShapeStyle {
    float radius = 24.f;
    engine::Vec4 colour{1.f, 1.f, 1.f, 1.f};
    float border = 0.f;
    engine::Vec4 borderColour{0.f, 0.f, 0.f, 1.f};
    float topShade = 1.f;
    float bottomShade = 1.f;
};

engine::GameObject& Rect(engine::Scene& scene, std::string name, engine::Transform& parent,
                         const Place& place);
// `raycast`: whether the picture takes a touch (a button's does; art over it does not).
engine::ui::Image& Picture(engine::GameObject& o, const engine::ui::Sprite* sprite, engine::Vec4 colour,
                           bool raycast = true);
engine::ui::Text& Label(engine::GameObject& o, std::string_view text, const LabelStyle& style);
// Kept in `shapes` (the images point into it, so it must outlive them and never move them).
const engine::ui::Sprite& Shape(std::deque<engine::ui::Sprite>& shapes, std::string name,
                                const ShapeStyle& style);
engine::ui::Button& ButtonOver(engine::GameObject& o, engine::ui::Image& picture);

} // namespace widgets
