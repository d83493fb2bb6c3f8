/*
 * Checks the tutorial finger purely through its channels: a tap event, a drag event and a
 * show/hide event go in, and the transforms, alpha, line size and log lines are read back after a
 * measured time. The fixture builds a small layer of plain objects in place of the real interface.
 * Times within a test add up, so each wait counts on the ones before it.
 */
#include "tutorial/FingerController.h"

#include "TutorialScene.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace {

using namespace tutorialtest;

class FingerControllerTest : public TutorialScene {
protected:
    FingerController* f = nullptr;
    engine::GameObject* dim = nullptr;
    std::vector<std::string> lines;

    // The base set-up comes first because it provides the scene used here. The layer is switched
    // off until the channels, transforms and the ring's rest scale are in place, so the controller
    // becomes active fully wired.
    void SetUp() override {
        TutorialScene::SetUp();
        engine::GameObject& layer = scene->CreateObject("FingerLayer");
        dim = &scene->CreateObject("Dim", &layer.transform());
        engine::GameObject& holder = scene->CreateObject("Holder", &layer.transform());
        engine::GameObject& image = scene->CreateObject("Finger", &holder.transform());
        engine::GameObject& ring = scene->CreateObject("Ring", &holder.transform());
        engine::GameObject& line = scene->CreateObject("Line", &layer.transform());
        layer.SetActive(false);
        f = &layer.AddComponent<FingerController>();
        f->FingerStateEventChannel = &channels.FingerStateEventChannel;
        f->TapTapEventChannel = &channels.TapTapEventChannel;
        f->DrawLineEventChannel = &channels.DrawLineEventChannel;
        f->tutorialDim = dim;
        f->fingerHolder = &holder.transform();
        f->fingerImage = &image.transform();
        f->taptapCircle = &ring.transform();
        f->lineRect = &line.transform();
        f->log = [this](std::string_view l) { lines.emplace_back(l); };
        ring.transform().SetLocalScale(engine::Vec3(0.f));
        layer.SetActive(true);
    }
    float Ring() const { return f->taptapCircle->localScale().x; }
    float Press() const { return f->fingerImage->localScale().x; }
};

TEST_F(FingerControllerTest, TapLoopsAtThePointAndDimsWhenAsked) {
    channels.TapTapEventChannel.RaiseEvent({200.f, 300.f, 0.f}, true);
    EXPECT_TRUE(f->IsVisible());
    EXPECT_TRUE(dim->activeSelf());
    EXPECT_EQ(f->fingerHolder->position(), engine::Vec3(200.f, 300.f, 0.f));
    Seconds(0.5f);
    EXPECT_NEAR(f->alpha, 1.f, 1e-4f) << "faded in over 0.5 s";
    // Yoyo loops of 0.3 s: ring 0 -> 2.5 -> 0, picture 1 -> 0.9 -> 1.
    float ringMax = 0.f, pressMin = 1.f;
    // Frames need not land exactly on a loop's turning point, so the extremes are gathered over
    // many frames and the limits sit a little inside 2.5 and 0.9.
    for (int i = 0; i < 30; ++i) {
        Frame();
        ringMax = std::max(ringMax, Ring());
        pressMin = std::min(pressMin, Press());
    }
    EXPECT_GT(ringMax, 2.3f);
    EXPECT_LT(pressMin, 0.92f);
    // A second tap restarts from the rest values at the new point, without a new fade.
    channels.TapTapEventChannel.RaiseEvent({10.f, 20.f, 0.f}, false);
    // No frame has run since the second tap, so these values are reset while the event is handled,
    // not by the next animation step.
    EXPECT_EQ(Ring(), 0.f);
    EXPECT_EQ(Press(), 1.f);
    EXPECT_FALSE(dim->activeSelf());
    EXPECT_EQ(f->alpha, 1.f);
}

