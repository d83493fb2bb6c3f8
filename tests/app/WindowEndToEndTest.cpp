// The real window under an X server (Xvfb, SDL's x11 driver): a unit is dragged onto an
// equal one with xdotool's mouse, the window is closed the way a window manager closes it,
// and the save file shows the merge. Starts its own Xvfb unless ./test gives it one.
#include "WindowGame.h"
#include "XServer.h"
#include "app/data/DesignerData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/Files.h"
#include "support/Shell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// These must agree with the 540x960 in the game's command line and in the log check: SlotInWindow
// projects with them, and with another size the mouse would miss the slots.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

using support::Output;
using support::Slurp;

const designer::DesignerData& Shipped() {
    static const designer::DesignerData data = [] {
        auto r = designer::LoadDesignerData(designer::DefaultDataDir());
        EXPECT_TRUE(r) << r.ErrorText();
        return r ? std::move(*r) : designer::DesignerData{};
    }();
    return data;
}

// Where slot i's centre is in the window, in X's pixels (origin top-left), with the camera
// at its pose between fights.
std::pair<int, int> SlotInWindow(int i) {
    // The camera is rebuilt from the game's own designer data, so moving it or the slots there
    // needs no new pixel positions here.
    const designer::CameraSetup& c = Shipped().camera;
    engine::Scene scene;
    engine::GameObject& o = scene.CreateObject("Camera");
    o.transform().SetPosition(c.pivot + c.defaultPose.position);
    o.transform().SetRotation(engine::math::Euler(c.defaultPose.rotation));
    auto& cam = o.AddComponent<engine::Camera>();
    cam.fieldOfView = c.defaultFov;
    cam.nearClipPlane = c.nearClip;
    cam.farClipPlane = c.farClip;
    cam.SetPixelSize({kWidth, kHeight});
    const engine::Vec3 p = Shipped().base.slots.at(size_t(i)).position;
    // The slot's own height is replaced by 0, so the mouse aims at a point in the plane y = 0.
    const engine::Vec3 s = cam.WorldToScreenPoint({p.x, 0.f, p.z});
    // The camera counts y from the bottom and X counts from the top: 300 becomes 960 - 300 = 660.
    return {int(std::lround(s.x)), int(std::lround(kHeight - s.y))};
}

// One entry for each designer slot: `ids` fill the first ones in order and the rest get an empty
// unitID. The totals are fixed for two tanks, so another list of ids needs other numbers.
std::string SaveJson(const std::vector<std::string>& ids) {
    Json slots = Json::array();
    for (size_t i = 0; i < Shipped().base.slots.size(); ++i)
        slots.push_back(Json{{"IsActive", Shipped().base.slots[i].IsActive},
                             {"unitID", i < ids.size() ? ids[i] : std::string()}});
    return Json{{"IsPremium", false},
                {"MaxUnLockedDroneLevel", 1},
                {"MaxUnLockedTankLevel", 1},
                {"Slots", slots},
                {"TotalDrone", 0},
                {"TotalLevelsPlayed", 0},
                {"TotalTank", 2},
                {"coin", 100.0},
                {"level", 0}}
        .dump();
}

TEST(WindowEndToEnd, AMouseDragMergesTwoTanksAndClosingTheWindowSavesIt) {
    XServer x;
    ASSERT_FALSE(x.display().empty()) << "no X server (Xvfb) could be started";
    char tmpl[] = "/tmp/slotfront-window-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    const fs::path save = dir / "bin" / "400.dat";
    const std::string bin = SLOTFRONT_BINARY;
    {
        fs::create_directories(save.parent_path());
        std::ofstream(dir / "record.json") << SaveJson({"tank_01", "tank_01"});
        const std::string write =
            "'" + bin + "' save write '" + save.string() + "' < '" + (dir / "record.json").string() + "'";
        ASSERT_EQ(std::system(write.c_str()), 0);
    }

    WindowGame game(x.display(), dir);
    ASSERT_NE(game.err().find("playing in a 540x960 window (x11"), std::string::npos) << game.err();
    ASSERT_NE(game.window(), 0u) << "no window named Slotfront";

    // Slot 0 onto slot 1, as a hand would: press, move along the line, release.
    const auto [x0, y0] = SlotInWindow(0);
    const auto [x1, y1] = SlotInWindow(1);
    const std::string w = std::to_string(game.window());
    std::ostringstream drag;
    drag << game.Xdo() << "mousemove --window " << w << ' ' << x0 << ' ' << y0
         << " sleep 0.4 mousedown 1 sleep 0.4";
    for (int step = 1; step <= 4; ++step)
        drag << " mousemove --window " << w << ' ' << x0 + (x1 - x0) * step / 4 << ' '
             << y0 + (y1 - y0) * step / 4 << " sleep 0.15";
    drag << " sleep 0.4 mouseup 1 sleep 0.6";
    ASSERT_EQ(std::system(drag.str().c_str()), 0);
    ASSERT_EQ(game.Close(), 0) << game.err();

    const Json record =
        Json::parse(Output("'" + bin + "' save show '" + save.string() + "'"), nullptr, false);
    ASSERT_TRUE(record.is_object()) << game.err();
    const Json& slots = record["Slots"];
    EXPECT_EQ(slots[0]["unitID"], "") << record.dump();
    EXPECT_EQ(slots[1]["unitID"], "tank_02") << record.dump();
    EXPECT_EQ(record["MaxUnLockedTankLevel"], 2);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Without a display the game says so in one line and stops before touching anything: no
// save directory is made. A bad --window is a usage error. With no video driver named, SDL
// also tries Wayland, whose client library has its own say about XDG_RUNTIME_DIR; the one
// line stays one line.
TEST(WindowedGame, NoDisplayIsOneLineAndStatusOneWithNothingWritten) {
    char tmpl[] = "/tmp/slotfront-nodisplay-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    const fs::path saves = dir / "saves";
    const std::string bin = SLOTFRONT_BINARY;
    struct Case {
        std::string env;
        std::string args;
        int status;
        std::string line;
    };
    const std::string offscreen = "SDL_VIDEODRIVER=offscreen";
    const std::string anyDriver = "-u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR";
    const Case cases[] = {
        {offscreen, "", 1, "slotfront: cannot open a window ("},
        {anyDriver, "", 1, "slotfront: cannot open a window ("},
        {offscreen, "--window 800x600", 1, "slotfront: cannot open a window ("},
        {offscreen, "--window 800by600", 2,
         "slotfront: --window takes WIDTHxHEIGHT (16 to 8192 each), not '800by600'"},
        {offscreen, "--window 8x8", 2, "slotfront: --window takes WIDTHxHEIGHT (16 to 8192 each), not '8x8'"},
    };
    for (const Case& c : cases) {
        const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + c.env + " '" + bin + "' --data-dir '" +
                                saves.string() + "' " + c.args + " 2> '" + (dir / "err").string() +
                                "' > /dev/null";
        const int raw = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << c.env << c.args;
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.env << c.args;
        const std::string err = Slurp(dir / "err");
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
        if (c.status == 1) {
            EXPECT_TRUE(err.ends_with("; use --headless\n")) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
        EXPECT_FALSE(fs::exists(saves)) << c.args << ": something was written";
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
