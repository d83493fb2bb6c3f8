#include "engine/render/TextPlacement.h"

#include <algorithm>

namespace engine::render {

namespace {

struct Extent {
    float x0, y0, x1, y1;
};

Extent ExtentOf(const TextItem& t) {
    return {t.anchor.x - 0.5f * t.width, t.anchor.y - kTextDescent * t.pixelSize, t.anchor.x + 0.5f * t.width,
            t.anchor.y + kTextAscent * t.pixelSize};
}

bool Overlap(const Extent& a, const Extent& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

} // namespace

void PlaceTexts(std::span<TextItem> texts, PixelSize viewport, float margin) {
    // Highest first, ties in their order (an insertion sort: a frame holds a few dozen texts,
    // and it allocates nothing).
    for (size_t i = 1; i < texts.size(); ++i)
        for (size_t j = i; j > 0 && texts[j].anchor.y > texts[j - 1].anchor.y; --j)
            std::swap(texts[j], texts[j - 1]);
    const float w = float(viewport.width), h = float(viewport.height);
    for (size_t i = 0; i < texts.size(); ++i) {
        TextItem& t = texts[i];
        Extent e = ExtentOf(t);
        // Inside the screen, left and top edges first.
        t.anchor.x +=
            std::max(0.f, margin - e.x0) + std::min(0.f, std::max(w - margin - e.x1, margin - e.x0));
        t.anchor.y += std::min(0.f, h - margin - e.y1);
        // Below whatever higher text it would cover; moving it may meet another, so again.
        for (bool moved = true; moved;) {
            moved = false;
            e = ExtentOf(t);
            for (size_t k = 0; k < i; ++k) {
                const Extent o = ExtentOf(texts[k]);
                if (Overlap(e, o)) {
                    t.anchor.y -= e.y1 - o.y0;
                    moved = true;
                    break;
                }
            }
        }
        // Pushed off the bottom: back up to the edge, over the others if it must.
        e = ExtentOf(t);
        t.anchor.y += std::max(0.f, margin - e.y0);
    }
}

} // namespace engine::render
