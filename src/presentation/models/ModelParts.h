#pragma once

// The pieces of the game's mesh library, each built by code from the designers' looks
// (ModelStyle) and the catalogue's sizes. GameModels.cpp puts them together.
#include "presentation/models/GameModels.h"

#include <string>

namespace models {

// A unit's models, from its catalogue entry and its side's palette: a tank's hull and
// turret, a drone's frame, and the spinning rotor every drone shares.
engine::render::Mesh TankHull(const UnitModelDef& u, const ModelStyle& s);
engine::render::Mesh TankTurret(const UnitModelDef& u, const ModelStyle& s);
engine::render::Mesh DroneBody(const UnitModelDef& u, const ModelStyle& s);
engine::render::Mesh Rotor();

// The shot (unit length along +Z; its material scales it), the field with its kerb and
// centre line, the terrain around it, a slot's tile and its highlight frame, the quad the
// particles and gauges share, the attack range's ring, a flag's cloth, the pole under each
// flag and the plate under a side's area.
engine::render::Mesh Projectile();
engine::render::Mesh Ground(const ModelStyle& s, engine::Vec3 size);
engine::render::Mesh Terrain(const ModelStyle& s);
engine::render::Mesh SlotTile(const ModelStyle& s, engine::Vec3 size);
engine::render::Mesh SlotHighlight(const ModelStyle& s, engine::Vec3 size);
engine::render::Mesh Quad();
engine::render::Mesh Circle();
engine::render::Mesh FlagCloth(std::string name, engine::Vec3 color);
engine::render::Mesh Pole(const ModelStyle& s);
engine::render::Mesh BasePlate(const ModelStyle& s);

} // namespace models
