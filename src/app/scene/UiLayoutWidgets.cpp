/*
 * Makes game objects from the widget descriptions and finds them again by name. BuildLayoutWidget
 * works recursively, adding to each object just the components its description has. The panel
 * builders then reach the results through a Finder, whose look-ups either return a reference or
 * throw a DataError, so callers need no null checks. FindUnder is the plain search beneath it and
 * returns null instead.
 */
#include "app/scene/UiLayoutWidgets.h"

#include "app/data/UiLayout.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "ui/UiSprites.h"

namespace ui = engine::ui;
using engine::GameObject;

namespace assembly {

namespace {

ui::Image* AddImage(GameObject& o, const designer::UiWidget& w, const UiSprites& sprites) {
    // The presence of a fill value picks the component, not its size: a fill of 0 still makes a
    // SlicedFillImage.
    ui::Image* image = w.image->fill ? &o.AddComponent<ui::SlicedFillImage>() : &o.AddComponent<ui::Image>();
    image->sprite = w.image->sprite.empty() ? nullptr : sprites.Find(w.image->sprite);
    image->color = w.image->color;
    image->raycastTarget = w.image->raycast;
    image->preserveAspect = w.image->preserveAspect;
    if (w.image->fill)
        image->fillAmount = *w.image->fill;
    return image;
}

void AddText(GameObject& o, const designer::UiWidget& w) {
    auto& t = o.AddComponent<ui::Text>();
    t.SetText(w.text->text);
    t.fontSize = w.text->size;
    t.color = w.text->color;
    // The alignments are converted by number, so the layout's values must follow the order of the
    // engine's enums.
    t.hAlign = ui::Text::HAlign(w.text->hAlign);
    t.vAlign = ui::Text::VAlign(w.text->vAlign);
    t.autoSize = w.text->autoSize;
    // The lower bound for the font size follows the size asked for: text of 50 may go down to 20.
    t.fontSizeMin = 0.4f * w.text->size;
    t.wrap = w.text->wrap;
    t.outline = w.text->outline;
    t.shadow = w.text->shadow;
}

} // namespace

GameObject& BuildLayoutWidget(engine::Scene& scene, const designer::UiWidget& w, engine::Transform& parent,
                              const UiSprites& sprites) {
    GameObject& o = scene.CreateObject(w.name, &parent);
    auto& rt = o.AddComponent<ui::RectTransform>();
    rt.anchorMin = w.anchorMin;
    rt.anchorMax = w.anchorMax;
    rt.pivot = w.pivot;
    rt.sizeDelta = w.size;
    rt.SetAnchoredPosition(w.pos);
    if (w.rotation != 0.f)
        o.transform().SetLocalEulerAngles({0.f, 0.f, w.rotation});
    if (w.scale != 1.f)
        o.transform().SetLocalScale(engine::Vec3(w.scale));
    if (w.group) {
        auto& g = o.AddComponent<ui::CanvasGroup>();
        g.alpha = w.group->alpha;
        g.interactable = w.group->interactable;
        g.blocksRaycasts = w.group->blocksRaycasts;
    }
    // Made before the button, which takes this image as its target graphic, or null when the
    // widget has none.
    ui::Image* image = w.image ? AddImage(o, w, sprites) : nullptr;
    if (w.text)
        AddText(o, w);
    if (w.button)
        o.AddComponent<ui::Button>().targetGraphic = image;
    // Children are built after the widget's own components and in list order, which ButtonsNamed
    // and FindUnder rely on for their results.
    for (const designer::UiWidget& c : w.children)
        BuildLayoutWidget(scene, c, o.transform(), sprites);
    if (!w.active)
        o.SetActive(false);
    return o;
}

// The first match wins, with a parent ahead of its children and an earlier sibling's whole subtree
// ahead of the next sibling. Inactive objects are searched too, so hidden panels can be wired.
GameObject* FindUnder(GameObject& root, std::string_view name) {
    if (root.name() == name)
        return &root;
    for (engine::Transform* c : root.transform().children())
        if (GameObject* f = FindUnder(c->gameObject(), name))
            return f;
    return nullptr;
}

GameObject& Finder::Object(std::string_view name) const {
    if (GameObject* o = FindUnder(m_root, name))
        return *o;
    // Missing does not return, which is why no return statement follows.
    Missing("no widget named '" + std::string(name) + "'" + (m_top ? "" : " under '" + m_root.name() + "'"));
}

void Finder::OnClick(std::string_view name, std::function<void()> f) const {
    // The button keeps the function beyond the finder's life, so whatever it captures must last as
    // long as the button can be clicked.
    Get<ui::Button>(name).AddListener(std::move(f));
}

void Finder::Missing(const std::string& what) {
    throw designer::DataError("widgets", what);
}

const ui::Sprite* RequireSprite(const UiSprites& sprites, std::string_view name) {
    if (const ui::Sprite* s = sprites.Find(name))
        return s;
    throw designer::DataError("widgets", "no sprite named '" + std::string(name) + "'");
}

} // namespace assembly
