#pragma once

// The unit catalogue: the physics layers and their collision matrix, the unit and projectile
// data assets, the identities, the unit and projectile templates (with their pooled
// prefabs) and the UnitDatabase that lists them.
struct GameContext;
namespace designer {
struct DesignerData;
}
class UnitDatabase;

// In the game scene, call it after BuildGameFlow and before the builders that place units.
UnitDatabase& BuildCatalogue(GameContext& ctx, const designer::DesignerData& data);
