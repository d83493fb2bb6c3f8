#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

// Queries walk the id-ordered collider table: a mask and bounds test per collider, the exact
// shape test only for those that pass. The order of the table is the order of the results.
namespace engine {

bool PhysicsWorld::QueryHitsTriggers(QueryTriggers t) const {
    return t == QueryTriggers::UseGlobal ? m_settings.queriesHitTriggers : t == QueryTriggers::Collide;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggers triggers) const {
    const Vec3 dir = math::Normalize(direction);
    if (dir == Vec3(0.f) || !(maxDistance >= 0.f))
        return std::nullopt;
    const bool withTriggers = QueryHitsTriggers(triggers);
    Vec3 inv;
    for (int i = 0; i < 3; ++i)
        inv[i] = dir[i] != 0.f ? 1.f / dir[i] : PhysicsWorld::kInfinity;

    const Entry* best = nullptr;
    shape::Hit bestHit;
    float reach = maxDistance;
    for (const Entry& e : m_entries) {
        if (!(e.layerBit & layerMask) || (e.trigger && !withTriggers))
            continue;
        if (!shape::RayHitsAabb(e.box, origin, inv, reach))
            continue;
        const auto h = shape::RayCast(e.collider->m_geometry, origin, dir, reach);
        // Strictly nearer only: of two equally near colliders the lower id wins.
        if (h && (!best || h->distance < bestHit.distance)) {
            best = &e;
            bestHit = *h;
            reach = h->distance;
        }
    }
    if (!best)
        return std::nullopt;
    Collider& c = *best->collider;
    RaycastHit out;
    out.point = bestHit.point;
    out.normal = bestHit.normal;
    out.distance = bestHit.distance;
    out.collider = &c;
    out.gameObject = &c.gameObject();
    out.rigidbody = c.attachedRigidbody();
    out.transform = out.rigidbody ? &out.rigidbody->transform() : &c.transform();
    return out;
}

std::optional<RaycastHit> PhysicsWorld::Linecast(Vec3 a, Vec3 b, std::uint32_t layerMask,
                                                 QueryTriggers triggers) const {
    const float length = math::Distance(a, b);
    if (length <= 0.f)
        return std::nullopt;
    return Raycast(a, b - a, length, layerMask, triggers);
}

int PhysicsWorld::OverlapSphereNonAlloc(Vec3 center, float radius, std::span<Collider*> buffer,
                                        std::uint32_t layerMask, QueryTriggers triggers) const {
    if (buffer.empty() || !(radius >= 0.f))
        return 0;
    const bool withTriggers = QueryHitsTriggers(triggers);
    size_t count = 0;
    for (const Entry& e : m_entries) {
        if (!(e.layerBit & layerMask) || (e.trigger && !withTriggers))
            continue;
        if (!shape::AabbOverlapsSphere(e.box, center, radius))
            continue;
        if (!shape::OverlapsSphere(e.collider->m_geometry, center, radius))
            continue;
        buffer[count++] = e.collider;
        if (count == buffer.size())
            break;
    }
    return int(count);
}

// ---------------------------------------------------------------- facade

PhysicsWorld* Physics::world() {
    Scene* s = Scene::current();
    return s ? PhysicsWorld::Find(*s) : nullptr;
}

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                           std::uint32_t layerMask, QueryTriggers triggers) {
    const PhysicsWorld* w = world();
    return w ? w->Raycast(origin, direction, maxDistance, layerMask, triggers) : std::nullopt;
}

std::optional<RaycastHit> Physics::Linecast(Vec3 a, Vec3 b, std::uint32_t layerMask, QueryTriggers triggers) {
    const PhysicsWorld* w = world();
    return w ? w->Linecast(a, b, layerMask, triggers) : std::nullopt;
}

int Physics::OverlapSphereNonAlloc(Vec3 center, float radius, std::span<Collider*> buffer,
                                   std::uint32_t layerMask, QueryTriggers triggers) {
    const PhysicsWorld* w = world();
    return w ? w->OverlapSphereNonAlloc(center, radius, buffer, layerMask, triggers) : 0;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (Scene* s = Scene::current())
        PhysicsWorld::For(*s).IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    const PhysicsWorld* w = world();
    return w ? w->GetIgnoreLayerCollision(a, b) : false;
}

} // namespace engine
