#pragma once

#include "combat/Unit.h"

#include <vector>

// A land unit: fights from the moment its side's fight starts and aims with its turret.
class Tank : public Unit {
public:
    // How far in world x the lane-clamped aim point may leave the tank's own lane.
    static constexpr float MAX_LINE_CHANGE = 0.5f;

    engine::Transform* tankTurret = nullptr;
    std::vector<engine::Transform*> Dusts;
    float unitXLine = 0.f;
    float turnInput = 0.f;
    bool IsReversing = false;

    void OnShoot() override;
    void OnSelect() override;
    void Aiming(engine::Vec3 pos, bool hasDeviation) override;
    void ShootX();
    void SetInputs(float forwardInput, float turnInput);
    engine::Vec3 GetVirtualTargetPosition() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
};
