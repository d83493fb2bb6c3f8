// Heap allocations per fight frame over a campaign whose army grows: the autoplay bot plays
// 30 levels from a fresh start, buying and merging between fights, so later fights field more
// units than any before them. The first three fights warm the pools; in fights 4 to 30 the
// tap that starts the fight and every frame of it are then counted at malloc level, one
// sample each (the bot's own looking around is not the game's work and is left out). A fight whose army is
// the largest yet must find the room for it already made. Target: zero. Any allocation makes
// the program exit with status 1; SLOTFRONT_ALLOC_TRACE=1 prints a stack for each one.
#include "app/GameScene.h"
#include "app/GameSession.h"
#include "army/EnemyBase.h"
#include "army/PlayerBase.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
#include "engine/ui/EventSystem.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "support/AllocationReport.h"
#include "support/Check.h"
#include "tools/AutoplayBot.h"
#include "tools/PlayDriver.h"
#include "ui/ButtonProbe.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

namespace {

constexpr int kLevels = 30;
constexpr int kWarmFights = 3;
constexpr int kFreeClaimLevel = 5;
constexpr int kFightFrameLimit = 30 * 600;

// The scene's first subsystem: its input stage is where every frame starts. A frame begun
// while `tally` is set is counted.
class FrameStart final : public engine::Subsystem {
public:
    void OnInputStage(engine::Scene&) override {
        if (!tally)
            return;
        tally->Begin();
        if (trace)
            bench::ObserveAllocations(bench::PrintAllocationStack);
        begun = true;
    }
    void OnFrameEnd() {
        if (!begun)
            return;
        begun = false;
        bench::ObserveAllocations(nullptr);
        tally->End();
    }

    bench::AllocationTally* tally = nullptr;
    bool trace = false;

private:
    bool begun = false;
};

// Plays one level as autoplay does, counting into `tally` the fight's work: the tap on the
// Fight button (the click starts the fight at once), then every frame until the fight ends.
bool PlayLevel(GameWorld& world, AutoplayBot& bot, FrameStart& probe, bench::AllocationTally& tally) {
    PlayDriver& driver = bot.driver();
    GameManager& game = *GameManager::Instance();
    // No save is drained here: the purchases' save waits out the fight, and a write that fell
    // in one of its frames would be counted.
    driver.CloseUnlockPopUp();
    const ButtonProbe fight = ProbeButton(*world.scene, "Fight", world.tutorial.buttons);
    if (fight.state != ButtonProbe::State::Pressable)
        return false;
    {
        const bench::ObservedAllocations traced(probe.trace ? bench::PrintAllocationStack : nullptr);
        tally.Count([&] { engine::ui::EventSystem::For(*world.scene).Tap(fight.centre); });
    }
    probe.tally = &tally;
    for (int n = 0; game.GameState() == GameState::Fight && n < kFightFrameLimit; ++n)
        driver.Frame();
    probe.tally = nullptr;
    if (game.GameState() == GameState::Fight)
        return false;
    while (!driver.ResultAnnounced())
        driver.Frame();
    driver.Wait(PlayDriver::kWinPanelDelay);
    const bool claimable = driver.ClaimReady() && driver.ButtonShowing("Claim");
    if (Velmo::Data::GameData::current->level <= kFreeClaimLevel && claimable) {
        driver.Claim();
    } else {
        for (int frame = 0; frame < 600 && !driver.NoThanksReady(); ++frame)
            driver.Frame();
        driver.NoThanks();
    }
    return true;
}

void BM_GrowingArmyFightAllocations(benchmark::State& state) {
    Velmo::Data::GameData::current.reset();
    FrameStart* probe = nullptr;
    GameSessionOptions options;
    options.tempPrefix = "slotfront-bench-campaign";
    options.seed = 1;
    options.scene.addOutputs = [&](engine::Scene& scene) { probe = &scene.AddSubsystem<FrameStart>(); };
    std::unique_ptr<GameSession> session = GameSession::Start(std::move(options));
    if (!session || !probe) {
        bench::Fail(state, "the game scene could not be built");
        return;
    }
    GameWorld& world = session->world();
    std::optional<AutoplayBot> bot(std::in_place, world);
    bot->driver().afterFrame = [probe] { probe->OnFrameEnd(); };
    bot->driver().Frame(); // the first level set-up

    bench::AllocationTally warmUp;
    bench::AllocationTally frames;
    size_t warmArmy = 0; // the largest army of the warm-up fights
    size_t largestArmy = 0;
    int fightsThatGrew = 0; // counted fights with more units than any fight before them
    bool played = true;
    for (auto _ : state) {
        for (int level = 0; level < kLevels && played; ++level) {
            const bool warm = level < kWarmFights;
            bot->Arrange();
            const size_t army =
                bot->player().UnitList.size() + (bot->enemy() ? bot->enemy()->UnitList.size() : 0);
            if (warm)
                warmArmy = std::max(warmArmy, army);
            else
                fightsThatGrew += army > largestArmy;
            largestArmy = std::max(largestArmy, army);
            probe->trace = !warm && bench::AllocationTraceWanted();
            played = PlayLevel(world, *bot, *probe, warm ? warmUp : frames);
        }
    }
    state.counters["frames"] = double(frames.samples);
    state.counters["warm_up_allocs"] = double(warmUp.allocations);
    state.counters["allocs_per_frame"] = frames.perSample();
    state.counters["frames_that_allocated"] = double(frames.samplesThatAllocated);
    state.counters["warm_army"] = double(warmArmy);
    state.counters["largest_army"] = double(largestArmy);
    state.counters["fights_that_grew"] = double(fightsThatGrew);
    bot.reset();
    session.reset();
    if (!played)
        bench::Fail(state, "a fight did not start or did not end");
    else if (fightsThatGrew == 0)
        bench::Fail(state, "the army never outgrew the earlier fights: nothing was tested");
    else if (frames.allocations != 0) {
        frames.Print("fights 4 to 30", "frames");
        bench::Fail(state, "a fight frame allocated on the heap");
    }
}
BENCHMARK(BM_GrowingArmyFightAllocations)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

SLOTFRONT_BENCHMARK_MAIN()
