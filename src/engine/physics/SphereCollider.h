#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, Vec3 center = Vec3(0.f)) : m_radius(radius) { SetCenter(center); }

    float radius() const { return m_radius; }
    void SetRadius(float radius) {
        m_radius = radius;
        ShapeChanged();
    }

protected:
    // Scaled by the largest axis of the object's scale.
    void FillShape(shape::Geometry& out, Vec3 scale) const override;

private:
    float m_radius = 0.5f;
};

} // namespace engine
