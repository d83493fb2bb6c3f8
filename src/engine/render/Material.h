#pragma once

#include "engine/render/FrameList.h"
#include "engine/render/NamedStore.h"

#include <string>

namespace engine::render {

enum class ShaderKind : std::uint8_t { Lit, Unlit, Sky };
enum class BlendMode : std::uint8_t { Opaque, Alpha, Additive };
// How the unlit shader colours a fragment.
enum class UnlitMode : std::uint8_t {
    Plain = 0, // vertex colour × "_Color"
    Disc = 1,  // a soft round spot (blob shadows, glowing particles); params.x = 1 makes it square
    Bar = 2,   // the health bar: "_HealthColor" up to "_Health", "_BackgroundColor" after, × "_Alpha"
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

using MaterialLibrary = NamedStore<Material, MaterialId>;

struct ModelStyle;
// The game's materials: "unit" (also used for a renderer without a material), "ground",
// "slot", "highlight", "healthbar" (its "_Alpha" starts at 0: a bar nobody has set shows
// nothing), "enemy_area", "attack_circle", one per projectile type, and the renderer's own
// "sky", "terrain", "shadow", "particle_add", "particle_alpha".
MaterialLibrary BuildMaterials(const ModelStyle& style);

} // namespace engine::render
