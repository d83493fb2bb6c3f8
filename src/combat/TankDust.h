#pragma once

#include <span>

namespace engine {
class Transform;
}

// Both tank bodies keep their dust emitters behind the tracks: when the drive direction
// changes, the emitters move to the other end. Updates `isReversing` to match `forward`.
void FlipDustsForDrive(float forward, bool& isReversing, std::span<engine::Transform* const> dusts);
