/*
 * Steps a damage popup and a toast message through a live Scene and checks height, alpha, text and
 * active state at chosen frames. Each fixture makes its scene current and adds the TweenManager
 * before it creates the object under test. The tests then set a text, let Run advance whole
 * frames, and read the result from the label or canvas group.
 */
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "presentation/DamagePopup.h"
#include "presentation/ToastMessage.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A binary-exact frame keeps the tween boundaries on known frames.
constexpr float kFrame = 0.125f;

struct PopupFixture : ::testing::Test {
    Scene scene;
    DamagePopup* popup = nullptr;
    ui::Text* label = nullptr;

    void SetUp() override {
        scene.MakeCurrent();
        scene.AddSubsystem<tween::TweenManager>();
        auto& go = scene.CreateObject("popup");
        // The object stays inactive until tmp_text is set, so activation meets a popup that is
        // already wired.
        go.SetActive(false);
        label = &go.AddComponent<ui::Text>();
        label->color = {1.f, 0.8f, 0.1f, 1.f};
        popup = &go.AddComponent<DamagePopup>();
        popup->tmp_text = label;
        go.SetActive(true);
        go.transform().SetPosition({1.f, 2.f, 3.f});
    }
    void Run(float seconds) {
        // Adding 0.5 before the cut to int rounds to the nearest frame: 0.875 s gives 7 frames,
        // and a quotient just under 7 would too.
        for (int i = 0; i < int(seconds / kFrame + 0.5f); ++i)
            scene.Frame(kFrame);
    }
};

TEST_F(PopupFixture, RisesOneUnitThenFadesOverHalfTheTimeThenLeaves) {
    popup->SetText("$12", 1.f);
    EXPECT_EQ(label->text(), "$12");
    Run(0.5f);
    // Only bounds are checked halfway up, which leaves the easing curve free to change.
    const float midY = popup->transform().position().y;
    EXPECT_GT(midY, 2.f);
    EXPECT_LT(midY, 3.f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(popup->transform().position().y, 3.f);
    EXPECT_FLOAT_EQ(label->alpha(), 1.f);
    Run(0.25f);
    EXPECT_GT(label->alpha(), 0.f);
    EXPECT_LT(label->alpha(), 1.f);
    EXPECT_TRUE(popup->gameObject().activeSelf());
    Run(0.375f); // fade done (0.5 s) plus the frame its completion lands in
    EXPECT_FLOAT_EQ(label->alpha(), 0.f);
    EXPECT_FALSE(popup->gameObject().activeSelf()); // back in the pool
}

TEST_F(PopupFixture, ReuseRestoresColourAndDropsTheOldAnimation) {
    popup->SetText("$1");
    // Six frames finish the rise and the seventh is the first of the fade.
    Run(0.875f); // into the fade of the default 0.75 s rise
    EXPECT_LT(label->alpha(), 1.f);
    popup->transform().SetPosition({0.f, 0.f, 0.f});
    popup->SetText("$2");
    EXPECT_EQ(label->color, engine::Vec4(1.f, 0.8f, 0.1f, 1.f));
    // The old fade had 0.25 s left, so had it survived, it would have hidden the popup within
    // these six frames.
    Run(0.75f);
    EXPECT_FLOAT_EQ(popup->transform().position().y, 1.f);
    EXPECT_TRUE(popup->gameObject().activeSelf());
}

TEST_F(PopupFixture, FacesTheCameraUpright) {
    auto& cam = scene.CreateObject("cam");
    cam.transform().SetPosition({1.f, 9.f, -6.f});
    cam.transform().LookAt({1.f, 2.f, 3.f});
    popup->cam = &cam.transform();
    scene.Frame(kFrame);
    const Vec3 toPopup = math::Normalize(popup->transform().position() - cam.transform().position());
    EXPECT_NEAR(glm::dot(popup->transform().forward(), toPopup), 1.f, 1e-5f);
    // Matching forward alone would still allow a roll about the view axis; matching right rules
    // that out.
    EXPECT_NEAR(glm::dot(popup->transform().right(), cam.transform().right()), 1.f, 1e-4f);
}

struct ToastFixture : ::testing::Test {
    Scene scene;
    ToastMessage* toast = nullptr;
    ui::CanvasGroup* group = nullptr;
    ui::Text* text = nullptr;

    void SetUp() override {
        scene.MakeCurrent();
        scene.AddSubsystem<tween::TweenManager>();
        auto& go = scene.CreateObject("toast");
        group = &go.AddComponent<ui::CanvasGroup>();
        group->alpha = 0.f;
        text = &go.AddComponent<ui::Text>();
        toast = &go.AddComponent<ToastMessage>();
        toast->canvasGroup = group;
        toast->textMessage = text;
    }
    void Run(float seconds) {
        for (int i = 0; i < int(seconds / kFrame + 0.5f); ++i)
            scene.Frame(kFrame);
    }
};

TEST_F(ToastFixture, FadesInHoldsThenFadesOut) {
    // The times are hold, fade in, fade out: alpha is full at 0.5 s, starts down at 2.5 s and
    // reaches zero at 2.75 s.
    toast->ShowText("No more empty slot!", 2.f, 0.5f, 0.25f);
    EXPECT_EQ(text->text(), "No more empty slot!");
    Run(0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    Run(2.f);
    EXPECT_FLOAT_EQ(group->alpha, 1.f); // still holding
    Run(0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_EQ(ToastMessage::Instance(), toast);
}

TEST_F(ToastFixture, NewToastDuringFadeOutReplacesTextAndFadesInFromCurrentAlpha) {
    toast->ShowText("first", 0.25f, 0.25f, 1.f);
    Run(1.f); // in, held, half way out
    const float mid = group->alpha;
    ASSERT_GT(mid, 0.f);
    ASSERT_LT(mid, 1.f);
    toast->ShowText("second", 2.f, 0.5f, 0.25f);
    EXPECT_EQ(text->text(), "second");
    scene.Frame(kFrame);
    EXPECT_GT(group->alpha, mid); // heading up at once, from where it was
    Run(0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    // This ends 2.125 s after the second text, still inside its hold, which lasts until 2.5 s.
    Run(1.5f);
    EXPECT_FLOAT_EQ(group->alpha, 1.f); // the old fade-out no longer runs
}

} // namespace
