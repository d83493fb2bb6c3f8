// The window started as a player's desktop starts it: no sound driver named (SDL tries its
// own list) and no XDG_RUNTIME_DIR in the session. Whatever the machine has or lacks (CI has
// no sound card, so ALSA finds nothing to open), standard error holds the game's own lines
// only; the libraries' complaints belong to the development log. Runs on an Xvfb of its own:
// on ./test's shared server the window tests find their game by its title, and this game's
// window has the same one.
#include "XServer.h"
#include "support/Files.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

TEST(WindowedGame, StartUpWritesOnlyTheGamesOwnLines) {
    XServer x{/*alone=*/true};
    ASSERT_FALSE(x.display().empty()) << "no X server (Xvfb) could be started";
    char tmpl[] = "/tmp/slotfront-quiet-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    const fs::path errFile = dir / "err";
    const std::string cmd =
        "env -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY DISPLAY=" + x.display() +
        " SDL_VIDEODRIVER=x11 LSAN_OPTIONS=print_suppressions=0:suppressions=" SLOTFRONT_FIXTURES
        "/lsan-x11.supp '" SLOTFRONT_BINARY "' --data-dir '" +
        (dir / "saves").string() + "' --frames 3 2> '" + errFile.string() + "' > /dev/null";
    const int raw = std::system(cmd.c_str());
    const std::string err = support::Slurp(errFile);
    ASSERT_TRUE(WIFEXITED(raw)) << err;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << err;
    EXPECT_NE(err.find("slotfront: playing in a 540x960 window (x11"), std::string::npos) << err;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.starts_with("slotfront: ")) << "a line not of the game's own: " << line;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
