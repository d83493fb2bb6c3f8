#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBullet.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

// Queries walk the world's query tree: only colliders whose fattened bounds the ray or sphere
// reaches are tested (layer mask, trigger rule, padded bounds, then the exact shape). Results
// do not depend on the walk's order: a ray keeps the nearest hit and, of equally near ones,
// the lowest collider id; an overlap reports its colliders in id order.
namespace engine {
namespace {

// How far a leaf's bounds reach beyond the collider's, so that a unit moving a few
// centimetres per step stays in its leaf for several steps.
constexpr float kLeafMargin = 0.1f;

shape::Aabb ToAabb(const btDbvtVolume& v) {
    return {bt::To(v.Mins()), bt::To(v.Maxs())};
}

// The slab test's inverse direction; an axis the ray does not move along never meets a side.
Vec3 InverseDirection(Vec3 dir) {
    Vec3 inv;
    for (int i = 0; i < 3; ++i)
        inv[i] = dir[i] != 0.f ? 1.f / dir[i] : PhysicsWorld::kInfinity;
    return inv;
}

// Depth-first over the nodes whose bounds pass `enter` in the trees of the mask's layers,
// leaves to `visit`, until a visit returns true.
template <class Enter, class Visit>
void Walk(const std::array<btDbvt, kLayerCount>& trees, std::uint32_t layerMask,
          std::vector<const btDbvtNode*>& stack, Enter&& enter, Visit&& visit) {
    stack.clear();
    for (size_t layer = 0; layer < trees.size(); ++layer)
        if (const btDbvtNode* root = trees[layer].m_root; root && (layerMask >> layer) & 1u)
            stack.push_back(root);
    while (!stack.empty()) {
        const btDbvtNode* n = stack.back();
        stack.pop_back();
        if (!enter(ToAabb(n->volume)))
            continue;
        if (n->isleaf()) {
            if (visit(*static_cast<Collider*>(n->data)))
                return;
        } else {
            stack.push_back(n->childs[1]);
            stack.push_back(n->childs[0]);
        }
    }
}

} // namespace

void PhysicsWorld::SetQueryBox(Collider& c) {
    c.m_box = shape::Padded(shape::Bounds(c.m_geometry));
    btDbvtVolume volume = btDbvtVolume::FromMM(bt::From(c.m_box.min), bt::From(c.m_box.max));
    const size_t layer = CollisionMatrix::Index(c.m_layer);
    if (c.m_leaf && c.m_leafTree != layer)
        DropQueryBox(c);
    btDbvt& tree = m_bullet->queryTrees[layer];
    c.m_leafTree = layer;
    if (!c.m_leaf) {
        volume.Expand(btVector3(kLeafMargin, kLeafMargin, kLeafMargin));
        c.m_leaf = tree.insert(volume, &c);
    } else {
        // Re-inserted (expanded by the margin) only when it has left its leaf.
        tree.update(c.m_leaf, volume, kLeafMargin);
    }
}

void PhysicsWorld::DropQueryBox(Collider& c) {
    if (!c.m_leaf)
        return;
    m_bullet->queryTrees[c.m_leafTree].remove(c.m_leaf);
    c.m_leaf = nullptr;
}

bool PhysicsWorld::QueryHitsTriggers(QueryTriggers t) const {
    return t == QueryTriggers::UseGlobal ? m_settings.queriesHitTriggers : t == QueryTriggers::Collide;
}

bool PhysicsWorld::Queried(const Collider& c, std::uint32_t layerMask, bool withTriggers) {
    return (c.m_layerBit & layerMask) && (!c.m_trigger || withTriggers);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggers triggers) const {
    const Vec3 dir = math::Normalize(direction);
    if (dir == Vec3(0.f) || !(maxDistance >= 0.f))
        return std::nullopt;
    const bool withTriggers = QueryHitsTriggers(triggers);
    const Vec3 inv = InverseDirection(dir);

    Collider* best = nullptr;
    shape::Hit bestHit;
    float reach = maxDistance;
    Walk(
        m_bullet->queryTrees, layerMask, m_bullet->queryStack,
        [&](const shape::Aabb& box) { return shape::RayHitsAabb(box, origin, inv, reach); },
        [&](Collider& c) {
            if (!Queried(c, layerMask, withTriggers))
                return false;
            if (!shape::RayHitsAabb(c.m_box, origin, inv, reach))
                return false;
            const auto h = shape::RayCast(c.m_geometry, origin, dir, reach);
            // Of two equally near colliders the lower id wins.
            if (h && (!best || h->distance < bestHit.distance ||
                      (h->distance == bestHit.distance && c.m_id < best->m_id))) {
                best = &c;
                bestHit = *h;
                reach = h->distance;
            }
            return false;
        });
    if (!best)
        return std::nullopt;
    Collider& c = *best;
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

// Raycast's walk with its tests: before any hit the reach is the whole distance, so a hit
// anywhere in it is found with the same bounds and tests as Raycast's first hit.
bool PhysicsWorld::RaycastAny(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                              QueryTriggers triggers) const {
    const Vec3 dir = math::Normalize(direction);
    if (dir == Vec3(0.f) || !(maxDistance >= 0.f))
        return false;
    const bool withTriggers = QueryHitsTriggers(triggers);
    const Vec3 inv = InverseDirection(dir);
    bool hit = false;
    Walk(
        m_bullet->queryTrees, layerMask, m_bullet->queryStack,
        [&](const shape::Aabb& box) { return shape::RayHitsAabb(box, origin, inv, maxDistance); },
        [&](Collider& c) {
            if (!Queried(c, layerMask, withTriggers))
                return false;
            hit = shape::RayHitsAabb(c.m_box, origin, inv, maxDistance) &&
                  shape::RayCast(c.m_geometry, origin, dir, maxDistance).has_value();
            return hit;
        });
    return hit;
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
    std::vector<Collider*>& found = m_bullet->queryFound;
    found.clear();
    Walk(
        m_bullet->queryTrees, layerMask, m_bullet->queryStack,
        [&](const shape::Aabb& box) { return shape::AabbOverlapsSphere(box, center, radius); },
        [&](Collider& c) {
            if (!Queried(c, layerMask, withTriggers))
                return false;
            if (shape::AabbOverlapsSphere(c.m_box, center, radius) &&
                shape::OverlapsSphere(c.m_geometry, center, radius))
                found.push_back(&c);
            return false;
        });
    // In id order, as many as the buffer takes.
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->m_id < b->m_id; });
    const size_t count = std::min(found.size(), buffer.size());
    std::copy_n(found.begin(), count, buffer.begin());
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
