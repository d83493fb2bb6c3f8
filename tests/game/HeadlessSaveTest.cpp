#include "support/FlowFixture.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace flowtest;

namespace {

// Runs the scene the way the game's main loop does: frames, then pause(true), then the scene
// is destroyed.
void RunLikeTheGame(std::unique_ptr<engine::Scene>& scene, long frames,
                    std::function<void(engine::Scene&)> beforeFrame = {}) {
    engine::RunOptions run;
    run.headless = true;
    run.frames = frames;
    run.beforeFrame = std::move(beforeFrame);
    engine::Application::Run(*scene, run);
    scene.reset();
}

} // namespace

TEST_F(FlowTest, AHeadlessRunWritesTheProgressAtExitAndTheNextRunLoadsIt) {
    Build();
    RunLikeTheGame(scene, 10);
    ASSERT_TRUE(std::filesystem::exists(ProgressPath()));
    ASSERT_TRUE(ReadProgress().has_value());
    EXPECT_EQ(ReadProgress()->coin, 250.0);

    // The second run starts from the file, changes it, and its exit writes it back.
    GameData::current.reset();
    Build();
    ASSERT_TRUE(GameData::current.has_value());
    EXPECT_EQ(GameData::current->coin, 250.0);
    RunLikeTheGame(scene, 5, [](engine::Scene& s) {
        if (s.time().frameCount() == 2) {
            GameManager::Instance()->GameStateChange(GameState::Fight);
            GameManager::Instance()->EndFight(GameState::Win);
        }
    });
    EXPECT_EQ(ReadProgress()->TotalLevelsPlayed, 1);
}

TEST_F(FlowTest, AQuitSignalStillRunsBothSavePoints) {
    engine::Application::InstallSignalHandlers();
    Build();
    int framesRun = 0;
    RunLikeTheGame(scene, -1, [&](engine::Scene& s) {
        if (s.time().frameCount() == 3) {
            GameData::current->coin = 777;
            std::raise(SIGTERM);
        }
        ++framesRun;
    });
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    ASSERT_TRUE(ReadProgress().has_value());
    EXPECT_EQ(ReadProgress()->coin, 777.0);
    EXPECT_LT(framesRun, 10) << "the signal ended the run";
}

// True once `pid` has a handler for `signal` (its SigCgt mask), so that the signal asks for
// a quit instead of killing it; false after a few seconds without.
bool WaitUntilCatches(pid_t pid, int signal) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("SigCgt:", 0) == 0) {
                const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                if (mask & (1ull << (signal - 1)))
                    return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// End to end through the game binary.
class HeadlessBinaryTest : public FlowTest {
protected:
    // Runs the game; with `terminateAfterMs` >= 0 it runs without a frame budget and gets
    // `signal` that long after it started listening for it. Returns the exit status.
    int RunGame(const std::vector<std::string>& extra, int terminateAfterMs = -1, int signal = SIGTERM) {
        std::vector<std::string> args{SLOTFRONT_BINARY, "--headless", "--data-dir", dataDir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, SLOTFRONT_BINARY, nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        if (terminateAfterMs >= 0) {
            EXPECT_TRUE(WaitUntilCatches(pid, signal));
            std::this_thread::sleep_for(std::chrono::milliseconds(terminateAfterMs));
            ::kill(pid, signal);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
};

TEST_F(HeadlessBinaryTest, AFreshRunWritesTheProgressAndTheNextRunKeepsIt) {
    ASSERT_EQ(RunGame({"--frames", "30"}), 0);
    ASSERT_TRUE(ReadProgress().has_value()) << "no " << ProgressPath();
    EXPECT_EQ(ReadProgress()->coin, 250.0);
    EXPECT_EQ(ReadProgress()->level, 0);

    // A record the game did not make itself survives a run unchanged in what the run does not touch.
    GameData mine = *ReadProgress();
    mine.level = 3;
    mine.coin = 4321.5;
    mine.TotalLevelsPlayed = 8;
    ASSERT_FALSE(SaveIO::SaveData(mine, "400", ".dat"));
    ASSERT_EQ(RunGame({"--frames", "30"}), 0);
    ASSERT_TRUE(ReadProgress().has_value());
    EXPECT_EQ(ReadProgress()->level, 3);
    EXPECT_EQ(ReadProgress()->coin, 4321.5);
    EXPECT_EQ(ReadProgress()->TotalLevelsPlayed, 8);
}

TEST_F(HeadlessBinaryTest, AQuitSignalWritesTheProgressBeforeExit) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        std::filesystem::remove(ProgressPath());
        const int status = RunGame({}, 200, signal);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal instead of quitting";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
        ASSERT_TRUE(ReadProgress().has_value()) << "no " << ProgressPath();
        EXPECT_EQ(ReadProgress()->coin, 250.0);
    }
}
