/*
 * Shared setup for the physics tests: a scene with one physics world, helpers that build objects
 * with colliders, and a component that records contact calls. Tests place objects, advance time
 * with Steps, then query the world or read the log. Steps runs frames of kStep, and the log
 * divides the fixed time by the same constant to get a step number.
 */
#pragma once

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

inline constexpr float kStep = 0.02f;

// Writes down every contact call its object receives, with the step it came in.
class ContactLog : public Component {
public:
    struct Entry {
        std::string what;
        std::string other;
        long step;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
    Collision lastCollision;
    // Runs after logging, so a test can act from inside a contact call.
    std::function<void(const std::string&)> then;

    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : entries)
            n += e.what == what;
        return n;
    }

protected:
    void OnTriggerEnter(Collider& o) override { Add("enter", o); }
    void OnTriggerStay(Collider& o) override { Add("stay", o); }
    void OnTriggerExit(Collider& o) override { Add("exit", o); }
    void OnCollisionEnter(const Collision& c) override {
        lastCollision = c;
        Add("collision", *c.collider);
    }

private:
    void Add(const char* what, Collider& other) {
        // Rounded, because 0.02 has no exact binary form and a quotient of 2.9999 must still give
        // step 3.
        entries.push_back({what, other.gameObject().name(), std::lround(time().fixedTime() / kStep)});
        if (then)
            then(what);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // `world` is bound through `scene`, so `scene` must stay declared before it. Making the scene
    // current lets the static Physics calls answer for it.
    PhysicsTest() : world(scene.AddSubsystem<PhysicsWorld>()) { scene.MakeCurrent(); }

    // Layer and position are set before Box or Sphere adds the collider, so the collider can be
    // queried in its place without a step.
    GameObject& Object(const std::string& name, Vec3 position, int layer = 0) {
        GameObject& o = scene.CreateObject(name);
        o.layer = layer;
        o.transform().SetPosition(position);
        return o;
    }
    BoxCollider& Box(const std::string& name, Vec3 position, Vec3 size = Vec3(1.f), int layer = 0) {
        return Object(name, position, layer).AddComponent<BoxCollider>(size);
    }
    SphereCollider& Sphere(const std::string& name, Vec3 position, float radius = 0.5f, int layer = 0) {
        return Object(name, position, layer).AddComponent<SphereCollider>(radius);
    }
    // A free-floating dynamic body: no gravity, so only its velocity moves it.
    Rigidbody& Body(GameObject& o) {
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        return rb;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(kStep);
    }

    Scene scene;
    PhysicsWorld& world;
};

inline void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace physics_test
