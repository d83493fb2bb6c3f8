#pragma once

// Where units may stand on the field, shared by the base's slots and the stages' enemies.
#include "app/data/DesignerData.h"

#include <cmath>

namespace designer {

// Half-open box test on the ground plane: footprints that touch only at an edge are fine.
inline bool Overlap(engine::Vec3 a, engine::Vec3 sizeA, engine::Vec3 b, engine::Vec3 sizeB) {
    return std::abs(a.x - b.x) < 0.5f * (sizeA.x + sizeB.x) - 1e-4f &&
           std::abs(a.z - b.z) < 0.5f * (sizeA.z + sizeB.z) - 1e-4f;
}

// The x extent of a flag's trigger: the lanes whose units capture it.
inline bool InsideFlagLanes(const FlagEntry& flag, float x) {
    return std::abs(x - flag.position.x) <= 0.5f * flag.triggerSize.x;
}

} // namespace designer
