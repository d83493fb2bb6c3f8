#pragma once

#include "engine/core/MathUtil.h"
#include "engine/render/Draw2D.h"

#include <string>

namespace engine::ui {

// A picture an image shows. Rounded boxes are drawn from their shape (no texture: crisp at
// any size); icons come from a texture atlas made at start-up.
struct Sprite {
    enum class Kind { RoundedBox, Atlas };
    std::string name;
    Kind kind = Kind::RoundedBox;
    // RoundedBox: corner radius in canvas units (clamped to half the smaller side), a
    // gradient from `bottomShade` to `topShade` (multipliers of the image colour), a darker
    // lip of `bevel` units along the bottom and a soft shadow `shadow` units below.
    float radius = 24.f;
    Vec4 color{1.f, 1.f, 1.f, 1.f}; // the box's own colour, times the image colour
    float topShade = 1.f;
    float bottomShade = 1.f;
    float bevel = 0.f;
    float shadow = 0.f;
    // Outline of `border` units in `borderColour` (0 = none).
    float border = 0.f;
    Vec4 borderColour{0.f, 0.f, 0.f, 1.f};
    // Atlas: the texture and the region (uv at the bottom-left and top-right corners).
    render::TextureId texture = render::kNoTexture;
    Vec2 uv0{0.f, 0.f};
    Vec2 uv1{1.f, 1.f};
    // The picture's own width over height, for images that keep the aspect.
    float aspect = 1.f;
};

} // namespace engine::ui
