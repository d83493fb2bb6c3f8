#pragma once

#include "engine/render/FrameList.h"
#include "engine/render/NamedStore.h"

#include <string>
#include <utility>

namespace engine::render {

enum class ShaderKind : std::uint8_t { Lit, Unlit, Sky };
enum class BlendMode : std::uint8_t { Opaque, Alpha, Additive };
// How the unlit shader colours a fragment.
enum class UnlitMode : std::uint8_t {
    Plain = 0, // vertex colour × "_Color"
    Disc = 1,  // a soft round spot (blob shadows, glowing particles); params.x = 1 makes it square
    Gauge = 2, // a level across the quad: color up to params.x, color2 after, a dark rim; × params.y
    Pulse = 3, // plain, breathing in alpha (slot highlights)
};

// A shared material: the shader, its pass and blending, and the values a renderer without
// its own property block draws with. Renderers never copy it; per-renderer values travel in
// their property blocks.
struct Material {
    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    Pass pass = Pass::Opaque;
    BlendMode blend = BlendMode::Opaque;
    UnlitMode mode = UnlitMode::Plain;
    bool billboard = false; // the quad turns to the camera in the vertex shader
    InstanceData defaults;  // color, color2 and params before the property block
    Vec3 meshScale{1.f};    // applied under the object's transform (projectile sizes)
    float glow = 0.f;       // > 0: a soft additive halo of this diameter around the object (shots)
};

// A material of these kinds with everything else at its default, for the libraries built in
// code.
inline Material MakeMaterial(std::string name, ShaderKind shader, Pass pass, BlendMode blend,
                             UnlitMode mode = UnlitMode::Plain) {
    Material m;
    m.name = std::move(name);
    m.shader = shader;
    m.pass = pass;
    m.blend = blend;
    m.mode = mode;
    return m;
}

// The materials a renderer draws with, looked up by the names the scene's renderers carry.
using MaterialLibrary = NamedStore<Material, MaterialId>;

} // namespace engine::render
