/*
 * Checks number formatting, integer clamping, random helpers, flat directions and delayed
 * callbacks, one group of tests per helper. The formatting and clamping tests walk tables of
 * inputs and expected results, and print the inputs when a row fails. The random tests share one
 * global generator, so each seeds it before drawing. The delayed-action tests drive a small scene
 * frame by frame, and the game time added up by those frames decides when a callback runs.
 */
#include "foundation/Utils.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "foundation/Mathi.h"
#include "foundation/RandomRangeFloat.h"
#include "foundation/TransformExtentions.h"
#include "foundation/Vector3Extensions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace {

struct ScoreCase {
    double score;
    const char* format;
    const char* expected;
};

TEST(ScoreShow, FormatsAmountsWithThousandSuffixes) {
    // A value of 1000 or more is divided by 1000 per suffix step, and negative values are never
    // reduced, so -5000 stays whole. 999999 reduces to 999.999: with "F1" the extra digits are cut
    // to 999.9, while "F0" rounds up to 1000K. An unreduced value is rounded with "F1" too, so
    // -1234.56 gives -1234.6.
    const ScoreCase cases[] = {
        {999, "F0", "999"},
        {1000, "F1", "1K"},
        {1234, "F1", "1.2K"},
        {1250, "F0", "1K"},
        {1999, "F0", "2K"},
        {10500, "F1", "10.5K"},
        {999999, "F1", "999.9K"},
        {999999, "F0", "1000K"},
        {1234567, "F1", "1.2M"},
        {1.5e12, "F1", "1.5T"},
        {1e15, "F1", "1aa"},
        {37.7, "F0", "38"},
        {-5000, "F0", "-5000"},
        // Rounds to 1000 but was below 1000 before, so it takes no suffix.
        {999.5, "F0", "1000"},
        // Whole after reduction: no decimals even with "F1".
        {2000, "F1", "2K"},
        {0, "F0", "0"},
        {0, "F1", "0"},
        {-0.0, "F0", "0"},
        {-1234.56, "F1", "-1234.6"},
        {-2.5, "F0", "-3"},
        {0.25, "F1", "0.3"},
        {12.5, "F0", "13"},
        {1e18, "F1", "1ab"},
        {2.5e30, "F1", "2.5af"},
    };
    for (const ScoreCase& c : cases) {
        EXPECT_EQ(Utils::ScoreShow(c.score, c.format), c.expected) << c.score << " " << c.format;
    }
}

TEST(ScoreShow, SuffixTableRunsFromThousandsToBz) {
    const auto& table = Utils::ScoreSuffixes;
    // Five leading entries plus two runs of 26 letters make 57, so the last valid index is 56.
    // This is an ASSERT because the indexing below would run past a shorter table.
    ASSERT_EQ(table.size(), 57u);
    EXPECT_EQ(table[0], "");
    EXPECT_EQ(table[1], "K");
    EXPECT_EQ(table[2], "M");
    EXPECT_EQ(table[3], "B");
    EXPECT_EQ(table[4], "T");
    for (int k = 0; k < 26; ++k) {
        const char letter = char('a' + k);
        // The "a" pairs fill indices 5 to 30 and the "b" pairs 31 to 56. The extra parentheses
        // keep the comma inside the braces from splitting the macro's arguments.
        EXPECT_EQ(table[std::size_t(5 + k)], (std::string{'a', letter})) << k;
        EXPECT_EQ(table[std::size_t(31 + k)], (std::string{'b', letter})) << k;
    }
}

TEST(ScoreShow, HugeAndNonFiniteValuesStayOnTheTable) {
    // 1000 x 1000^56 and beyond keep the last suffix.
    const std::string huge = Utils::ScoreShow(5e171, "F1");
    // 5e171 divided by 1000^56 still leaves about 5000, but there is no further suffix to step to.
    // Only the ending is compared, so the digits in front are left open.
    EXPECT_EQ(huge.substr(huge.size() - 2), "bz");
    EXPECT_EQ(Utils::ScoreShow(std::numeric_limits<double>::quiet_NaN(), "F0"), "NaN");
    EXPECT_EQ(Utils::ScoreShow(std::numeric_limits<double>::infinity(), "F0"), "Infinity");
    EXPECT_EQ(Utils::ScoreShow(-std::numeric_limits<double>::infinity(), "F0"), "-Infinity");
}

struct FixedCase {
    double value;
    int decimals;
    const char* expected;
};

