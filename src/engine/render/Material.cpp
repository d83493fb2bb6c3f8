/*
 * Fills the library of shared materials that renderers look up by name. Make sets the shader,
 * pass, blend and mode, and BuildMaterials then adjusts the fields that differ from the Material
 * defaults before adding the result. The pass chosen here also decides what icons show, since
 * CollectIconModel keeps only Pass::Opaque.
 */
#include "engine/render/Material.h"

#include "engine/render/ModelStyle.h"

namespace engine::render {

namespace {

Material Make(std::string name, ShaderKind shader, Pass pass, BlendMode blend,
              UnlitMode mode = UnlitMode::Plain) {
    Material m;
    m.name = std::move(name);
    m.shader = shader;
    m.pass = pass;
    m.blend = blend;
    m.mode = mode;
    return m;
}

} // namespace

MaterialLibrary BuildMaterials(const ModelStyle& style) {
    MaterialLibrary lib;
    lib.Add(Make("unit", ShaderKind::Lit, Pass::Opaque, BlendMode::Opaque));
    lib.Add(Make("", ShaderKind::Lit, Pass::Opaque, BlendMode::Opaque));
    lib.Add(Make("ground", ShaderKind::Lit, Pass::Opaque, BlendMode::Opaque));
    lib.Add(Make("terrain", ShaderKind::Lit, Pass::Opaque, BlendMode::Opaque));
    lib.Add(Make("slot", ShaderKind::Lit, Pass::Opaque, BlendMode::Opaque));
    {
        Material m =
            Make("highlight", ShaderKind::Unlit, Pass::Transparent, BlendMode::Alpha, UnlitMode::Pulse);
        m.defaults.color = Vec4(style.highlightColor, 1.f);
        lib.Add(std::move(m));
    }
    {
        Material m =
            Make("healthbar", ShaderKind::Unlit, Pass::Transparent, BlendMode::Alpha, UnlitMode::Bar);
        m.billboard = true;
        // The quad lies flat in XZ, so x and z size the bar and the y factor has no effect.
        m.meshScale = {0.62f, 1.f, 0.1f}; // the bar's width and height in world units
        m.defaults.params = {1.f, 0.f, 0.f, 0.f};
        m.defaults.color = {0.3f, 0.8f, 0.3f, 1.f};
        m.defaults.color2 = {0.f, 0.f, 0.f, 0.8f};
        lib.Add(std::move(m));
    }
    {
        Material m = Make("enemy_area", ShaderKind::Unlit, Pass::Transparent, BlendMode::Alpha);
        // Alpha 0 leaves the area invisible until a property block supplies a colour.
        m.defaults.color = {0.9f, 0.2f, 0.2f, 0.f};
        lib.Add(std::move(m));
    }
    {
        Material m = Make("attack_circle", ShaderKind::Unlit, Pass::Transparent, BlendMode::Alpha);
        m.defaults.color = {1.f, 1.f, 1.f, 0.7f};
        lib.Add(std::move(m));
    }
    for (const ProjectileStyle& p : style.projectiles) {
        // The style's id becomes the material's name, so a renderer picks its projectile's look by
        // that id.
        Material m = Make(p.id, ShaderKind::Unlit, Pass::Opaque, BlendMode::Opaque);
        m.defaults.color = Vec4(p.color, 1.f);
        // The projectile mesh is 1 long and 1 across, so the radius is doubled to a diameter.
        // Radius 0.04 and length 0.2 give a scale of 0.08, 0.08, 0.2 and a halo 0.2 wide.
        m.meshScale = {2.f * p.radius, 2.f * p.radius, p.length};
        m.glow = 5.f * p.radius;
        lib.Add(std::move(m));
    }
    lib.Add(Make("sky", ShaderKind::Sky, Pass::Background, BlendMode::Opaque));
    {
        Material m = Make("shadow", ShaderKind::Unlit, Pass::Shadow, BlendMode::Alpha, UnlitMode::Disc);
        m.defaults.color = {0.f, 0.f, 0.f, 0.45f};
        // x stays 0 to keep the disc round; 1 would make it square.
        m.defaults.params = {0.f, 1.f, 0.f, 0.f};
        lib.Add(std::move(m));
    }
    {
        Material m =
            Make("particle_add", ShaderKind::Unlit, Pass::Transparent, BlendMode::Additive, UnlitMode::Disc);
        m.billboard = true;
        lib.Add(std::move(m));
    }
    {
        Material m =
            Make("particle_alpha", ShaderKind::Unlit, Pass::Transparent, BlendMode::Alpha, UnlitMode::Disc);
        m.billboard = true;
        lib.Add(std::move(m));
    }
    return lib;
}

} // namespace engine::render
