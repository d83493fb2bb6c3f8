#pragma once

// The combat side of the game scene: the projectile pools warmed for a full fight and both
// flags with their capture triggers.
#include "foundation/Team.h"

#include <array>

struct GameContext;
struct ArmyObjects;
namespace designer {
struct DesignerData;
}
class Flag;

// What BuildCombat made; owned by the scene.
struct CombatObjects {
    // Indexed by Team.
    std::array<Flag*, 2> flags{};
};

// Call after BuildPresentation (the flags' effects and the pooled shots come after the
// presentation's in the pool).
CombatObjects BuildCombat(GameContext& ctx, const designer::DesignerData& data, const ArmyObjects& army);

Flag& BuildFlag(GameContext& ctx, const designer::DesignerData& data, Team team);
