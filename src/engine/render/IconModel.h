#pragma once

// A model posed for its picture in the interface: the opaque parts of an object (a unit's
// template, which is inactive) placed relative to it, and the frame that shows them from a
// fixed three-quarter view, fitted to a square picture. Plain data: the GL icon renderer
// draws the frame; tests read it without a GPU.

#include "engine/render/FrameList.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace engine::render {

struct RenderAssets;

struct IconPart {
    MeshId mesh = 0;
    MaterialId material = 0;
    glm::mat4 model{1.f}; // relative to the posed object's root
    InstanceData instance;
};

struct IconModel {
    std::vector<IconPart> parts;
    // The parts' corners, relative to the root (empty when no part has a vertex).
    Vec3 boundsMin{0.f}, boundsMax{0.f};
    bool empty() const { return parts.empty(); }
};

// The view every icon shares, so a level reads as the next one's smaller sibling: from the
// front right and above, with a light from the upper left.
struct IconView {
    Vec3 fromTarget{0.85f, 0.8f, 1.15f}; // direction from the model to the eye
    Vec3 lightDirection{-0.45f, -1.f, -0.35f};
    float margin = 0.06f; // share of the picture left free on each side
};

// Every renderer under `root` (active or not) whose mesh the library knows and whose material
// draws opaque: gauges, highlights and effects stay out of the picture.
IconModel CollectIconModel(const GameObject& root, const RenderAssets& assets);

// The frame for a square picture of `pixels` x `pixels`: orthographic, the model's bounds
// fitted inside the margin, no sky, no fog, cleared transparent.
void BuildIconFrame(const IconModel& model, const RenderAssets& assets, const IconView& view, int pixels,
                    FrameList& out);

} // namespace engine::render
