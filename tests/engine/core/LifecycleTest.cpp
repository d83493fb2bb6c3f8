#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records every hook it receives into a shared journal, tagged with its name.
class Probe : public Component {
public:
    Probe(std::vector<std::string>& journal, std::string tag) : m_journal(&journal), m_tag(std::move(tag)) {}
    int updates = 0;
    int steps = 0;

protected:
    void OnCreate() override { Log("create"); }
    void OnEnable() override { Log("enable"); }
    void OnStart() override { Log("start"); }
    void OnUpdate() override {
        ++updates;
        Log("update");
    }
    void OnLateUpdate() override { Log("late"); }
    void OnPhysicsStep() override {
        ++steps;
        Log("step");
    }
    void OnPause(bool p) override { Log(p ? "pause" : "resume"); }
    void OnDisable() override { Log("disable"); }
    void OnDestroy() override { Log("destroy"); }

private:
    void Log(const char* what) { m_journal->push_back(m_tag + ":" + what); }
    std::vector<std::string>* m_journal;
    std::string m_tag;
};

using Journal = std::vector<std::string>;

TEST(Lifecycle, CreationAndEnableRunAtOnceStartBeforeFirstUpdate) {
    Journal j; // outlives the scene, whose destruction still logs
    Scene scene;
    auto& go = scene.CreateObject("a");
    go.AddComponent<Probe>(j, "a");
    EXPECT_EQ(j, (Journal{"a:create", "a:enable"}));
    scene.Frame(1.f / 30.f);
    // 1/30 s holds one 0.02 s step.
    EXPECT_EQ(j, (Journal{"a:create", "a:enable", "a:start", "a:step", "a:update", "a:late"}));
}

TEST(Lifecycle, InactiveObjectDefersCreationUntilActivated) {
    Journal j; // outlives the scene, whose destruction still logs
    Scene scene;
    auto& go = scene.CreateObject("a");
    go.SetActive(false);
    auto& p = go.AddComponent<Probe>(j, "a");
    scene.Frame(1.f / 30.f);
    EXPECT_TRUE(j.empty());
    go.SetActive(true);
    EXPECT_EQ(j, (Journal{"a:create", "a:enable"}));
    EXPECT_TRUE(p.isActiveAndEnabled());
}

TEST(Lifecycle, DeactivatingParentDisablesChildrenAndReactivatingEnables) {
    Journal j; // outlives the scene, whose destruction still logs
    Scene scene;
    auto& parent = scene.CreateObject("p");
    auto& child = scene.CreateObject("c", &parent.transform());
    child.AddComponent<Probe>(j, "c");
    j.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(true);
    EXPECT_EQ(j, (Journal{"c:disable", "c:enable"}));
}

TEST(Lifecycle, DisabledComponentGetsNoFrameCallsAndStartWaitsForEnable) {
    Journal j; // outlives the scene, whose destruction still logs
    Scene scene;
    auto& p = scene.CreateObject("a").AddComponent<Probe>(j, "a");
    p.SetEnabled(false);
    scene.Frame(1.f / 30.f);
    EXPECT_EQ(p.updates, 0);
    EXPECT_FALSE(p.started());
    p.SetEnabled(true);
    scene.Frame(1.f / 30.f);
    EXPECT_EQ(p.updates, 1);
    EXPECT_TRUE(p.started());
}

// Spawns a probe on its first update, as a spawner would mid-frame.
class Spawner : public Component {
public:
    explicit Spawner(Journal& j) : m_j(&j) {}
    Probe* spawned = nullptr;

protected:
    void OnUpdate() override {
        if (!spawned)
            spawned = &scene().CreateObject("late").AddComponent<Probe>(*m_j, "late");
    }

private:
    Journal* m_j;
};

TEST(Lifecycle, ObjectsMadeDuringAFrameGetTheirFirstUpdateNextFrame) {
    Journal j; // outlives the scene, whose destruction still logs
    Scene scene;
    auto& s = scene.CreateObject("s").AddComponent<Spawner>(j);
    scene.Frame(1.f / 30.f);
    ASSERT_NE(s.spawned, nullptr);
    EXPECT_EQ(s.spawned->updates, 0);
    scene.Frame(1.f / 30.f);
    EXPECT_EQ(s.spawned->updates, 1);
}

