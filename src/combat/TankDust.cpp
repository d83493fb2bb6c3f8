/*
 * Mirrors the emitters in local z on a change of drive direction; the caller's flag remembers the
 * current side, so repeated input moves nothing.
 */
#include "combat/TankDust.h"

#include "engine/core/Transform.h"

#include <cmath>

void FlipDustsForDrive(float forward, bool& isReversing, std::span<engine::Transform* const> dusts) {
    // Zero input matches neither branch, so a stopped tank keeps its side.
    if (forward < 0.f && !isReversing) {
        isReversing = true;
        for (engine::Transform* d : dusts) {
            engine::Vec3 p = d->localPosition();
            p.z = std::abs(p.z);
            d->SetLocalPosition(p);
        }
    } else if (forward > 0.f && isReversing) {
        isReversing = false;
        for (engine::Transform* d : dusts) {
            engine::Vec3 p = d->localPosition();
            p.z = -p.z;
            d->SetLocalPosition(p);
        }
    }
}
