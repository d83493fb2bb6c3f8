/*
 * Fills the renderer's mesh and material libraries and the table that routes component properties
 * into material slots. Meshes come from the part builders, two for each unit between the shared
 * quad and the common scenery. Materials start from MakeMaterial, get their default colours and
 * scales, and are then moved into the library. Both libraries vary in length with their data,
 * units for meshes and projectile styles for materials, so later entries have no fixed id.
 */
#include "presentation/models/GameModels.h"

#include "presentation/models/ModelParts.h"

#include <algorithm>

namespace models {

using engine::Vec3;
using engine::Vec4;
using engine::render::BlendMode;
using engine::render::MakeMaterial;
using engine::render::Material;
using engine::render::MaterialLibrary;
using engine::render::MeshBuilder;
using engine::render::MeshLibrary;
using engine::render::Pass;
using engine::render::ShaderKind;
using engine::render::UnlitMode;

// The order is the ids' order, which the frame's draw order follows: keep it.
MeshLibrary BuildMeshes(const ModelStyle& style, const std::vector<UnitModelDef>& units, Vec3 groundSize,
                        Vec3 slotSize) {
    MeshLibrary lib;
    lib.Add(Quad()); // id 0: the particles' and bars' quad
    // Both branches add exactly two meshes, so unit i (from 0) takes ids 1 + 2i and 2 + 2i; with
    // three units the rotor is id 7. A drone's body comes before its hull, while a tank's hull
    // comes first.
    for (const UnitModelDef& u : units) {
        if (u.drone) {
            lib.Add(DroneBody(u, style));
            // Drones' hulls carry no geometry of their own: the body child draws the frame.
            MeshBuilder empty;
            // The size is half the longer horizontal side: a body 0.5 wide and 0.8 long gives 0.4.
            lib.Add(empty.Take(u.id + "_hull", 0.5f * std::max(u.body.x, u.body.z)));
        } else {
            lib.Add(TankHull(u, style));
            lib.Add(TankTurret(u, style));
        }
    }
    lib.Add(Rotor());
    lib.Add(Projectile());
    lib.Add(Ground(style, groundSize));
    lib.Add(Terrain(style));
    lib.Add(SlotTile(style, slotSize));
    lib.Add(SlotHighlight(style, slotSize));
    lib.Add(Circle());
    // The cloth's colour is built into its triangles, so each side needs a mesh of its own.
    lib.Add(FlagCloth("flag_player", style.player.flag));
    lib.Add(FlagCloth("flag_enemy", style.enemy.flag));
    lib.Add(Pole(style));
    lib.Add(BasePlate(style));
    return lib;
}

// As with the meshes, the order is the ids' order.
MaterialLibrary BuildMaterials(const ModelStyle& style) {
    MaterialLibrary lib;
    lib.Add(MakeMaterial("unit", ShaderKind::Lit, Pass::Opaque, BlendMode::Opaque));
    lib.Add(MakeMaterial("", ShaderKind::Lit, Pass::Opaque, BlendMode::Opaque));
    lib.Add(MakeMaterial("ground", ShaderKind::Lit, Pass::Opaque, BlendMode::Opaque));
    lib.Add(MakeMaterial("terrain", ShaderKind::Lit, Pass::Opaque, BlendMode::Opaque));
    lib.Add(MakeMaterial("slot", ShaderKind::Lit, Pass::Opaque, BlendMode::Opaque));
    {
        Material m = MakeMaterial("highlight", ShaderKind::Unlit, Pass::Transparent, BlendMode::Alpha,
                                  UnlitMode::Pulse);
        // The highlight mesh is built in white and grey, which leaves the hue to this colour.
        m.defaults.color = Vec4(style.highlightColor, 1.f);
        lib.Add(std::move(m));
    }
    {
        Material m = MakeMaterial("healthbar", ShaderKind::Unlit, Pass::Transparent, BlendMode::Alpha,
                                  UnlitMode::Gauge);
        m.billboard = true;
        // The quad lies flat in XZ with unit sides, so the bar's height is the third number; the
        // middle one has no thickness to scale.
        m.meshScale = {0.62f, 1.f, 0.1f}; // the bar's width and height in world units
        m.defaults.params = {1.f, 0.f, 0.f, 0.f};
        m.defaults.color = {0.3f, 0.8f, 0.3f, 1.f};
        m.defaults.color2 = {0.f, 0.f, 0.f, 0.8f};
        lib.Add(std::move(m));
    }
    {
        Material m = MakeMaterial("enemy_area", ShaderKind::Unlit, Pass::Transparent, BlendMode::Alpha);
        // Zero alpha: with alpha blending the area stays unseen until a component sets its colour
        // or fade.
        m.defaults.color = {0.9f, 0.2f, 0.2f, 0.f};
        lib.Add(std::move(m));
    }
    {
        Material m = MakeMaterial("attack_circle", ShaderKind::Unlit, Pass::Transparent, BlendMode::Alpha);
        m.defaults.color = {1.f, 1.f, 1.f, 0.7f};
        lib.Add(std::move(m));
    }
    // One material per style, named by its id. With three styles they take ids 9 to 11 and "sky"
    // becomes 12.
    for (const ProjectileStyle& p : style.projectiles) {
        Material m = MakeMaterial(p.id, ShaderKind::Unlit, Pass::Opaque, BlendMode::Opaque);
        m.defaults.color = Vec4(p.color, 1.f);
        // The projectile mesh has radius 0.5 and length 1, so doubling the radius gives the true
        // size: radius 0.04 and length 0.2 scale it by 0.08, 0.08 and 0.2.
        m.meshScale = {2.f * p.radius, 2.f * p.radius, p.length};
        m.glow = 5.f * p.radius;
        lib.Add(std::move(m));
    }
    lib.Add(MakeMaterial("sky", ShaderKind::Sky, Pass::Background, BlendMode::Opaque));
    {
        Material m =
            MakeMaterial("shadow", ShaderKind::Unlit, Pass::Shadow, BlendMode::Alpha, UnlitMode::Disc);
        m.defaults.color = {0.f, 0.f, 0.f, 0.45f};
        m.defaults.params = {0.f, 1.f, 0.f, 0.f};
        lib.Add(std::move(m));
    }
    {
        // The two particle materials differ only in blending: additive discs brighten what is
        // behind them, alpha discs cover it.
        Material m = MakeMaterial("particle_add", ShaderKind::Unlit, Pass::Transparent, BlendMode::Additive,
                                  UnlitMode::Disc);
        m.billboard = true;
        lib.Add(std::move(m));
    }
    {
        Material m = MakeMaterial("particle_alpha", ShaderKind::Unlit, Pass::Transparent, BlendMode::Alpha,
                                  UnlitMode::Disc);
        m.billboard = true;
        lib.Add(std::move(m));
    }
    return lib;
}

std::vector<engine::render::PropertyBinding> PropertyBindings() {
    using Slot = engine::render::PropertyBinding::Slot;
    // The first two names share one slot, so a renderer should be given only one of them.
    return {{"_Color", Slot::Color},
            {"_HealthColor", Slot::Color},
            {"_BackgroundColor", Slot::Color2},
            {"_Health", Slot::Level},
            {"_Alpha", Slot::Alpha}};
}

} // namespace models