// Plain printf rounding would fail several rows: 2.5 is an exact tie that goes to the even 2, and
// 1.15 is stored slightly below its decimal value and would print as 1.1. A negative value that
// rounds to zero loses its sign, as -0.4 does.
TEST(FormatFixed, RoundsHalfAwayFromZero) {
    const FixedCase cases[] = {
        {0.5, 0, "1"},         {1.5, 0, "2"},         {2.5, 0, "3"},      {-0.5, 0, "-1"},
        {-2.5, 0, "-3"},       {0.4, 0, "0"},         {-0.4, 0, "0"},     {1.15, 1, "1.2"},
        {1.25, 1, "1.3"},      {0.05, 1, "0.1"},      {0.04, 1, "0.0"},   {9.96, 1, "10.0"},
        {999.95, 1, "1000.0"}, {123.456, 1, "123.5"}, {0.001, 2, "0.00"}, {1e16, 1, "10000000000000000.0"},
        {42, 0, "42"},
    };
    for (const FixedCase& c : cases) {
        EXPECT_EQ(Utils::FormatFixed(c.value, c.decimals), c.expected) << c.value << " F" << c.decimals;
    }
}

struct ClampCase {
    int value, min, max, expected;
};

// The order of the two tests matters only when min > max. With 5, 10, 1 the upper test returns 1
// at once, where testing the lower bound first would return 10.
TEST(Mathi, ClampTestsTheUpperBoundFirst) {
    const ClampCase cases[] = {
        {5, 10, 1, 1},  // min > max: the upper bound wins
        {0, 10, 1, 10}, // below both: the lower bound
        {0, 1, 3, 1},   {4, 1, 3, 3}, {2, 1, 3, 2},
        {1, 1, 3, 1},   {3, 1, 3, 3}, {std::numeric_limits<int>::min(), -5, 5, -5},
    };
    for (const ClampCase& c : cases) {
        EXPECT_EQ(Mathi::Clamp(c.value, c.min, c.max), c.expected) << c.value << " " << c.min << " " << c.max;
    }
}

TEST(RandomRangeFloat, DrawsWithinBothEnds) {
    engine::Random::Seed(11);
    const RandomRangeFloat range{2.f, 3.5f};
    // Both trackers start on the wrong side of the range, so the first draw replaces them.
    float low = 10.f;
    float high = -10.f;
    for (int i = 0; i < 2000; ++i) {
        const float v = range.Value();
        ASSERT_GE(v, 2.f);
        ASSERT_LE(v, 3.5f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Spread over the range, not stuck at one end.
    EXPECT_LT(low, 2.1f);
    EXPECT_GT(high, 3.4f);
    // A range of zero width must return its end exactly, without rounding drift.
    EXPECT_EQ((RandomRangeFloat{4.f, 4.f}).Value(), 4.f);
}

TEST(Vector3Extensions, NoArgumentsGiveZeroAndDrawNothing) {
    engine::Random::Seed(3);
    // A copy of the whole generator state. Even one draw changes the state, so the comparison at
    // the end catches a draw whose result was thrown away.
    const std::mt19937 before = engine::Random::generator();
    EXPECT_EQ(Drovak::Vector3Extensions::Rnd(), engine::Vec3(0.f));
    EXPECT_EQ(Drovak::Vector3Extensions::Rnd(engine::Vec3(1.f, 2.f, 3.f)), engine::Vec3(1.f, 2.f, 3.f));
    EXPECT_TRUE(engine::Random::generator() == before);
}

TEST(Vector3Extensions, DrawsOnlyTheGivenAxesInOrderXYZ) {
    engine::Random::Seed(5);
    const engine::Vec3 offset = Drovak::Vector3Extensions::Rnd(4.f, std::nullopt, 0.15f);
    // Seeding again replays the same sequence. x takes the first number and z the second; if the
    // skipped y axis used up a draw, z would no longer match.
    engine::Random::Seed(5);
    const float x = engine::Random::Range(-4.f, 4.f);
    const float z = engine::Random::Range(-0.15f, 0.15f);
    EXPECT_EQ(offset, engine::Vec3(x, 0.f, z));

    engine::Random::Seed(5);
    const engine::Vec3 moved =
        Drovak::Vector3Extensions::Rnd(engine::Vec3(10.f, 1.f, -2.f), 4.f, std::nullopt, 0.15f);
    EXPECT_EQ(moved, engine::Vec3(10.f + x, 1.f, -2.f + z));
}

TEST(Vector3Extensions, EachDrawStaysWithinItsSpread) {
    engine::Random::Seed(9);
    for (int i = 0; i < 500; ++i) {
        // The three spreads differ, so mixing up the axes would push a value past the narrower
        // limit.
        const engine::Vec3 v = Drovak::Vector3Extensions::Rnd(0.15f, 1.f, 4.f);
        ASSERT_LE(std::fabs(v.x), 0.15f);
        ASSERT_LE(std::fabs(v.y), 1.f);
        ASSERT_LE(std::fabs(v.z), 4.f);
    }
}

TEST(TransformExtentions, DirectionToIgnoreYIsFlatAndUnitOrZero) {
    engine::Scene scene;
    engine::Transform& t = scene.CreateObject("t").transform();
    t.SetPosition({1.f, 2.f, 1.f});
    // The offset is (3, 48, 4). Without its height it is (3, 0, 4) with length 5, which gives 0.6
    // and 0.8.
    const engine::Vec3 d = TransformExtentions::DirectionToIgnoreY(t, {4.f, 50.f, 5.f});
    EXPECT_NEAR(d.x, 0.6f, 1e-6f);
    EXPECT_EQ(d.y, 0.f);
    EXPECT_NEAR(d.z, 0.8f, 1e-6f);
    EXPECT_EQ(TransformExtentions::DirectionToIgnoreY(t, {1.f, 9.f, 1.f}), engine::Vec3(0.f));
    // A flat distance of about 5e-6 is not zero but counts as none, so no direction is made from
    // rounding noise.
    EXPECT_EQ(TransformExtentions::DirectionToIgnoreY(t, {1.f + 5e-6f, -3.f, 1.f}), engine::Vec3(0.f));
}

// Owns delayed actions for the tests below.
class Host : public engine::Component {};

class DelayedActionTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 30.f;
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            scene.Frame(kFrame);
        }
    }
    // The scene must be declared before the host, because members are initialised in declaration
    // order and the host is created from the scene.
    engine::Scene scene;
    Host& host = scene.CreateObject("host").AddComponent<Host>();
    int calls = 0;
};

