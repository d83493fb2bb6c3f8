// The game session: what it owns for a run, its frame, the hooks that look at each frame and
// the exit save, on a headless run of the shipped designer data.
#include "app/GameSession.h"

#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/save/GameData.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes down every frame it is shown: which hook, the scene's frame count and game time.
struct Seen {
    int hook;
    long frame;
    float time;
};

// Keeps references to the caller's list and failure flag, not copies. Several recorders can
// therefore write into one list, which shows their order, and a test can make a hook fail after it
// was attached by changing its own variable.
class RecordingHook final : public AfterFrameHook {
public:
    RecordingHook(int id, std::vector<Seen>& seen, const bool& fail) : m_id(id), m_seen(seen), m_fail(fail) {}
    void AfterFrame(GameWorld& world, int, double) override {
        m_seen.push_back({m_id, world.scene->time().frameCount(), world.scene->time().time()});
    }
    bool failed() const override { return m_fail; }

private:
    int m_id;
    std::vector<Seen>& m_seen;
    const bool& m_fail;
};

// Names no saves folder, so the session makes a temporary one and removes it at its end; a test
// that wants to keep the folder sets savesDir itself. The fixed seed makes the runs repeatable.
GameSessionOptions Headless() {
    GameSessionOptions options;
    options.tempPrefix = "slotfront-session-test";
    options.seed = 3;
    return options;
}

// The id is copied into the factory, while the list and the flag stay references to the test's
// variables. It leaves the error text alone because this hook can always start.
AfterFrameHookFactory Recording(int id, std::vector<Seen>& seen, const bool& fail) {
    return [id, &seen, &fail](std::string&) { return std::make_unique<RecordingHook>(id, seen, fail); };
}

TEST(GameSession, EachFrameRunsTheSceneOnceThenEveryHookInTheOrderAdded) {
    // The progress is a static shared by all tests in the process, so each test drops what an
    // earlier one left before starting its session.
    Velmo::Data::GameData::current.reset();
    std::unique_ptr<GameSession> session = GameSession::Start(Headless());
    ASSERT_TRUE(session);
    std::vector<Seen> seen;
    const bool fine = false;
    std::string error;
    ASSERT_TRUE(session->AddAfterFrameHook(Recording(1, seen, fine), error));
    ASSERT_TRUE(session->AddAfterFrameHook(Recording(2, seen, fine), error));
    constexpr float kDt = 1.f / 30.f;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(session->Frame(kDt), GameSession::FrameResult::Ran);
    EXPECT_EQ(session->frames(), 3);
    ASSERT_EQ(seen.size(), 6u);
    // Two hooks over three frames give six entries, in pairs. Entry 3, for example, has 3 / 2 + 1
    // = 2 as its frame and 3 % 2 + 1 = 2 as its hook, at a game time of 2/30 s.
    for (size_t i = 0; i < seen.size(); ++i) {
        const long frame = long(i / 2) + 1;
        EXPECT_EQ(seen[i].hook, int(i % 2) + 1) << "entry " << i;
        EXPECT_EQ(seen[i].frame, frame) << "entry " << i;
        EXPECT_NEAR(seen[i].time, float(frame) * kDt, 1e-4f) << "entry " << i;
    }
}

TEST(GameSession, AHookThatCannotStartOrThatFailedIsTheRunsFailure) {
    Velmo::Data::GameData::current.reset();
    std::unique_ptr<GameSession> session = GameSession::Start(Headless());
    ASSERT_TRUE(session);
    std::string error;
    const AfterFrameHookFactory refused = [](std::string& why) -> std::unique_ptr<AfterFrameHook> {
        why = "trace.jsonl: Permission denied";
        return nullptr;
    };
    EXPECT_FALSE(session->AddAfterFrameHook(refused, error));
    EXPECT_EQ(error, "trace.jsonl: Permission denied");
    EXPECT_FALSE(session->HookFailed()) << "a refused hook is not attached";

    std::vector<Seen> seen;
    const bool fine = false;
    bool broken = false;
    ASSERT_TRUE(session->AddAfterFrameHook(Recording(1, seen, fine), error));
    ASSERT_TRUE(session->AddAfterFrameHook(Recording(2, seen, broken), error));
    session->Frame(1.f / 30.f);
    EXPECT_FALSE(session->HookFailed());
    // No frame runs between this change and the check, so the session has to ask its hooks at the
    // time of the call. One failed hook out of two is enough.
    broken = true;
    EXPECT_TRUE(session->HookFailed());
}

TEST(GameSession, TheExitSaveWritesTheProgressAndTheTemporarySavesGoWithTheSession) {
    Velmo::Data::GameData::current.reset();
    std::unique_ptr<GameSession> session = GameSession::Start(Headless());
    ASSERT_TRUE(session);
    // Copied while the session is alive, because the folder is looked for again after the session
    // has gone.
    const fs::path saves = engine::Paths::persistentDataPath();
    ASSERT_TRUE(fs::is_directory(saves));
    session->Frame(1.f / 30.f); // the first level set-up
    session->SaveAndClose(true);
    EXPECT_TRUE(fs::is_regular_file(saves / "bin" / "400.dat"));
    // Closing has written the save but left the folder in place; it is the session's destruction
    // that removes it.
    session.reset();
    EXPECT_FALSE(fs::exists(saves));
}

TEST(GameSession, AGivenSavesFolderStaysAndBadDesignerDataStopsTheStartWithOneLine) {
    Velmo::Data::GameData::current.reset();
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path root =
        fs::temp_directory_path() / ("slotfront-session-test-" + std::to_string(::getpid()));
    fs::create_directories(root / "data");
    GameSessionOptions options = Headless();
    options.savesDir = root / "saves";
    options.scene.dataDir = root / "data"; // holds no designer file
    char* text = nullptr;
    size_t size = 0;
    std::FILE* err = ::open_memstream(&text, &size);
    ASSERT_TRUE(err);
    EXPECT_FALSE(GameSession::Start(options, err));
    // The memory stream's text and size are settled only once it is flushed or closed, so they are
    // read after this. The buffer then belongs to the test, which frees it.
    std::fclose(err);
    const std::string said(text, size);
    std::free(text);
    EXPECT_EQ(said.rfind("slotfront: ", 0), 0u) << said;
    EXPECT_NE(said.find((root / "data").string()), std::string::npos) << said;
    // The first line break must also be the last character, which means exactly one complete line.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    // The given folder is already in use as the save path even though the start failed.
    EXPECT_EQ(engine::Paths::persistentDataPath(), root / "saves");
    std::error_code ec;
    fs::remove_all(root, ec);
}

} // namespace
