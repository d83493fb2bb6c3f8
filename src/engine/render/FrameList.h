#pragma once

// One frame as plain data: what the scene looks like to the renderer this frame. The render
// stage fills it from the scene's renderers, effects and world texts; a back end draws it
// (the GL one) or keeps it (the recorder, for tests that need no GPU). Capacities are kept
// from frame to frame, so once the largest fight has been drawn building a frame allocates
// nothing.

#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"

#include <cstdint>
#include <cstring>
#include <glm/mat4x4.hpp>
#include <string_view>
#include <vector>

namespace engine::render {

using MeshId = std::uint16_t;
using MaterialId = std::uint16_t;

// Draw order: the pass first, then material and mesh (so equal pairs sit next to each other
// and merge into one instanced draw), then depth (front to back for opaque passes, back to
// front for blended ones).
enum class Pass : std::uint8_t {
    Background = 0, // sky: drawn first, no depth
    Opaque = 1,
    Shadow = 2,      // blob shadows on the ground: blended, no depth writes
    Transparent = 3, // bars, highlights, areas, particles
};

struct SortKey {
    static std::uint64_t Make(Pass pass, MaterialId material, MeshId mesh, float depth) {
        // Depth as 32 bits that sort like the float for depths >= 0.
        const float d = depth < 0.f ? 0.f : depth;
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof d);
        std::memcpy(&bits, &d, sizeof bits);
        if (pass == Pass::Transparent || pass == Pass::Shadow)
            bits = ~bits; // far first
        return (std::uint64_t(pass) << 60) | (std::uint64_t(material & 0xfffu) << 48) |
               (std::uint64_t(mesh) << 32) | bits;
    }
    static Pass PassOf(std::uint64_t key) { return Pass(key >> 60); }
    static MaterialId MaterialOf(std::uint64_t key) { return MaterialId((key >> 48) & 0xfffu); }
    static MeshId MeshOf(std::uint64_t key) { return MeshId((key >> 32) & 0xffffu); }
};

// What one drawn object hands its shader: its material's defaults, overwritten by the values
// of its property block that the assets' bindings route to color, color2, params.x and
// params.y (RenderAssets::properties). params.z carries a per-instance phase (animations).
struct InstanceData {
    glm::mat4 model{1.f};
    Vec4 color{1.f};
    Vec4 color2{0.f, 0.f, 0.f, 1.f};
    Vec4 params{1.f, 1.f, 0.f, 0.f};
};
static_assert(sizeof(InstanceData) == 112);

struct DrawItem {
    std::uint64_t key = 0;
    std::uint32_t instance = 0; // index into FrameList::instances
};

// A text drawn in screen space over the 3D scene (the floating "$" texts: their world point
// projected this frame). Pixels from the bottom-left; `pixelSize` is the line's height.
struct TextItem {
    Vec2 anchor{0.f}; // centre of the text's baseline
    float pixelSize = 0.f;
    float depth = 0.f; // distance in front of the camera (far texts first)
    float width = 0.f; // pixels, once measured with the font (0: not measured)
    Vec4 color{1.f};
    std::string_view text; // points into the scene's label: valid until the scene changes
};

struct FrameList {
    PixelSize viewport{1, 1};
    glm::mat4 view{1.f};
    glm::mat4 projection{1.f};
    Vec3 cameraPosition{0.f};
    Vec3 cameraRight{1.f, 0.f, 0.f};
    Vec3 cameraUp{0.f, 1.f, 0.f};
    Vec3 lightDirection{0.f, -1.f, 0.f}; // towards where the light goes
    Vec4 skyTop{0.f}, skyHorizon{0.f}, fogColor{0.f};
    float fogStart = 0.f, fogEnd = 0.f;
    float time = 0.f;
    // Alpha the picture is cleared to: 1 for the screen, 0 for pictures drawn over others
    // (the unit icons).
    float clearAlpha = 1.f;

    std::vector<DrawItem> items;
    std::vector<InstanceData> instances;
    std::vector<TextItem> texts;

    void Clear() {
        items.clear();
        instances.clear();
        texts.clear();
    }
    void Add(std::uint64_t key, const InstanceData& data) {
        items.push_back({key, std::uint32_t(instances.size())});
        instances.push_back(data);
    }
};

} // namespace engine::render
