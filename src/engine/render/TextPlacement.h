#pragma once

// Where the floating texts of a frame are drawn: each at its world point projected, moved
// just enough that it stays inside the screen and does not lie over another one.
#include "engine/render/FrameList.h"

#include <span>

namespace engine::render {

// The box a text takes around its anchor (the centre of its baseline), as shares of its size.
constexpr float kTextAscent = 0.8f, kTextDescent = 0.25f;

// Moves each text's anchor so that its box (its `width` wide) lies inside the viewport, a
// `margin` in from every edge, and below every text higher up on the screen that it would
// overlap: hits on one spot stack downwards from the first. A text wider or taller than the
// room left keeps to the left or top edge. Reorders `texts` from the highest down.
void PlaceTexts(std::span<TextItem> texts, PixelSize viewport, float margin);

} // namespace engine::render
