// Worlds side by side: what one run keeps (generator, data folder, log switch, settings, quit
// requests, scene, preference store) belongs to the world a thread has current, and a scene's
// frames run in the world it was made in, whichever world the caller has current.
#include "engine/core/World.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using engine::World;
using engine::WorldScope;

// Draws come from whichever world the calling thread has current, so the scope around the call
// decides which generator moves on.
std::vector<int> Draws(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(engine::Random::Range(0, 1000000));
    return out;
}

// Gives the reference sequence for a seed. The draws happen in a temporary world, so the caller's
// generator doesn't advance, and the scope, declared after the world, ends before the world does.
std::vector<int> DrawsOfSeed(std::uint64_t seed, int n) {
    World alone;
    const WorldScope scope(alone);
    engine::Random::Seed(seed);
    return Draws(n);
}

TEST(World, EachWorldKeepsItsOwnRunState) {
    World a, b;
    {
        const WorldScope in(a);
        engine::Random::Seed(1);
        engine::Paths::SetPersistentDataPath("/saves/a");
        engine::Log::SetEnabled(false);
        engine::Application::settings().targetFrameRate = 24;
        engine::Application::Quit();
        // This spends the first draw of seed 1 in world a; the check at the end of the test counts
        // on exactly one draw having been taken here.
        EXPECT_EQ(engine::Random::Range(0, 1000000), DrawsOfSeed(1, 1)[0]);
    }
    {
        const WorldScope in(b);
        // Nothing has been set in b yet, so these checks expect the defaults even though a has
        // just changed each of them.
        EXPECT_EQ(engine::Paths::persistentDataPath(), engine::Paths::DefaultPersistentDataPath());
        EXPECT_TRUE(engine::Log::enabled());
        EXPECT_EQ(engine::Application::settings().targetFrameRate, -1);
        EXPECT_FALSE(engine::Application::quitRequested()) << "a quit asked for in another world";
        engine::Random::Seed(2);
        EXPECT_EQ(Draws(3), DrawsOfSeed(2, 3));
    }
    const WorldScope in(a);
    EXPECT_EQ(engine::Paths::persistentDataPath(), "/saves/a");
    EXPECT_FALSE(engine::Log::enabled());
    EXPECT_EQ(engine::Application::settings().targetFrameRate, 24);
    EXPECT_TRUE(engine::Application::quitRequested());
    // The generator went on from its own first draw, untouched by world b's.
    const std::vector<int> seeded = DrawsOfSeed(1, 3);
    // Of the three reference draws the first was already spent above, so a's next two must equal
    // the second and third.
    EXPECT_EQ(Draws(2), std::vector<int>(seeded.begin() + 1, seeded.end()));
    engine::Application::ResetQuit();
}

TEST(World, ScopesNestAndPutBackTheWorldBefore) {
    World& outside = World::Current();
    World a, b;
    {
        const WorldScope first(a);
        {
            const WorldScope second(b);
            EXPECT_EQ(&World::Current(), &b);
        }
        EXPECT_EQ(&World::Current(), &a);
    }
    EXPECT_EQ(&World::Current(), &outside);
}

// Notes what is current while a frame is updating, so the test can compare it after the frame has
// returned.
struct SeenInFrame : engine::Component {
    World* world = nullptr;
    engine::Scene* scene = nullptr;
    int draw = 0;

protected:
    void OnUpdate() override {
        world = &World::Current();
        scene = engine::Scene::current();
        draw = engine::Random::Range(0, 1000000);
    }
};

TEST(World, AScenesFrameRunsInTheWorldItWasMadeIn) {
    World home, other;
    std::unique_ptr<engine::Scene> scene;
    SeenInFrame* seen = nullptr;
    {
        const WorldScope in(home);
        engine::Random::Seed(5);
        scene = std::make_unique<engine::Scene>();
        seen = &scene->CreateObject("probe").AddComponent<SeenInFrame>();
    }
    const WorldScope in(other);
    // Both worlds get seed 5, but other spends its first draw here while home's is still unspent.
    // The frame can therefore see the same number only by drawing from home; drawing from other
    // would give that sequence's second number.
    engine::Random::Seed(5);
    const int othersFirst = engine::Random::Range(0, 1000000);
    scene->Frame(1.f / 30.f);
    EXPECT_EQ(seen->world, &home);
    EXPECT_EQ(seen->scene, scene.get());
    EXPECT_EQ(seen->draw, othersFirst) << "the frame drew from its own world's generator";
    EXPECT_EQ(&World::Current(), &other);
    EXPECT_EQ(engine::Scene::current(), nullptr) << "the other world has no scene";
    EXPECT_NE(engine::Random::Range(0, 1000000), othersFirst);
    // The scene belongs to home, so home must be current for the last check to look at the place
    // the destroyed scene occupied.
    const WorldScope back(home);
    scene.reset();
    EXPECT_EQ(engine::Scene::current(), nullptr);
}

TEST(World, AWorldSavesItsPreferencesIntoItsOwnFolderWhenItGoes) {
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("slotfront-world-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, so the values read back
    // can't be stale.
    std::filesystem::remove_all(base);
    for (const char* name : {"a", "b"}) {
        // The world is declared before its scope, so at the end of each pass the scope ends first
        // and the world is destroyed after it. No save is called here; that destruction is what
        // has to write the file.
        World world;
        const WorldScope in(world);
        engine::Paths::SetPersistentDataPath(base / name);
        std::filesystem::create_directories(base / name);
        engine::PreferenceStore::Default().SetString("who", name);
    }
    for (const char* name : {"a", "b"}) {
        // Opens each file by its path after both worlds are gone, so the values come from disk.
        // Both worlds used the same key, so a shared store would show up as a wrong name.
        engine::PreferenceStore read(base / name / engine::PreferenceStore::kFileName);
        EXPECT_EQ(read.GetString("who"), name);
    }
    std::filesystem::remove_all(base);
}

// Threads that each run a world draw what each draws alone, and a thread that sets none runs
// in one of its own. (Built under ThreadSanitizer too.)
TEST(World, ThreadsRunningWorldsSideBySideDrawWhatEachDrawsAlone) {
    constexpr int kThreads = 4, kDraws = 20000;
    std::vector<std::vector<int>> got(kThreads);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it. Each thread writes only
    // its own element of a vector sized beforehand, so the results need no lock.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &got] {
            if (t % 2 == 0) {
                World world;
                const WorldScope in(world);
                engine::Random::Seed(std::uint64_t(t));
                // Threads 0 and 2 set the log switch to opposite values while running side by
                // side.
                engine::Log::SetEnabled(t == 0);
                got[size_t(t)] = Draws(kDraws);
            } else {
                engine::Random::Seed(std::uint64_t(t));
                got[size_t(t)] = Draws(kDraws);
            }
        });
    for (std::thread& t : threads)
        t.join();
    // The expected draws are worked out only after all threads have joined, one seed at a time on
    // this thread.
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(got[size_t(t)], DrawsOfSeed(std::uint64_t(t), kDraws)) << "thread " << t;
}

} // namespace
