/*
 * Tests the pool's life cycle with a prefab whose root and child each carry a Probe, which writes
 * its hooks to a shared journal. Spawn is expected to place an instance, enable it and then run
 * its spawn hooks; Despawn runs the despawn hooks first and then deactivates it. The tests compare
 * journal order, returned pointers and the build count, so reuse shows as the same pointer with no
 * new build. Each test makes its own PoolScene, so no instance passes from one test to another.
 */
#include "engine/pool/ObjectPool.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Logs its lifecycle and pool hooks, and where it stood when it was enabled.
class Probe : public Component, public IPoolable {
public:
    explicit Probe(Journal& journal, std::string tag) : m_journal(&journal), m_tag(std::move(tag)) {}
    // Starts at a value no test spawns at, so a position seen in OnEnable cannot be mistaken for
    // the initial one.
    Vec3 enabledAt{-1.f};
    int spawns = 0;
    int despawns = 0;
    int destroys = 0;

    void OnSpawn() override {
        ++spawns;
        Note("spawn");
    }
    void OnDespawn() override {
        ++despawns;
        Note("despawn");
    }

protected:
    void OnEnable() override {
        enabledAt = transform().position();
        Note("enable");
    }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { ++destroys; }

private:
    void Note(const char* what) { m_journal->push_back(m_tag + ":" + what); }
    Journal* m_journal;
    std::string m_tag;
};

struct PoolScene {
    // Declared before the scene and so destroyed after it: a probe hook that runs while the scene
    // is torn down still has a journal to write to.
    Journal journal;
    int builds = 0;
    Scene scene;
    ObjectPool& pool = scene.AddSubsystem<ObjectPool>(scene);
    // A root with a probe and a child with another, turned a quarter about Y as designed.
    Prefab prefab{"unit", [this](Scene& s) -> GameObject& {
                      // Counts real builds; a spawn served from an idle instance leaves it alone.
                      ++builds;
                      GameObject& root = s.CreateObject("unit");
                      root.AddComponent<Probe>(journal, "root");
                      GameObject& child = s.CreateObject("turret", &root.transform());
                      child.AddComponent<Probe>(journal, "child");
                      root.transform().SetRotation(math::Euler(0.f, 90.f, 0.f));
                      return root;
                  }};
};

TEST(ObjectPool, SpawnedInstanceStandsAtThePoseActiveWithHooksRun) {
    PoolScene p;
    const Vec3 at{3.f, 0.f, -4.f};
    GameObject* o = p.pool.Spawn(p.prefab, at, math::Euler(0.f, 180.f, 0.f));
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_EQ(o->transform().position(), at);
    EXPECT_NEAR(math::QuatAngle(o->transform().rotation(), math::Euler(0.f, 180.f, 0.f)), 0.f, 0.01f);
    Probe* root = o->GetComponent<Probe>();
    EXPECT_EQ(root->enabledAt, at) << "enable calls see the spawn pose";
    EXPECT_EQ(root->spawns, 1);
    EXPECT_EQ(o->transform().GetChild(0)->gameObject().GetComponent<Probe>()->spawns, 1);
    EXPECT_TRUE(p.pool.IsSpawned(*o));
}

TEST(ObjectPool, DespawnRunsHooksThenDeactivatesAndTheSameInstanceComesBack) {
    PoolScene p;
    GameObject* first = p.pool.Spawn(p.prefab, {1.f, 0.f, 0.f}, math::Identity());
    p.journal.clear();
    p.pool.Despawn(*first);
    EXPECT_EQ(p.journal, (Journal{"root:despawn", "child:despawn", "root:disable", "child:disable"}));
    EXPECT_FALSE(first->activeInHierarchy());
    EXPECT_FALSE(p.pool.IsSpawned(*first));

    p.journal.clear();
    GameObject* again = p.pool.Spawn(p.prefab, {2.f, 0.f, 0.f}, math::Identity());
    EXPECT_EQ(again, first);
    EXPECT_EQ(p.builds, 1);
    // The whole hierarchy is enabled before the first spawn hook runs, so OnSpawn in the root can
    // rely on an enabled child.
    EXPECT_EQ(p.journal, (Journal{"root:enable", "child:enable", "root:spawn", "child:spawn"}));
    EXPECT_EQ(again->transform().position(), Vec3(2.f, 0.f, 0.f));
}

TEST(ObjectPool, InstancesAreNeverDestroyedAcrossManyRounds) {
    PoolScene p;
    std::vector<GameObject*> out;
    for (int round = 0; round < 20; ++round) {
        // Five are out at once and all go back each round, so 100 spawns need 5 builds, not 100.
        for (int i = 0; i < 5; ++i)
            out.push_back(p.pool.Spawn(p.prefab, Vec3(float(i)), math::Identity()));
        p.scene.Frame(1.f / 30.f);
        for (GameObject* o : out)
            p.pool.Despawn(*o);
        out.clear();
        p.scene.Frame(1.f / 30.f);
    }
    EXPECT_EQ(p.builds, 5);
    EXPECT_EQ(p.pool.instanceCount(p.prefab), 5u);
    EXPECT_EQ(p.scene.objectCount(), 10u); // five roots and their children
    int destroys = 0;
    for (Probe* probe : p.scene.FindObjectsOfType<Probe>(true))
        destroys += probe->destroys;
    EXPECT_EQ(destroys, 0);
}

