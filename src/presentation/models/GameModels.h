#pragma once

// The game's meshes and materials for the renderer, built by code at start-up from the
// designers' looks (data/models.json) and the catalogue.
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderStage.h"
#include "presentation/models/ModelStyle.h"

#include <string>
#include <vector>

namespace models {

// What a unit's models are made from: its catalogue entry's kind, side, level and body.
struct UnitModelDef {
    std::string id;
    bool drone = false;
    bool enemy = false;
    int level = 1;
    engine::Vec3 body{0.5f};
};

// Every mesh the game draws, under the names the scene's renderers carry: "<unit>_hull",
// "<unit>_turret", "<unit>_body", "rotor", "projectile", "ground", "slot", "slot_highlight",
// "quad", "circle", "flag_player", "flag_enemy", and "terrain", "pole", "base_plate" for
// the stage and the scenery. `groundSize` and `slotSize` come from the field and base data.
engine::render::MeshLibrary BuildMeshes(const ModelStyle& style, const std::vector<UnitModelDef>& units,
                                        engine::Vec3 groundSize, engine::Vec3 slotSize);

// The game's materials: "unit" (first, so also what a renderer without a known material
// draws with), "" (a renderer that names none), "ground", "slot", "highlight", "healthbar"
// (its "_Alpha" starts at 0: a bar nobody has set shows nothing), "enemy_area",
// "attack_circle", one per projectile type, and the stage's "terrain", "sky", "shadow",
// "particle_add", "particle_alpha".
engine::render::MaterialLibrary BuildMaterials(const ModelStyle& style);

// The property names the game's components set on renderers and where each goes: "_Color"
// (or a health bar's "_HealthColor") the colour, "_BackgroundColor" the bar's empty part,
// "_Health" its fill, "_Alpha" its fade.
std::vector<engine::render::PropertyBinding> PropertyBindings();

} // namespace models
