// The tutorial in the real window (Xvfb, SDL's x11 driver, the window's default ads): a fresh
// save starts it, the mouse presses the tank button the finger points at, and after a restart
// the game resumes at the merge step, where the tank button is hidden and a click on it buys
// nothing.
#include "WindowClose.h"
#include "XServer.h"
#include "support/Files.h"
#include "support/Shell.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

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
        const fs::path err = m_dir / "err.txt";
        std::error_code ec;
        fs::remove(err, ec);
        const std::string env =
            "DISPLAY=" + m_x.display() +
            " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" SLOTFRONT_FIXTURES
            "/lsan-x11.supp ";
        const pid_t game = fork();
        if (game == 0) {
            const std::string cmd = "exec env " + env + "'" + std::string(SLOTFRONT_BINARY) +
                                    "' --data-dir '" + m_dir.string() + "' --window 540x960 2> '" +
                                    err.string() + "'";
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        EXPECT_GT(game, 0);
        const auto start = Clock::now();
        while (Slurp(err).find("playing in a") == std::string::npos &&
               Clock::now() - start < std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const unsigned long window =
            std::stoul("0" + Output(Xdo() + "search --name '^Slotfront$' | head -1"));
        EXPECT_NE(window, 0u) << Slurp(err);
        if (window)
            play(std::to_string(window));
        EXPECT_TRUE(window && SendWindowClose(m_x.display(), window));
        int status = -1;
        const auto closing = Clock::now();
        while (waitpid(game, &status, WNOHANG) == 0) {
            if (Clock::now() - closing > std::chrono::seconds(30)) {
                kill(game, SIGKILL);
                waitpid(game, &status, 0);
                ADD_FAILURE() << "the game did not quit after the window's close";
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_err = Slurp(err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Xdo() const { return "DISPLAY=" + m_x.display() + " xdotool "; }
    // A click at window pixels (origin top-left).
    void Click(const std::string& window, int x, int y) const {
        const std::string cmd = Xdo() + "mousemove --window " + window + " " + std::to_string(x) + " " +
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