TEST(ObjectPool, WarmUpBuildsIdleInstancesThatSpawnWithoutBuilding) {
    PoolScene p;
    p.pool.WarmUp(p.prefab, 3);
    EXPECT_EQ(p.builds, 3);
    EXPECT_EQ(p.pool.idleCount(p.prefab), 3u);
    for (Probe* probe : p.scene.FindObjectsOfType<Probe>(true)) {
        EXPECT_FALSE(probe->gameObject().activeInHierarchy());
        EXPECT_EQ(probe->spawns, 0) << "warming up is not spawning";
    }
    std::vector<GameObject*> taken;
    for (int i = 0; i < 3; ++i)
        taken.push_back(p.pool.Spawn(p.prefab, {}, math::Identity()));
    EXPECT_EQ(p.builds, 3);
    EXPECT_NE(taken[0], taken[1]);
    EXPECT_NE(taken[1], taken[2]);
    p.pool.Spawn(p.prefab, {}, math::Identity());
    EXPECT_EQ(p.builds, 4);
    p.pool.WarmUp(p.prefab, 2); // none idle: tops up to two
    EXPECT_EQ(p.pool.idleCount(p.prefab), 2u);
    // Four instances are out and none idle, so topping up to 2 builds 2 more: 4 + 2 = 6.
    EXPECT_EQ(p.builds, 6);
}

TEST(ObjectPool, DespawningTwiceDoesNotHandTheInstanceOutTwice) {
    PoolScene p;
    GameObject* o = p.pool.Spawn(p.prefab, {}, math::Identity());
    p.pool.Despawn(*o);
    p.pool.Despawn(*o);
    EXPECT_EQ(o->GetComponent<Probe>()->despawns, 1);
    GameObject* a = p.pool.Spawn(p.prefab, {}, math::Identity());
    // One idle instance serves one spawn and the other must build; if the second Despawn had
    // queued the object again, both would get the same pointer.
    GameObject* b = p.pool.Spawn(p.prefab, {}, math::Identity());
    EXPECT_NE(a, b);
}

TEST(ObjectPool, SpawnWithoutRotationKeepsTheDesignedOneAndParentIsApplied) {
    PoolScene p;
    GameObject& holder = p.scene.CreateObject("holder");
    holder.transform().SetPosition({10.f, 0.f, 0.f});
    GameObject* o = p.pool.Spawn(p.prefab, {11.f, 0.f, 0.f}, &holder.transform());
    EXPECT_EQ(o->transform().parent(), &holder.transform());
    // The spawn position is in world space: 11 under a holder at 10 leaves a local x of 1.
    EXPECT_NEAR(o->transform().localPosition().x, 1.f, 1e-5f);
    EXPECT_NEAR(math::QuatAngle(o->transform().rotation(), math::Euler(0.f, 90.f, 0.f)), 0.f, 0.01f);
    p.pool.Despawn(*o);
    // Spawned at the root next time, turned some other way, then back to the design.
    o = p.pool.Spawn(p.prefab, {}, math::Euler(0.f, 30.f, 0.f));
    EXPECT_EQ(o->transform().parent(), nullptr);
    p.pool.Despawn(*o);
    // The 30 degrees of the previous use must not stick; without a rotation the instance returns
    // to the 90 degrees its build function set.
    o = p.pool.Spawn(p.prefab, {});
    EXPECT_NEAR(math::QuatAngle(o->transform().rotation(), math::Euler(0.f, 90.f, 0.f)), 0.f, 0.01f);
}

TEST(ObjectPool, AnIdleInstanceDestroyedElsewhereIsReplaced) {
    PoolScene p;
    GameObject* o = p.pool.Spawn(p.prefab, {}, math::Identity());
    p.pool.Despawn(*o);
    p.scene.Destroy(*o);
    p.scene.Frame(1.f / 30.f);
    GameObject* fresh = p.pool.Spawn(p.prefab, {}, math::Identity());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsValid());
    EXPECT_TRUE(fresh->activeInHierarchy());
    // The first build was destroyed while idle, so a second one is needed, and the count drops the
    // dead instance: 2 builds, 1 instance.
    EXPECT_EQ(p.builds, 2);
    EXPECT_EQ(p.pool.instanceCount(p.prefab), 1u);
}

TEST(ObjectPool, ForeignObjectsAndBrokenPrefabs) {
    PoolScene p;
    GameObject& stranger = p.scene.CreateObject("stranger");
    // An object the pool did not build is just deactivated; it is not destroyed and the pool does
    // not take it over.
    p.pool.Despawn(stranger);
    EXPECT_FALSE(stranger.activeSelf());
    EXPECT_TRUE(stranger.IsValid());
    EXPECT_FALSE(p.pool.Owns(stranger));

    const Prefab empty{"nothing", {}};
    EXPECT_EQ(p.pool.Spawn(empty, {}, math::Identity()), nullptr);
}

TEST(ObjectPool, PrefabsKeepSeparateInstances) {
    PoolScene p;
    const Prefab shell{"shell", [](Scene& s) -> GameObject& { return s.CreateObject("shell"); }};
    GameObject* unit = p.pool.Spawn(p.prefab, {}, math::Identity());
    GameObject* projectile = p.pool.Spawn(shell, {}, math::Identity());
    p.pool.Despawn(*unit);
    p.pool.Despawn(*projectile);
    // The shell is asked for first although the unit went back first, so a single idle list served
    // in order of return would hand out the wrong object.
    EXPECT_EQ(p.pool.Spawn(shell, {}, math::Identity()), projectile);
    EXPECT_EQ(p.pool.Spawn(p.prefab, {}, math::Identity()), unit);
    EXPECT_EQ(ObjectPool::Of(p.scene), &p.pool);
}

} // namespace
