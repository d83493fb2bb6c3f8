// The tutorial in the real window (Xvfb, SDL's x11 driver, the window's default ads): a fresh
// save starts it, the mouse presses the tank button the finger points at, and after a restart
// the game resumes at the merge step, where the tank button is hidden and a click on it buys
// nothing.
#include "WindowGame.h"
#include "XServer.h"
#include "support/Files.h"
#include "support/Shell.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using support::Output;
using support::Slurp;

class WindowTutorial : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_x.display().empty()) << "no X server (Xvfb) could be started";
        char tmpl[] = "/tmp/slotfront-window-tutorial-XXXXXX";
        m_dir = ::mkdtemp(tmpl);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // One run of the window game: opened, `play` with the window's id, closed the way a
    // window manager closes it; the exit status.
    template <class Play> int Run(Play&& play) {
        WindowGame game(m_x.display(), m_dir);
        m_xdo = game.Xdo();
        EXPECT_NE(game.window(), 0u) << game.err();
        if (game.window())
            play(std::to_string(game.window()));
        const int status = game.Close();
        m_err = game.err();
        return status;
    }
    // A click at window pixels (origin top-left).
    void Click(const std::string& window, int x, int y) const {
        const std::string cmd = m_xdo + "mousemove --window " + window + " " + std::to_string(x) + " " +
                                std::to_string(y) + " sleep 0.3 click 1 sleep 0.5";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    int StoredStep() const {
        const Json prefs = Json::parse(Slurp(m_dir / "prefs.json"), nullptr, false);
        return prefs.is_object() ? prefs["ints"].value("TutorialIndex", -1) : -1;
    }
    int TotalTank() const {
        const Json record = Json::parse(Output("'" + std::string(SLOTFRONT_BINARY) + "' save show '" +
                                               (m_dir / "bin" / "400.dat").string() + "'"),
                                        nullptr, false);
        return record.is_object() ? record.value("TotalTank", -1) : -1;
    }
    const std::string& err() const { return m_err; }

private:
    XServer m_x{/*alone=*/true};
    fs::path m_dir;
    std::string m_xdo;
    std::string m_err;
};

// The tank button's centre at 540x960: the button row stands above the banner's 60 pixels
// from the first frame, so the button spans 755-880 from the top before and after the banner
// loads.
constexpr int kTankX = 87, kTankY = 818;

TEST_F(WindowTutorial, AFreshSaveStartsItAndTheStepReachedSurvivesARestart) {
    ASSERT_EQ(Run([&](const std::string& w) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
                  Click(w, kTankX, kTankY);
              }),
              0)
        << err();
    EXPECT_EQ(StoredStep(), 1) << "the buy step is done";
    EXPECT_EQ(TotalTank(), 2) << "the click bought the tank the finger pointed at";

    // The next run resumes at the merge step: the tank button is hidden, the click buys nothing.
    ASSERT_EQ(Run([&](const std::string& w) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
                  Click(w, kTankX, kTankY);
              }),
              0)
        << err();
    EXPECT_EQ(StoredStep(), 1);
    EXPECT_EQ(TotalTank(), 2);
}

} // namespace