TEST_F(DelayedActionTest, RunsOnceAfterTheDelay) {
    scene.Frame(kFrame);
    host.StartRoutine(Utils::DelayedAction(1.f, [this] { ++calls; }));
    Run(29); // 0.97 s
    EXPECT_EQ(calls, 0);
    // 31 frames make 1.03 s. The extra frame is there because a sum of 1/30 steps may fall just
    // short of 1 at frame 30.
    Run(2);
    EXPECT_EQ(calls, 1);
    Run(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayedActionTest, WaitsOnScaledGameTime) {
    scene.time().timeScale = 0.5f;
    host.StartRoutine(Utils::DelayedAction(1.f, [this] { ++calls; }));
    Run(45); // 1.5 s real, 0.75 s game
    EXPECT_EQ(calls, 0);
    // 65 frames in all are 2.17 s real and 1.08 s of game time.
    Run(20);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayedActionTest, NeverRunsWhenItsComponentIsDisabledFirst) {
    host.StartRoutine(Utils::DelayedAction(0.5f, [this] { ++calls; }));
    Run(5);
    // Only 0.17 s of the 0.5 s have passed here. Disabling drops the routine for good, so enabling
    // the host again neither resumes nor restarts it.
    host.SetEnabled(false);
    Run(30);
    host.SetEnabled(true);
    Run(30);
    EXPECT_EQ(calls, 0);
}

TEST_F(DelayedActionTest, NeverRunsWhenItsComponentIsDestroyedFirst) {
    host.StartRoutine(Utils::DelayedAction(0.5f, [this] { ++calls; }));
    Run(5);
    scene.Destroy(host);
    Run(30);
    EXPECT_EQ(calls, 0);
}

TEST_F(DelayedActionTest, SeveralWaitIndependently) {
    std::string order;
    // The longer wait starts first, so the expected order can only come from the delays and not
    // from the order of starting.
    host.StartRoutine(Utils::DelayedAction(1.f, [&] { order += "long;"; }));
    host.StartRoutine(Utils::DelayedAction(0.2f, [&] { order += "short;"; }));
    Run(40);
    EXPECT_EQ(order, "short;long;");
}

} // namespace
