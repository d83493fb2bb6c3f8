// A save that fails while the window plays: shown once as a toast, said once on standard
// error, and the window's close exits with status 3 instead of 0.
#include "WindowGame.h"
#include "XServer.h"
#include "support/Files.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The newest trace line that `want` accepts, waiting up to `seconds` for one.
Json WaitForTrace(const fs::path& trace, double seconds, const std::function<bool(const Json&)>& want) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        std::istringstream lines(support::Slurp(trace));
        Json found;
        for (std::string line; std::getline(lines, line);) {
            Json j = Json::parse(line, nullptr, false);
            if (!j.is_discarded() && want(j))
                found = std::move(j);
        }
        if (!found.is_null())
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < until);
    return {};
}

} // namespace

// A purchase in a data folder whose bin/ is a file: the progress cannot be written. The window
// said nothing, and closing it exited 0 as if it had saved.
TEST(WindowSaveFailure, IsToastedOnceSaidOnceAndTheCloseExitsThree) {
    XServer x(/*alone=*/true);
    ASSERT_FALSE(x.display().empty()) << "no X server (Xvfb) could be started";
    char tmpl[] = "/tmp/slotfront-window-fail-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    const fs::path data = dir / "data";
    fs::create_directories(data);
    std::ofstream(data / "bin") << "a file where the save folder goes";
    const fs::path trace = dir / "trace.jsonl";

    WindowGame game(x.display(), data, "540x960", "--trace '" + trace.string() + "'", dir / "err.txt");
    ASSERT_NE(game.window(), 0u) << "no window named Slotfront\n" << game.err();
    const Json ready = WaitForTrace(
        trace, 30, [](const Json& j) { return j["buttons"]["BuyTank"]["state"] == "pressable"; });
    ASSERT_FALSE(ready.is_null()) << "the buy button never became pressable\n" << support::Slurp(trace);
    const Json at = ready["buttons"]["BuyTank"]["at"];
    const std::string click = game.Xdo() + "mousemove --window " + std::to_string(game.window()) + " " +
                              std::to_string(at[0].get<int>()) + " " + std::to_string(at[1].get<int>()) +
                              " sleep 0.3 click 1 sleep 0.3";
    ASSERT_EQ(std::system(click.c_str()), 0);
    const Json toasted = WaitForTrace(
        trace, 20, [](const Json& j) { return j["ui"]["toast"] == "Progress not saved: Not a directory"; });
    EXPECT_FALSE(toasted.is_null()) << "no toast\n" << game.err();

    const int status = game.Close();
    const std::string err = game.err();
    EXPECT_EQ(status, 3) << err;
    const std::string line =
        "slotfront: progress not saved: " + (data / "bin" / "400.dat").string() + ": Not a directory\n";
    std::size_t count = 0;
    for (auto p = err.find(line); p != std::string::npos; p = err.find(line, p + 1))
        ++count;
    EXPECT_EQ(count, 1u) << err;
    EXPECT_EQ(err.find("progress saved"), std::string::npos) << err;
    std::error_code ec;
    fs::remove_all(dir, ec);
}