TEST(Lifecycle, DestroyRunsHooksNowAndRemovesAtEndOfFrame) {
    Journal j; // outlives the scene, whose destruction still logs
    Scene scene;
    auto& go = scene.CreateObject("a");
    auto& p = go.AddComponent<Probe>(j, "a");
    Ref<Probe> ref(&p);
    Ref<GameObject> objRef(&go);
    j.clear();
    scene.Destroy(go);
    EXPECT_EQ(j, (Journal{"a:disable", "a:destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(scene.objectCount(), 1u); // still there until the frame ends
    scene.Frame(1.f / 30.f);
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(Lifecycle, DestroyingAParentDestroysItsChildren) {
    Journal j; // outlives the scene, whose destruction still logs
    Scene scene;
    auto& parent = scene.CreateObject("p");
    auto& child = scene.CreateObject("c", &parent.transform());
    child.AddComponent<Probe>(j, "c");
    scene.Destroy(parent);
    scene.Frame(1.f / 30.f);
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_EQ(j.back(), "c:destroy");
}

TEST(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    Journal j; // outlives the scene, whose destruction still logs
    Scene scene;
    auto& go = scene.CreateObject("a");
    auto& p = go.AddComponent<Probe>(j, "a");
    scene.Destroy(p);
    scene.Frame(1.f / 30.f);
    EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(scene.objectCount(), 1u);
}

TEST(Lifecycle, SceneDestructionRunsDestroyHooks) {
    Journal j;
    {
        Scene scene;
        scene.CreateObject("a").AddComponent<Probe>(j, "a");
    }
    EXPECT_EQ(j.back(), "a:destroy");
}

TEST(Lifecycle, PauseReachesComponentsOfActiveObjects) {
    Journal j; // outlives the scene, whose destruction still logs
    Scene scene;
    scene.CreateObject("a").AddComponent<Probe>(j, "a");
    auto& off = scene.CreateObject("b");
    off.AddComponent<Probe>(j, "b");
    off.SetActive(false);
    j.clear();
    scene.SendPause(true);
    EXPECT_EQ(j, (Journal{"a:pause"}));
}

TEST(Lifecycle, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    Journal j; // outlives the scene, whose destruction still logs
    Scene scene;
    auto& a = scene.CreateObject("a");
    auto& p = a.AddComponent<Probe>(j, "a");
    a.SetActive(false);
    EXPECT_EQ(scene.FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Probe>(true), &p);
}

// Frame hooks go only to components whose class overrides them: overrides that are private,
// inherited from an intermediate class, or one hook of three must all still be called, in the
// order the components went live.
class LateOnly : public Component {
public:
    explicit LateOnly(Journal& j) : journal(&j) {}
    Journal* journal;

private:
    void OnLateUpdate() override { journal->push_back(gameObject().name() + ":late"); }
};
class StepsAndUpdates : public Component {
public:
    explicit StepsAndUpdates(Journal& j) : journal(&j) {}
    Journal* journal;

protected:
    void OnPhysicsStep() override { journal->push_back(gameObject().name() + ":step"); }
    void OnUpdate() override { journal->push_back(gameObject().name() + ":update"); }
};
class Inherits final : public StepsAndUpdates {
public:
    using StepsAndUpdates::StepsAndUpdates;
};
class NoHooks : public Component {};

TEST(Lifecycle, FrameHooksReachEveryOverrideInTheOrderComponentsWentLive) {
    Journal j;
    Scene scene;
    scene.CreateObject("none").AddComponent<NoHooks>();
    auto& late = scene.CreateObject("late").AddComponent<LateOnly>(j);
    scene.CreateObject("steps").AddComponent<StepsAndUpdates>(j);
    auto& inherits = scene.CreateObject("inherits").AddComponent<Inherits>(j);
    scene.Frame(0.02f);
    EXPECT_EQ(j, (Journal{"steps:step", "inherits:step", "steps:update", "inherits:update", "late:late"}));

    // Gone dead and live again: last in every list it is in.
    j.clear();
    inherits.SetEnabled(false);
    late.SetEnabled(false);
    scene.Frame(0.02f);
    EXPECT_EQ(j, (Journal{"steps:step", "steps:update"}));
    j.clear();
    late.SetEnabled(true);
    inherits.SetEnabled(true);
    scene.CreateObject("later").AddComponent<LateOnly>(j);
    scene.Frame(0.02f);
    EXPECT_EQ(j, (Journal{"steps:step", "inherits:step", "steps:update", "inherits:update", "late:late",
                          "later:late"}));
}

TEST(FrameTime, ThirtyFramesPerSecondHoldOneOrTwoPhysicsSteps) {
    Journal j; // outlives the scene, whose destruction still logs
    Scene scene;
    auto& p = scene.CreateObject("a").AddComponent<Probe>(j, "a");
    std::vector<int> perFrame;
    for (int i = 0; i < 6; ++i) {
        const int before = p.steps;
        scene.Frame(1.f / 30.f);
        perFrame.push_back(p.steps - before);
    }
    EXPECT_EQ(perFrame, (std::vector<int>{1, 2, 2, 1, 2, 2}));
    // 0.2 s of game time is 10 steps of 0.02 s.
    EXPECT_EQ(p.steps, 10);
    EXPECT_NEAR(scene.time().time(), 0.2f, 1e-5f);
}

TEST(FrameTime, TimeScaleSlowsGameTimeButNotRealTime) {
    Scene scene;
    scene.time().timeScale = 0.5f;
    scene.Frame(0.1f);
    EXPECT_NEAR(scene.time().time(), 0.05f, 1e-6f);
    EXPECT_NEAR(scene.time().deltaTime(), 0.05f, 1e-6f);
    EXPECT_NEAR(scene.time().realtimeSinceStartup(), 0.1, 1e-6);
}

} // namespace
