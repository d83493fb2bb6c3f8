// The finger guide and the placeholder ads as `slotfront screenshot` draws them, judged by
// pixel statistics of regions (not goldens): the dim darkens the screen but the button the
// step points at, the hand stands beside that button's price, the placeholder ad covers the
// game with its badge and close button until it is closed, and the banner strip runs along
// the bottom edge.
#include "support/Png.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Rgb {
    int r, g, b;
};

struct Picture : support::Png {
    // Rows from the top, as the file stores them.
    Rgb At(int x, int y) const {
        const unsigned char* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Mean brightness (0..255) of a rectangle.
    double Brightness(int x0, int y0, int x1, int y1) const {
        double sum = 0;
        long n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                const Rgb c = At(x, y);
                sum += (c.r + c.g + c.b) / 3.0;
            }
        return n ? sum / double(n) : 0.0;
    }
    // Share of a rectangle's pixels that pass `test`.
    template <class F> double Share(int x0, int y0, int x1, int y1, F&& test) const {
        long hit = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n)
                hit += test(At(x, y)) ? 1 : 0;
        return n ? double(hit) / double(n) : 0.0;
    }
};

bool NearWhite(Rgb c) {
    return c.r > 225 && c.g > 225 && c.b > 225;
}
// The badge's yellow.
bool Yellow(Rgb c) {
    return c.r > 200 && c.g > 160 && c.b < 110;
}

class GuideAndAdScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() /
                ("slotfront-guide-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // `slotfront ARGS`, its standard error kept.
    int Slotfront(const std::string& args, const std::string& input = "") {
        const fs::path err = m_dir / "err.txt";
        std::string cmd =
            "'" + std::string(SLOTFRONT_BINARY) + "' " + args + " > /dev/null 2> '" + err.string() + "'";
        if (!input.empty()) {
            const fs::path in = m_dir / "in.txt";
            std::ofstream(in) << input;
            cmd += " < '" + in.string() + "'";
        }
        const int raw = std::system(cmd.c_str());
        std::ifstream e(err);
        std::ostringstream s;
        s << e.rdbuf();
        m_err = s.str();
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // One picture of the game at 540x960; `script` may be empty.
    Picture Shot(const std::string& name, const std::string& options, const std::string& script = "") {
        std::string args = "screenshot '" + (m_dir / (name + ".png")).string() + "' " + options;
        if (!script.empty()) {
            const fs::path s = m_dir / (name + ".script");
            std::ofstream(s) << script;
            args += " --script '" + s.string() + "'";
        }
        Picture p;
        EXPECT_EQ(Slotfront(args), 0) << m_err;
        EXPECT_TRUE(p.Load(m_dir / (name + ".png"))) << name;
        EXPECT_EQ(p.width, kWidth);
        EXPECT_EQ(p.height, kHeight);
        return p;
    }
    fs::path dir() const { return m_dir; }
    const std::string& err() const { return m_err; }

private:
    fs::path m_dir;
    std::string m_err;
};

TEST_F(GuideAndAdScreenshot, TheFingerPointsAtTheTankButtonOverADimmedScreen) {
    // A fresh save: the first step points at the tank button 1 s after the start and fades in
    // over 0.5 s; before that nothing of the guide shows.
    const Picture plain = Shot("plain", "--ui on --at 2");
    const Picture early = Shot("early", "--tutorial --at 0.5");
    const Picture guided = Shot("guided", "--tutorial --at 2");
    if (HasFailure())
        return;
    // The battlefield above the buttons: dimmed to about half by the guide, untouched before.
    const double field = plain.Brightness(40, 200, 500, 650);
    EXPECT_NEAR(early.Brightness(40, 200, 500, 650) / field, 1.0, 0.02);
    const double dimmed = guided.Brightness(40, 200, 500, 650) / field;
    EXPECT_GT(dimmed, 0.3);
    EXPECT_LT(dimmed, 0.6);
    // The tank button (its centre at 87, 878 from the top at this size) is left out of the
    // dim, and the hand stands above and left of the centre, beside the price: the price
    // reads as on the plain screen.
    // (The tap ring, a translucent white, pulses over it: only the price's own white counts.)
    const double price = plain.Share(60, 885, 150, 925, NearWhite);
    ASSERT_GT(price, 0.1) << "no price where it should be";
    EXPECT_NEAR(guided.Share(60, 885, 150, 925, NearWhite), price, 0.25 * price)
        << "the price is dimmed or covered";
    const double hand = guided.Share(5, 790, 90, 870, NearWhite);
    EXPECT_GT(hand, 0.3);
    EXPECT_LT(plain.Share(5, 790, 90, 870, NearWhite), 0.2);
    // The step hides the fight and drone buttons: where they were, only the dimmed field.
    EXPECT_LT(guided.Brightness(200, 780, 520, 940), 0.6 * plain.Brightness(200, 780, 520, 940));
}

TEST_F(GuideAndAdScreenshot, TheRewardedPlaceholderCoversTheGameUntilClosedAndTheBannerRunsAlongTheBottom) {
    // A progress record at level 6 with no unit: the fight is lost at once, and claiming the
    // loss from level 6 on shows a rewarded ad.
    std::string slots;
    for (int i = 0; i < 24; ++i)
        slots +=
            std::string(i ? "," : "") + "{\"IsActive\":" + (i < 9 ? "true" : "false") + ",\"unitID\":\"\"}";
    const std::string record = "{\"IsPremium\":false,\"MaxUnLockedDroneLevel\":1,\"MaxUnLockedTankLevel\":1,"
                               "\"Slots\":[" +
                               slots +
                               "],\"TotalDrone\":0,\"TotalLevelsPlayed\":0,\"TotalTank\":0,\"coin\":250.0,"
                               "\"level\":6}";
    auto freshSave = [&](const std::string& name) {
        const fs::path d = dir() / name;
        fs::create_directories(d / "bin");
        EXPECT_EQ(Slotfront("save write '" + (d / "bin" / "400.dat").string() + "'", record), 0) << err();
        return "--data-dir '" + d.string() + "' ";
    };
    const std::string toTheAd = "wait 2\nfight\nwait 2\nclaim\nwait 1.5\n";
    const Picture ad = Shot("ad", freshSave("a") + "--ads ok", toTheAd);
    const Picture closed = Shot("closed", freshSave("b") + "--ads ok", toTheAd + "ad close\nwait 0.5\n");
    const Picture banner = Shot("banner", "--ads ok --at 3");
    const Picture noBanner = Shot("nobanner", "--ads offline --at 3");
    if (HasFailure())
        return;
    // The card: mostly the placeholder's white frame in the middle, the yellow "TEST AD"
    // badge at its top; once closed, the game's screen is back.
    EXPECT_GT(ad.Share(80, 560, 460, 620, NearWhite), 0.6);
    EXPECT_GT(ad.Share(150, 210, 390, 280, Yellow), 0.3);
    EXPECT_LT(closed.Share(150, 210, 390, 280, Yellow), 0.05);
    EXPECT_LT(closed.Share(80, 560, 460, 620, NearWhite), 0.2);
    // The countdown's red text sits between the note and the close button.
    EXPECT_GT(ad.Share(120, 545, 420, 590, [](Rgb c) { return c.r > 180 && c.g < 110 && c.b < 110; }), 0.05);
    // The banner: a dark strip of the bottom 60 pixels with yellow lettering, the buy buttons
    // above it; offline no banner loads and its room stays free: the field shows there.
    EXPECT_LT(banner.Brightness(0, 905, kWidth, 958), 50.0);
    EXPECT_GT(banner.Share(180, 905, 360, 958, Yellow), 0.02);
    EXPECT_GT(noBanner.Brightness(0, 905, kWidth, 958), 80.0);
    EXPECT_LT(noBanner.Share(180, 905, 360, 958, Yellow), 0.005);
}

TEST_F(GuideAndAdScreenshot, TheIconRefusesTheGuideAndTheAdsAndABadModeIsNamed) {
    EXPECT_EQ(Slotfront("screenshot --icon '" + (dir() / "i.png").string() + "' --tutorial"), 2);
    EXPECT_NE(err().find("--icon goes alone"), std::string::npos) << err();
    EXPECT_EQ(Slotfront("screenshot '" + (dir() / "x.png").string() + "' --ads sometimes"), 2);
    EXPECT_NE(err().find("--ads takes"), std::string::npos) << err();
}

} // namespace
