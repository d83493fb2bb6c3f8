/*
 * Box-shaped collider that keeps its own size and receives the scale separately in FillShape;
 * SetSize stores the new size before calling ShapeChanged.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(Vec3 size, Vec3 center = Vec3(0.f)) : m_size(size) { SetCenter(center); }

    Vec3 size() const { return m_size; }
    void SetSize(Vec3 size) {
        m_size = size;
        ShapeChanged();
    }

protected:
    void FillShape(shape::Geometry& out, Vec3 scale) const override;

private:
    Vec3 m_size{1.f};
};

} // namespace engine
