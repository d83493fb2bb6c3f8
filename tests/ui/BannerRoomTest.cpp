// The banner's room along the bottom edge: the main screen's buttons stand where they will
// stay from the first frame, so a banner that loads a moment later moves nothing under the
// player's finger, and the strip covers none of them nor the unit list; a premium player gets
// the room back.
#include "ads/sim/SimulatedAdScreen.h"
#include "engine/net/Reachability.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/save/SaveIO.h"
#include "support/GameSceneFixture.h"
#include "tools/PlayDriver.h"
#include "ui/AdScreenUI.h"
#include "ui/ButtonProbe.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace {

using Velmo::Data::GameData;

constexpr const char* kRow[] = {"Fight", "BuyTank", "BuyDrone", "Units"};

class BannerRoom : public scenetest::GameSceneFixture {
protected:
    // The game with the ad screen drawn (as the window has it), or with no ads at all.
    void Open(std::optional<ads::sim::NetworkMode> mode) {
        GameSceneOptions options;
        if (mode)
            options.ads = AdsOptions{*mode, 3};
        options.adScreen = mode.has_value();
        BuildWith(options);
        if (world)
            Frame();
    }
    // The centres of the button row in screen pixels, and the lowest edge among them.
    std::map<std::string, engine::Vec2> Row() {
        std::map<std::string, engine::Vec2> row;
        for (const char* name : kRow) {
            const ButtonProbe probe = ProbeButton(scene(), name, nullptr);
            EXPECT_EQ(probe.state, ButtonProbe::State::Pressable) << name;
            row[name] = probe.centre;
        }
        return row;
    }
    float RowBottom() {
        float bottom = 1e9f;
        for (const char* name : kRow)
            if (const auto* node = engine::ui::EventSystem::For(scene()).NodeOf(
                    ProbeButton(scene(), name, nullptr).button->gameObject()))
                for (int c = 0; c < 4; ++c)
                    bottom = std::min(bottom, node->Corner(c).y);
        return bottom;
    }
    ads::sim::SimulatedAdScreen& screen() { return *world->ads.screen; }
};

TEST_F(BannerRoom, TheButtonsDoNotMoveWhenTheBannerLoadsAndStandAboveIt) {
    Open(std::nullopt);
    ASSERT_TRUE(world);
    const std::map<std::string, engine::Vec2> noAds = Row();
    world.reset();

    for (const auto mode : {ads::sim::NetworkMode::Ok, ads::sim::NetworkMode::Offline}) {
        SCOPED_TRACE(std::string(ads::sim::NetworkModeName(mode)));
        Open(mode);
        ASSERT_TRUE(world);
        ASSERT_FALSE(screen().bannerShowing()) << "the first frame comes before any banner";
        const std::map<std::string, engine::Vec2> before = Row();
        const float room = scene().FindObjectOfType<AdScreenUI>()->BannerRoom();
        EXPECT_EQ(room, screen().HeightOf(ads::sim::AdSize::IabBanner()));
        EXPECT_GE(RowBottom(), room - 0.5f) << "a banner would cover a button";
        for (const char* name : kRow)
            EXPECT_NEAR(before.at(name).y - noAds.at(name).y, room, 0.5f) << name << " stands above the room";

        if (mode == ads::sim::NetworkMode::Offline) {
            // The banner comes once the device is back online.
            Run(2.f);
            EXPECT_FALSE(screen().bannerShowing());
            engine::Network::SetReachable(true);
        }
        RunUntil([&] { return screen().bannerShowing(); }, 10.f);
        ASSERT_TRUE(screen().bannerShowing());
        Frame();
        const std::map<std::string, engine::Vec2> after = Row();
        for (const char* name : kRow) {
            EXPECT_EQ(after.at(name).x, before.at(name).x) << name;
            EXPECT_EQ(after.at(name).y, before.at(name).y) << name << " moved when the banner loaded";
        }
        EXPECT_GE(RowBottom(), screen().bannerHeight() - 0.5f) << "the banner covers a button";
        world.reset();
        GameData::current.reset();
    }
}

// A short landscape window brings the centred unit list down to the bottom edge: it rises
// just clear of the strip there, and stays where it stands on a tall screen.
TEST_F(BannerRoom, TheUnitListStandsClearOfTheBanner) {
    const auto panelBottom = [&](engine::PixelSize size) {
        engine::Camera::main(scene())->SetPixelSize(size);
        Frame();
        EXPECT_EQ(PlayDriver(*world).PressButton("Units"), PlayDriver::Press::Clicked);
        Frame();
        engine::GameObject* panel = scene().Find("UnitsPanel");
        const engine::ui::UiNode* node =
            panel ? engine::ui::EventSystem::For(scene()).NodeOf(*panel) : nullptr;
        EXPECT_NE(node, nullptr) << "the unit list shows";
        float bottom = 1e9f;
        for (int c = 0; node && c < 4; ++c)
            bottom = std::min(bottom, node->Corner(c).y);
        return bottom;
    };
    for (const engine::PixelSize size : {engine::PixelSize{540, 960}, engine::PixelSize{1280, 720}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Open(std::nullopt);
        ASSERT_TRUE(world);
        const float alone = panelBottom(size);
        world.reset();
        GameData::current.reset();

        Open(ads::sim::NetworkMode::Ok);
        ASSERT_TRUE(world);
        const float room = scene().FindObjectOfType<AdScreenUI>()->BannerRoom();
        ASSERT_GT(room, 0.f);
        const float bottom = panelBottom(size);
        EXPECT_GE(bottom, room - 0.5f) << "the strip would cover the list's bottom";
        // Raised no further than the room needs.
        EXPECT_NEAR(bottom, std::max(alone, room), 0.5f);
        if (size.width > size.height) {
            EXPECT_LT(alone, room) << "the short window brings the list into the strip unless raised";
        }
        world.reset();
        GameData::current.reset();
    }
}

TEST_F(BannerRoom, APremiumPlayerKeepsNoRoomForBanners) {
    GameData record;
    record.coin = 250.0;
    record.IsPremium = true;
    ASSERT_FALSE(SaveIO::SaveData(record, "400", ".dat"));
    Open(ads::sim::NetworkMode::Ok);
    ASSERT_TRUE(world);
    ASSERT_TRUE(GameData::current->IsPremium);
    EXPECT_EQ(scene().FindObjectOfType<AdScreenUI>()->BannerRoom(), 0.f);
    const std::map<std::string, engine::Vec2> premium = Row();
    Run(3.f);
    EXPECT_FALSE(screen().bannerShowing()) << "no banner for a premium player";
    world.reset();
    GameData::current.reset();

    Open(std::nullopt);
    ASSERT_TRUE(world);
    const std::map<std::string, engine::Vec2> noAds = Row();
    for (const char* name : kRow)
        EXPECT_EQ(premium.at(name).y, noAds.at(name).y) << name;
}

} // namespace
