#pragma once

#include "combat/CombatPhysics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <array>
#include <cstdint>
#include <limits>

// Nearest living target of type T around a point. The overlaps go into a 10-slot buffer on
// the caller's stack: the search allocates nothing, shares nothing between worlds, and
// overlaps beyond the tenth are dropped by the physics query.
template <class T> class Radar {
public:
    static constexpr int kResults = 10;

    static T* FindNearestTarget(engine::Scene& scene, engine::Vec3 origin, float radius,
                                std::uint32_t targetLayer) {
        std::array<engine::Collider*, kResults> results;
        const int count = combat::OverlapSphere(scene, origin, radius, targetLayer, results);
        float best = std::numeric_limits<float>::infinity();
        T* result = nullptr;
        for (int i = 0; i < count; ++i) {
            engine::Transform& t = combat::ColliderTransform(*results[size_t(i)]);
            const engine::Vec3 d = t.position() - origin;
            const float sq = glm::dot(d, d);
            // Strictly nearer only: ties keep the earlier reported candidate.
            if (sq < best) {
                T* candidate = t.gameObject().template GetComponent<T>();
                if (candidate && candidate->IsAlive()) {
                    result = candidate;
                    best = sq;
                }
            }
        }
        return result;
    }
};
