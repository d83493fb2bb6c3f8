/*
 * Checks the helper functions that start tweens directly on transforms and components, driven by
 * whole scene frames instead of direct manager updates. The helpers are not handed a manager, so
 * TweenScene registers one with its scene first; without one they return an inactive handle whose
 * setters and Kill do nothing.
 */
#include "engine/tween/Shortcuts.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 30.f;

void Frames(Scene& scene, int n) {
    for (int i = 0; i < n; ++i)
        scene.Frame(kFrame);
}

// A widget-group stand-in: anything with an alpha can be faded.
class Group : public Component {
public:
    float alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = a; }

private:
    float m_alpha = 0.f;
};

struct TweenScene {
    // Members initialise in declaration order and the references below are taken from scene, so it
    // has to stay first.
    Scene scene;
    tween::TweenManager& tweens = scene.AddSubsystem<tween::TweenManager>();
    GameObject& go = scene.CreateObject("thing");
    Transform& t = go.transform();
};

TEST(TweenShortcuts, TransformTweensReachTheirEnds) {
    TweenScene s;
    auto& child = s.scene.CreateObject("child", &s.t);
    s.t.SetPosition({5.f, 0.f, 0.f});
    tween::MoveTo(s.t, {1.f, 2.f, 3.f}, 0.5f);
    tween::ScaleTo(s.t, 2.f, 0.5f);
    tween::RotateTo(s.t, math::Euler(0.f, 180.f, 0.f), 0.5f);
    tween::LocalMoveTo(child.transform(), {0.f, 1.f, 0.f}, 0.5f);
    // 16 frames are about 0.533 s, just past the 0.5 s duration. The child still gets its exact
    // local end although its parent moves, scales and turns meanwhile.
    Frames(s.scene, 16);
    EXPECT_EQ(s.t.position(), Vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(s.t.localScale(), Vec3(2.f));
    EXPECT_NEAR(math::QuatAngle(s.t.rotation(), math::Euler(0.f, 180.f, 0.f)), 0.f, 0.01f);
    EXPECT_EQ(child.transform().localPosition(), Vec3(0.f, 1.f, 0.f));
}

TEST(TweenShortcuts, KillTransformStopsOnlyItsTweens) {
    TweenScene s;
    auto& other = s.scene.CreateObject("other");
    tween::MoveTo(s.t, {10.f, 0.f, 0.f}, 1.f);
    tween::ScaleTo(s.t, 3.f, 1.f);
    tween::MoveTo(other.transform(), {10.f, 0.f, 0.f}, 1.f);
    Frames(s.scene, 6);
    // The move and the scale make 2. The 36 frames of this case add up to 1.2 s, enough for the
    // other object's 1 s tween to finish.
    EXPECT_EQ(tween::Kill(s.t), 2);
    const Vec3 stopped = s.t.position();
    EXPECT_GT(stopped.x, 0.f);
    Frames(s.scene, 30);
    EXPECT_EQ(s.t.position(), stopped);
    EXPECT_EQ(other.transform().position().x, 10.f);
}

TEST(TweenShortcuts, PunchScaleComesBackToTheStartScale) {
    TweenScene s;
    s.t.SetLocalScale(Vec3(1.5f));
    float widest = 0.f;
    tween::PunchScale(s.t, Vec3(0.2f), 0.25f).OnUpdate([&] {
        widest = std::max(widest, s.t.localScale().x);
    });
    Frames(s.scene, 10);
    // The full swing would reach about 1.7; the lower bound leaves room for frames that miss the
    // peak.
    EXPECT_GT(widest, 1.55f);
    EXPECT_EQ(s.t.localScale(), Vec3(1.5f));
}

TEST(TweenShortcuts, TweensOfADestroyedObjectAreDropped) {
    TweenScene s;
    bool completed = false;
    tween::MoveTo(s.t, {10.f, 0.f, 0.f}, 1.f).OnComplete([&] { completed = true; });
    Frames(s.scene, 2);
    s.scene.Destroy(s.go);
    Frames(s.scene, 40);
    EXPECT_FALSE(completed);
    EXPECT_EQ(s.tweens.playingCount(), 0u);
}

TEST(TweenShortcuts, FadeAComponentAndKillItByItsAddress) {
    TweenScene s;
    auto& group = s.go.AddComponent<Group>();
    tween::FadeTo(group, 1.f, 0.5f);
    Frames(s.scene, 16);
    EXPECT_EQ(group.alpha(), 1.f);
    // Fading out after a hold, cut off by a new fade as a second message would.
    tween::FadeTo(group, 0.f, 0.25f).SetDelay(2.f);
    Frames(s.scene, 10);
    // The fade is only about 0.33 s into its 2 s delay, yet it is found by the component's address
    // and counted.
    EXPECT_EQ(s.tweens.Kill(&group), 1);
    tween::FadeTo(group, 0.5f, 0.1f);
    Frames(s.scene, 5);
    EXPECT_EQ(group.alpha(), 0.5f);
}

TEST(TweenShortcuts, NoManagerGivesAnInactiveHandle) {
    Scene scene;
    auto& go = scene.CreateObject("lonely");
    tween::Tween t = tween::MoveTo(go.transform(), {1.f, 0.f, 0.f}, 0.1f);
    EXPECT_FALSE(t.IsActive());
    t.SetDelay(1.f).OnComplete([] {}).Kill(true); // all harmless
    scene.Frame(kFrame);
    EXPECT_EQ(go.transform().position(), Vec3(0.f));
}

} // namespace
