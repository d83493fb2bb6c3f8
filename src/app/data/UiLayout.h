#pragma once

// ui.json: the screens' sprites and widget tree, as plain values. The scene builder turns
// the tree into widgets and wires the panels' components to them by name.
#include "engine/core/MathUtil.h"

#include <optional>
#include <string>
#include <vector>

namespace designer {

struct UiSprite {
    std::string name;
    // "box": a rounded box drawn from its shape; "icon": a picture painted into the atlas.
    bool icon = false;
    engine::Vec4 color{1.f}; // a box's fill, multiplied by the image colour
    float radius = 0.f;
    float topShade = 1.f;
    float bottomShade = 1.f;
    float bevel = 0.f;
    float shadow = 0.f;
    float border = 0.f;
    engine::Vec4 borderColour{0.f, 0.f, 0.f, 1.f};
};

struct UiImage {
    std::string sprite; // empty: a plain rectangle
    engine::Vec4 color{1.f};
    bool raycast = true;
    bool preserveAspect = false;
    std::optional<float> fill; // a filled image
};

struct UiText {
    std::string text;
    float size = 48.f;
    engine::Vec4 color{1.f};
    int hAlign = 1; // 0 left, 1 centre, 2 right
    int vAlign = 1; // 0 bottom, 1 middle, 2 top
    bool autoSize = false;
    bool wrap = false;
    float outline = 0.f;
    float shadow = 0.f;
};

struct UiGroup {
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

struct UiWidget {
    std::string name;
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 pos{0.f, 0.f};
    engine::Vec2 size{0.f, 0.f};
    float rotation = 0.f;
    float scale = 1.f;
    bool active = true;
    std::optional<UiImage> image;
    std::optional<UiText> text;
    bool button = false;
    std::optional<UiGroup> group;
    std::vector<UiWidget> children;
};

// The unit list's pages: which catalogue entries each shows, in order, on a grid.
struct UiUnitList {
    std::vector<std::string> tanks;
    std::vector<std::string> drones;
    int columns = 3;
    engine::Vec2 cell{300.f, 380.f};
    engine::Vec2 spacing{30.f, 30.f};
};

struct UiLayout {
    engine::Vec2 referenceResolution{1080.f, 1920.f};
    std::vector<UiSprite> sprites;
    std::vector<UiWidget> widgets;
    UiUnitList unitList;

    // Depth-first search by name; null when there is none.
    const UiWidget* Find(std::string_view name) const;
};

} // namespace designer
