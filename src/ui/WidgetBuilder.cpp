/*
 * Each function adds one component to a game object, or one sprite to a list, and returns a
 * reference for further tuning. A button is built in order: Rect makes the object under its
 * parent, Picture draws on it, and ButtonOver ties a Button to that picture. Shape supplies the
 * sprite a Picture may point to.
 */
#include "ui/WidgetBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace ui = engine::ui;

namespace widgets {

engine::GameObject& Rect(engine::Scene& scene, std::string name, engine::Transform& parent,
                         const Place& place) {
    engine::GameObject& o = scene.CreateObject(std::move(name), &parent);
    auto& rt = o.AddComponent<ui::RectTransform>();
    rt.Anchor(place.anchor, place.pivot, place.size);
    rt.SetAnchoredPosition(place.pos);
    return o;
}

ui::Image& Picture(engine::GameObject& o, const ui::Sprite* sprite, engine::Vec4 colour, bool raycast) {
    auto& image = o.AddComponent<ui::Image>();
    // Only the pointer is kept, so the sprite has to outlive the image.
    image.sprite = sprite;
    image.color = colour;
    image.raycastTarget = raycast;
    return image;
}

ui::Text& Label(engine::GameObject& o, std::string_view text, const LabelStyle& style) {
    auto& t = o.AddComponent<ui::Text>();
    t.SetText(text);
    t.fontSize = style.size;
    t.color = style.colour;
    t.hAlign = style.align;
    t.autoSize = true;
    // The style gives a share, the text wants a size: the defaults make 0.4 * 40 = 16.
    t.fontSizeMin = style.smallest * style.size;
    t.wrap = style.wrap;
    t.outline = style.outline;
    return t;
}

const ui::Sprite& Shape(std::deque<ui::Sprite>& shapes, std::string name, const ShapeStyle& style) {
    // Growing a deque at its end leaves references to older elements valid, so sprites handed out
    // earlier stay in place; a vector could move them.
    ui::Sprite& s = shapes.emplace_back();
    s.name = std::move(name);
    s.kind = ui::Sprite::Kind::RoundedBox;
    s.radius = style.radius;
    s.color = style.colour;
    s.border = style.border;
    s.borderColour = style.borderColour;
    s.topShade = style.topShade;
    s.bottomShade = style.bottomShade;
    return s;
}

ui::Button& ButtonOver(engine::GameObject& o, ui::Image& picture) {
    auto& b = o.AddComponent<ui::Button>();
    b.targetGraphic = &picture;
    return b;
}

} // namespace widgets
