#include "engine/platform/PageFrames.h"

#include <cmath>
#include <gtest/gtest.h>

using engine::PixelSize;
using engine::platform::CappedDrawingBuffer;
using engine::platform::RefreshPacer;

namespace {

constexpr PixelSize kCap{1080, 1920};

// A page's canvas on the screens the game meets: the device's pixels, never past the cap on
// either side, the canvas's shape kept.
TEST(PageFrames, TheDrawingBufferHasTheDevicesPixelsUpToTheCap) {
    struct Case {
        const char* screen;
        double width, height, ratio;
        PixelSize buffer;
    };
    const Case cases[] = {
        {"a tall phone at 2.625: the height decides", 412, 915, 2.625, {864, 1920}},
        {"a 9:16 phone at 3: exactly the cap", 360, 640, 3.0, {1080, 1920}},
        {"a phone at 2 below the cap", 360, 640, 2.0, {720, 1280}},
        {"a desktop window at 1", 540, 960, 1.0, {540, 960}},
        {"a big upright monitor: below its own pixels", 1200, 2000, 1.0, {1080, 1800}},
        {"a tablet: the width decides", 768, 1024, 2.0, {1080, 1440}},
        {"the upright field on a landscape screen", 405, 720, 2.0, {810, 1440}},
        {"no pixel ratio reads as 1", 540, 960, 0.0, {540, 960}},
        {"a canvas not laid out yet", 0, 915, 2.625, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const PixelSize b = CappedDrawingBuffer(c.width, c.height, c.ratio, kCap);
        EXPECT_EQ(b.width, c.buffer.width);
        EXPECT_EQ(b.height, c.buffer.height);
        EXPECT_LE(b.width, kCap.width);
        EXPECT_LE(b.height, kCap.height);
        if (c.width >= 1.0) {
            EXPECT_NEAR(double(b.width) / b.height, c.width / c.height, 1.0 / b.height + 1e-9);
        }
    }
}

// Ten seconds of a display's refreshes, each a millisecond early or late in turn: the game
// plays at its 30 frames a second (or the display's rate when that is slower), never faster,
// and its frames add up to the time that passed.
TEST(PageFrames, TheGameKeepsItsRateOnAnyDisplay) {
    struct Case {
        double hertz;
        double framesPerSecond; // what the game gets
    };
    const Case cases[] = {{60, 30}, {120, 30}, {90, 30}, {144, 28.8}, {50, 25}, {30, 30}, {20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hertz);
        RefreshPacer pacer;
        int frames = 0;
        double gameSeconds = 0.0, first = -1.0, last = 0.0;
        const int refreshes = int(10.0 * c.hertz);
        for (int i = 0; i < refreshes; ++i) {
            const double now = 1000.0 + i * 1000.0 / c.hertz + (i % 2 ? 1.0 : -1.0);
            if (!pacer.Due(now, 30))
                continue;
            const float seconds = pacer.Take(now, 30);
            EXPECT_GT(seconds, 0.f);
            if (first < 0.0)
                first = now;
            else
                gameSeconds += seconds;
            last = now;
            ++frames;
        }
        EXPECT_NEAR(frames, 10.0 * c.framesPerSecond, 2.0);
        EXPECT_NEAR(gameSeconds, (last - first) / 1000.0, 1e-3);
    }
}

TEST(PageFrames, TheTimeAwayIsNoFrame) {
    RefreshPacer pacer;
    ASSERT_TRUE(pacer.Due(0.0, 30));
    EXPECT_FLOAT_EQ(pacer.Take(0.0, 30), 1.f / 30.f) << "the first frame is one period";
    // A stall counts as the longest frame only.
    EXPECT_FLOAT_EQ(pacer.Take(5000.0, 30), RefreshPacer::kMaxFrameSeconds);
    // The page was hidden from 5 s to 65 s: the next frame counts from its return.
    pacer.Restart(65000.0);
    EXPECT_FALSE(pacer.Due(65010.0, 30));
    ASSERT_TRUE(pacer.Due(65033.4, 30));
    EXPECT_NEAR(pacer.Take(65033.4, 30), 0.0334f, 1e-4f);
    // Without a rate every refresh runs a frame.
    EXPECT_TRUE(pacer.Due(65034.0, 0));
}

} // namespace
