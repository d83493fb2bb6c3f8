#pragma once

#include "engine/render/FrameList.h"
#include "engine/render/Mesh.h"
#include "engine/render/ModelStyle.h"
#include "engine/render/NamedStore.h"

#include <string>
#include <vector>

namespace engine::render {

// What a unit's models are made from: its catalogue entry's kind, side, level and body.
struct UnitModelDef {
    std::string id;
    bool drone = false;
    bool enemy = false;
    int level = 1;
    Vec3 body{0.5f};
};

// Every mesh the game draws, built by code at start-up, looked up by the names the scene's
// renderers carry: "<unit>_hull", "<unit>_turret", "<unit>_body", "rotor", "projectile",
// "ground", "slot", "slot_highlight", "quad", "circle", "flag_player", "flag_enemy", and the
// renderer's own "terrain", "pole", "base_plate", "sky".
using MeshLibrary = NamedStore<Mesh, MeshId>;

// Builds the whole library. `groundSize` and `slotSize` come from the field and base data.
MeshLibrary BuildModels(const ModelStyle& style, const std::vector<UnitModelDef>& units, Vec3 groundSize,
                        Vec3 slotSize);

} // namespace engine::render
