#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ShapeMath.h"

#include <array>
#include <cstdint>
#include <memory>

class btCollisionShape;
class btRigidBody;
struct btDbvtNode;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A physical shape on its object's layer (GameObject::layer). Without a rigidbody on the
// object or an ancestor it is static: it still follows its transform, picked up before
// each physics step. It takes part in the world only while enabled on an active object.
//
// A rigidbody is simulated with one of its colliders (the first on its own object, else the
// first on a child); its other colliders, on that object or on children, move with it: they
// collide and report contacts, but only that one pushes the body.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return m_trigger; }
    void SetTrigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's local space.
    Vec3 center() const { return m_center; }
    void SetCenter(Vec3 center);

    // The rigidbody that moves this collider (none for a static one or while unregistered).
    Rigidbody* attachedRigidbody() const { return m_rb; }
    // Stable id: ordering key of queries and contacts. 0 until first enabled.
    std::uint32_t id() const { return m_id; }
    // The shape as the world last placed it (scale applied).
    const shape::Geometry& geometry() const { return m_geometry; }
    shape::Aabb bounds() const { return shape::Bounds(m_geometry); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Kind and dimensions of the shape (not its pose), with the object's scale applied.
    virtual void FillShape(shape::Geometry& out, Vec3 scale) const = 0;
    // Shape parameters changed: the world rebuilds the shape now.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    enum class Role { Static, Body, Follower };

    Vec3 m_center{0.f};
    bool m_trigger = false;

    // Owned by the physics world while registered.
    PhysicsWorld* m_world = nullptr;
    std::uint32_t m_id = 0;
    Role m_role = Role::Static;
    Rigidbody* m_rb = nullptr;
    int m_layer = 0;
    bool m_inSimulation = false;
    std::unique_ptr<btCollisionShape> m_shape;
    std::unique_ptr<btRigidBody> m_body;
    shape::Geometry m_geometry;
    // What queries test: the layer's bit, padded bounds of the geometry, and the leaf that
    // holds them (slightly fattened) in the world's query tree.
    std::uint32_t m_layerBit = 1;
    shape::Aabb m_box;
    btDbvtNode* m_leaf = nullptr;
    size_t m_leafTree = 0; // the layer whose tree holds the leaf
    // Body only: what its last integration was worked out from (pose, velocities, step),
    // and whether that left the pose as it was; see PhysicsWorld::Bullet::World.
    std::array<float, 19> m_restKey{};
    bool m_resting = false;
    // The bounds its last broadphase refresh handed over, and what they were worked out from;
    // see PhysicsWorld::Bullet::World::updateAabbs.
    std::array<float, 13> m_boundsPose{};
    std::array<float, 4> m_boundsMin{};
    std::array<float, 4> m_boundsMax{};
    const void* m_boundsProxy = nullptr;
    const void* m_boundsShape = nullptr;
    bool m_boundsValid = false;
    // The pose at the world's last contact search that looked at it, which search that was,
    // and whether it stood still since the one before; see PhysicsWorld::Bullet::Dispatcher.
    std::array<float, 12> m_searchedPose{};
    std::uint32_t m_searchedAt = 0;
    bool m_stoodStill = false;
    // Body only: the simulated pose last written to the transform (basis rows, origin).
    std::array<float, 12> m_writtenPose{};
    bool m_writtenValid = false;
    // The rotations the last write-back worked out from that basis: the shape's, and its
    // rigidbody object's.
    Quat m_writtenShapeRotation{1.f, 0.f, 0.f, 0.f};
    Quat m_writtenObjectRotation{1.f, 0.f, 0.f, 0.f};
    // The object's world pose when the world last read or wrote it, and the transform's pose
    // version then: while the version stands, the pose is not read again.
    std::uint32_t m_syncedVersion = 0;
    bool m_syncedValid = false;
    Vec3 m_syncedPosition{0.f};
    Quat m_syncedRotation{1.f, 0.f, 0.f, 0.f};
    Vec3 m_syncedScale{1.f};
    // Body only: the shape's pose relative to the rigidbody's object.
    Vec3 m_bodyOffsetPosition{0.f};
    Quat m_bodyOffsetRotation{1.f, 0.f, 0.f, 0.f};
};

} // namespace engine
