#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis; `height` includes both caps, so a height below twice the
// radius gives a sphere.
class CapsuleCollider : public Collider {
public:
    enum Direction { X = 0, Y = 1, Z = 2 };

    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, Direction direction = Y)
        : m_radius(radius), m_height(height), m_direction(direction) {}

    float radius() const { return m_radius; }
    float height() const { return m_height; }
    Direction direction() const { return m_direction; }
    void SetRadius(float radius) {
        m_radius = radius;
        ShapeChanged();
    }
    void SetHeight(float height) {
        m_height = height;
        ShapeChanged();
    }
    void SetDirection(Direction direction) {
        m_direction = direction;
        ShapeChanged();
    }

protected:
    void FillShape(shape::Geometry& out, Vec3 scale) const override;

private:
    float m_radius = 0.5f;
    float m_height = 2.f;
    Direction m_direction = Y;
};

} // namespace engine
