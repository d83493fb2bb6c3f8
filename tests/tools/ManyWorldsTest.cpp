// Several games in one process: seeded autoplay campaigns, each in a world of its own, on
// threads side by side, print exactly the lines each prints alone.
#include "engine/core/World.h"
#include "tools/AutoplayCommand.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Campaign {
    // Stays -1 if no temporary file could be opened, so the caller's status check fails.
    int status = -1;
    std::string lines;
};

std::string Contents(std::FILE* f) {
    std::string all;
    // The stream was just written and stands at its end; rewinding is also what allows reading
    // after writing.
    std::rewind(f);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        all.append(buf, n);
    return all;
}

// One campaign in a fresh world on the calling thread.
Campaign Play(std::uint64_t seed, int levels) {
    // Declared before the scope so that it is destroyed after it.
    engine::World world;
    const engine::WorldScope in(world);
    AutoplayOptions options;
    options.levels = levels;
    options.seed = seed;
    std::FILE* out = std::tmpfile();
    std::FILE* progress = std::tmpfile();
    Campaign c;
    if (!out || !progress)
        return c;
    c.status = RunAutoplay(options, out, progress);
    c.lines = Contents(out);
    std::fclose(out);
    std::fclose(progress);
    return c;
}

TEST(ManyWorlds, CampaignsOnThreadsSideBySidePrintWhatEachPrintsAlone) {
    constexpr int kLevels = 10;
    // Seed 1 appears twice, so two identical campaigns also run at the same time.
    const std::vector<std::uint64_t> seeds = {1, 2, 1};
    std::vector<Campaign> alone;
    for (const std::uint64_t seed : seeds)
        alone.push_back(Play(seed, kLevels));
    for (const Campaign& c : alone) {
        ASSERT_EQ(c.status, 0);
        // At least 11 lines for ten levels, so empty outputs cannot count as equal.
        ASSERT_GE(std::count(c.lines.begin(), c.lines.end(), '\n'), kLevels + 1);
    }
    ASSERT_NE(alone[0].lines, alone[1].lines) << "the seeds must tell the campaigns apart";

    // Sized beforehand: each thread writes only its own element, and the vector never reallocates.
    std::vector<Campaign> together(seeds.size());
    std::vector<std::thread> threads;
    // `i` is captured by value because the loop changes it while threads run.
    for (size_t i = 0; i < seeds.size(); ++i)
        threads.emplace_back([&, i] { together[i] = Play(seeds[i], kLevels); });
    // Results may be read only after every join.
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < seeds.size(); ++i) {
        EXPECT_EQ(together[i].status, 0) << "seed " << seeds[i];
        EXPECT_EQ(together[i].lines, alone[i].lines) << "seed " << seeds[i];
    }
}

} // namespace