TEST_F(FingerControllerTest, DragRunsTwoHundredPixelsASecondAndLoops) {
    channels.TapTapEventChannel.RaiseEvent({0.f, 0.f, 0.f}, true);
    // The z values 5 and -2 are dropped: both points are logged with z 0, and the distance is 200,
    // which at 200 pixels a second gives the 1 s duration.
    channels.DrawLineEventChannel.RaiseEvent({100.f, 100.f, 5.f}, {300.f, 100.f, -2.f});
    EXPECT_FALSE(dim->activeSelf()) << "a drag hides the dimming";
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "pos1: (100, 100, 0), pos2: (300, 100, 0), distance: 200, duration: 1");
    EXPECT_EQ(lines[1], "targetDir: (200, 0, 0), angle: 0");
    EXPECT_EQ(f->fingerHolder->position(), engine::Vec3(100.f, 100.f, 0.f));
    // 0.5 s wait, 0.5 s ring, 0.5 s press, then the 1 s move.
    Seconds(1.5f);
    EXPECT_NEAR(f->fingerHolder->position().x, 100.f, 1e-3f);
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, so x is 100 + 0.75 * 200 = 250.
    Seconds(0.5f);
    // Half the time: three quarters of the way (the default ease, out-quad).
    EXPECT_NEAR(f->fingerHolder->position().x, 250.f, 5.f);
    EXPECT_NEAR(f->lineSize.x, f->fingerHolder->position().x - 100.f, 1e-3f) << "the line follows the tip";
    // Slightly more than the 0.5 s left of the move, so that it has ended whatever the frame
    // rounding.
    Seconds(0.55f);
    EXPECT_NEAR(f->fingerHolder->position().x, 300.f, 1e-3f);
    EXPECT_NEAR(f->lineSize.x, 200.f, 1e-2f);
    // The waits now total 3.55 s, just past the 3.5 s loop, so the finger is back at the start of
    // its second round.
    Seconds(1.f); // the hold, then the jump back; the line keeps its length
    EXPECT_NEAR(f->fingerHolder->position().x, 100.f, 1e-3f);
    EXPECT_NEAR(f->lineSize.x, 200.f, 1e-2f);
    // One loop is 3.5 s: the next move starts 1.5 s into it.
    Seconds(1.7f);
    // At 5.25 s in total the second move, begun at 5 s, is about 0.25 s old.
    EXPECT_GT(f->fingerHolder->position().x, 100.5f);

    // Hiding mid-drag: the finger stops where it is, the line resets, the layer fades out.
    const engine::Vec3 at = f->fingerHolder->position();
    // The fade out takes about 0.5 s: the layer is still partly visible after 0.25 s and gone
    // after 0.55 s.
    channels.FingerStateEventChannel.RaiseEvent(false);
    EXPECT_FALSE(f->IsVisible());
    EXPECT_EQ(f->lineSize, engine::Vec2(0.f, 20.f));
    Seconds(0.25f);
    EXPECT_EQ(f->fingerHolder->position(), at);
    EXPECT_GT(f->alpha, 0.1f);
    Seconds(0.3f);
    EXPECT_NEAR(f->alpha, 0.f, 1e-4f);
}

TEST_F(FingerControllerTest, AStraightUpDragPointsTheLineUpAndEqualPointsStayPut) {
    channels.DrawLineEventChannel.RaiseEvent({50.f, 50.f, 0.f}, {50.f, 250.f, 0.f});
    EXPECT_EQ(lines[1], "targetDir: (0, 200, 0), angle: 90");
    const engine::Vec3 right = f->lineRect->rotation() * engine::Vec3(1.f, 0.f, 0.f);
    EXPECT_NEAR(right.y, 1.f, 1e-5f) << "the line's length axis points up from pos1";
    // Emptied so that lines[0] below belongs to the second drag.
    lines.clear();
    // Equal points give no direction and no duration; the exact comparisons after 4 s would fail
    // if a division by that zero length put NaN into the position or the line.
    channels.DrawLineEventChannel.RaiseEvent({70.f, 70.f, 0.f}, {70.f, 70.f, 0.f});
    EXPECT_EQ(lines[0], "pos1: (70, 70, 0), pos2: (70, 70, 0), distance: 0, duration: 0");
    Seconds(4.f);
    EXPECT_EQ(f->fingerHolder->position(), engine::Vec3(70.f, 70.f, 0.f));
    EXPECT_EQ(f->lineSize.x, 0.f);
}

} // namespace
