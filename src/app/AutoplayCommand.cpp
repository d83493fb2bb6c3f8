/*
 * Plays the game headless with a bot and writes a JSON line for each decided level, then a
 * summary, to `out`; messages go to `progress`. The command function checks the options and hands
 * them to RunAutoplay, which sets the data directory and the seed before it builds the scene. Each
 * level keeps a fixed order: arrange the units, fight frame by frame, wait for the channels to
 * announce the result, answer the panel. The bot merges through scripted touches but buys straight
 * from the economy.
 */
#include "app/AutoplayCommand.h"

#include "app/GameScene.h"
#include "app/Options.h"
#include "army/EnemyBase.h"
#include "army/EnemyController.h"
#include "army/PlayerBase.h"
#include "army/Slot.h"
#include "army/UnitIdentitySO.h"
#include "combat/Unit.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "foundation/GameChannels.h"
#include "game/EconomyManager.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"

#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

using Velmo::Data::GameData;

constexpr float kFrame = 1.f / 30.f;
// Claims pay at once up to this level; beyond it they wait for a rewarded ad, which no ad
// network answers headless, so the bot declines instead.
constexpr int kFreeClaimLevel = 5;
// Moves per arrangement, a guard against a bot that keeps finding "something to do".
constexpr int kMaxMovesPerLevel = 64;
// Moved frames of a drag: enough for the finger to pass the slots in between.
constexpr int kDragSteps = 8;
// The result panel opens 1 s after the announcement; the bot answers once it would show.
constexpr float kPanelDelay = 1.f;

// Filled in by the win and lose channels. `announced` is needed because `won` is false both before
// any result and after a loss.
struct Outcome {
    bool announced = false;
    bool won = false;
    void Win() {
        announced = true;
        won = true;
    }
    void Lose() {
        announced = true;
        won = false;
    }
};

// A temporary data directory that goes away with the run.
class TempDir {
public:
    // mkdtemp writes the final name into its argument, hence the local array instead of a literal.
    // On failure the path stays empty, which the caller checks.
    TempDir() {
        char tmpl[] = "/tmp/slotfront-autoplay-XXXXXX";
        if (const char* made = ::mkdtemp(tmpl))
            m_path = made;
    }
    ~TempDir() {
        // With an error code, a failed removal is dropped instead of thrown out of the destructor.
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

class Bot {
public:
    explicit Bot(GameWorld& world) : m_world(world), m_scene(*world.scene) {
        auto& input = engine::InputSystem::For(m_scene);
        // A scripted backend already in place is kept; otherwise one is installed. The input
        // system owns it, and m_input only borrows it.
        if (!input.scripted())
            input.SetBackend(std::make_unique<engine::ScriptedInput>());
        m_input = input.scripted();
    }

    void Frame() { m_scene.Frame(kFrame); }
    void Run(float seconds) {
        // The small slack absorbs float rounding: 1 s is 30 frames of 1/30 s, and a sum that ends
        // a hair under 1 would otherwise run a 31st.
        for (float t = 0.f; t < seconds - 1e-4f; t += kFrame)
            Frame();
    }

    // Merges, then buys, until neither is possible.
    void Arrange() {
        // A purchase is tried only when no merge went through, so a unit just bought can pair up
        // on the next pass. A pass in which both fail ends the arrangement.
        for (int moves = 0; moves < kMaxMovesPerLevel; ++moves)
            if (!MergeOnePair() && !BuyOne())
                return;
    }

    PlayerBase& player() const { return *m_world.army.playerBase; }
    EnemyBase* enemy() const { return m_world.army.enemyController->currentBase.get(); }

private:
    // Drags one unit of the first mergeable pair (same entry, a next level exists) onto the
    // other.
    bool MergeOnePair() {
        const auto& slots = player().Slots;
        for (size_t a = 0; a < slots.size(); ++a) {
            const Unit* ua = slots[a]->Unit();
            if (!ua || !ua->Identity || !ua->Identity->NextUnitPf)
                continue;
            // Starting after `a` looks at each pair once. With equal units in slots 0 and 2, the
            // one in 2 is dragged onto 0.
            for (size_t b = a + 1; b < slots.size(); ++b) {
                const Unit* ub = slots[b]->Unit();
                // The source slot must end up empty for the merge to count; a unit still standing
                // there means that the drag changed nothing, and reporting a move would repeat it.
                if (ub && ub->Identity && ub->Identity->id == ua->Identity->id)
                    return Drag(*slots[b], *slots[a]) && slots[b]->IsEmpty();
            }
        }
        return false;
    }

    bool HasFreeSlot() const {
        for (const Slot* s : player().Slots)
            if (s->IsActive && s->IsEmpty())
                return true;
        return false;
    }

    // The cheaper kind first; a tank when the prices are equal.
    bool BuyOne() {
        EconomyManager* economy = EconomyManager::Instance();
        if (!economy || !HasFreeSlot())
            return false;
        const bool droneFirst = economy->CurrentDronePrice() < economy->CurrentTankPrice();
        // The second kind gets its turn only if the first can't be bought. At 10 for a drone and
        // 12 for a tank, the drone is tried first.
        for (bool drone : {droneFirst, !droneFirst}) {
            if (drone ? economy->CanBuyDrone() : economy->CanBuyTank()) {
                const bool bought = drone ? economy->AddDrone() : economy->AddTank();
                Frame();
                return bought;
            }
        }
        return false;
    }

    // One finger from one slot to the other, as a player drags (and as `play`'s drag does):
    // down, moved along the line over several frames, up.
    bool Drag(const Slot& from, const Slot& to) {
        const engine::Camera* cam = engine::Camera::main(m_scene);
        if (!cam || !m_input)
            return false;
        const engine::Vec2 a(cam->WorldToScreenPoint(from.transform().position()));
        const engine::Vec2 b(cam->WorldToScreenPoint(to.transform().position()));
        // The whole gesture is queued before the scene runs: one frame down, eight moved, one up.
        // Step 4 is the midpoint and step 8 lies on the target, so the finger is over the slot
        // before it lifts.
        m_input->TouchBegan(0, a).NextFrame();
        for (int k = 1; k <= kDragSteps; ++k)
            m_input->TouchMoved(0, glm::mix(a, b, float(k) / kDragSteps)).NextFrame();
        m_input->TouchEnded(0).NextFrame();
        while (m_input->pendingFrames() > 0)
            Frame();
        Frame(); // the dropped unit's move reaches its body
        return true;
    }

    GameWorld& m_world;
    engine::Scene& m_scene;
    engine::ScriptedInput* m_input = nullptr;
};

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

} // namespace

// Returns 0 when the levels asked for were played, won or lost; 1 when the set-up fails or a fight
// stays undecided; 2 for a negative count.
int RunAutoplay(const AutoplayOptions& options, std::FILE* out, std::FILE* progress) {
    if (options.levels < 0) {
        std::fprintf(progress, "slotfront: autoplay: --levels must be 0 or more\n");
        return 2;
    }
    engine::Log::SetEnabled(false);
    // Declared ahead of the scene so that the directory outlives it: the saves at the end of the
    // run still need it.
    std::optional<TempDir> temp;
    if (options.dataDir) {
        engine::Paths::SetPersistentDataPath(*options.dataDir);
    } else {
        temp.emplace();
        if (temp->path().empty()) {
            std::fprintf(progress, "slotfront: autoplay: no temporary directory for the run\n");
            return 1;
        }
        engine::Paths::SetPersistentDataPath(temp->path());
    }
    // Seeded before the scene is built, so that random draws during the set-up follow the seed
    // too.
    engine::Random::Seed(options.seed);

    GameSceneOptions sceneOptions;
    sceneOptions.headless = true;
    GameSceneResult built = BuildGameScene(sceneOptions);
    if (!built.world) {
        std::fprintf(progress, "slotfront: %s\n", built.error.c_str());
        return 1;
    }
    GameWorld& world = *built.world;
    Bot bot(world);
    Outcome outcome;
    // The channels hold the address of `outcome`, so it must stay in place until it is
    // unsubscribed below.
    world.channels.OnWinStateChannel.Subscribe(&outcome, &Outcome::Win);
    world.channels.OnLoseStateChannel.Subscribe(&outcome, &Outcome::Lose);
    bot.Frame(); // the first level set-up

    int status = 0;
    int wins = 0;
    double gameSeconds = 0.0;
    int played = 0;
    for (; played < options.levels; ++played) {
        GameManager& game = *GameManager::Instance();
        bot.Arrange();
        GameData& record = *GameData::current;
        // Copied before the fight, while `record` stays live: the report pairs the level fought
        // with the coins held after the reward.
        const int level = record.level;
        const size_t playerUnits = bot.player().UnitList.size();
        const size_t enemyUnits = bot.enemy() ? bot.enemy()->UnitList.size() : 0;

        // Reset before the fight starts, or the last level's announcement would end the wait below
        // at once.
        outcome = {};
        // The limit counts scene time, not wall-clock time, so the machine's speed doesn't decide
        // it.
        const float start = world.scene->time().timeSinceLevelLoad();
        game.GameStateChange(GameState::Fight);
        while (game.GameState() == GameState::Fight &&
               world.scene->time().timeSinceLevelLoad() - start < options.fightLimitSeconds)
            bot.Frame();
        const float fought = world.scene->time().timeSinceLevelLoad() - start;
        // Still fighting here means that the limit ran out. The break skips the increment of
        // `played`, so the summary leaves this level out.
        if (game.GameState() == GameState::Fight) {
            std::fprintf(progress, "slotfront: autoplay: level %d still undecided after %.0f s of fighting\n",
                         level, double(options.fightLimitSeconds));
            status = 1;
            break;
        }
        // Counted before the panel is answered, because the next level's set-up follows. 12 at the
        // start and 3 left gives 9 killed.
        const size_t enemiesLeft = bot.enemy() ? bot.enemy()->UnitList.size() : 0;
        while (!outcome.announced)
            bot.Frame();
        bot.Run(kPanelDelay);
        if (outcome.won)
            ++wins;
        if (record.level <= kFreeClaimLevel)
            game.ClaimReward();
        else
            game.NoThanks();
        bot.Frame(); // the next level's set-up has run; rewards are paid
        gameSeconds += double(fought);

        std::fprintf(out,
                     "{\"level\":%d,\"result\":\"%s\",\"fight_seconds\":%s,\"coin\":%s,\"player_units\":%zu,"
                     "\"enemy_units\":%zu,\"enemies_killed\":%zu}\n",
                     level, outcome.won ? "Win" : "Lose", Fixed(fought, 2).c_str(),
                     Fixed(record.coin, 2).c_str(), playerUnits, enemyUnits, enemyUnits - enemiesLeft);
        // Flushed per level, so finished lines reach a reader while the run goes on.
        std::fflush(out);
        std::fprintf(progress, "autoplay: %d/%d level %d %s in %.1f s\n", played + 1, options.levels, level,
                     outcome.won ? "won" : "lost", double(fought));
    }
    const GameData& record = *GameData::current;
    std::fprintf(out,
                 "{\"summary\":{\"levels\":%d,\"wins\":%d,\"losses\":%d,\"final_level\":%d,\"coin\":%s,"
                 "\"fight_seconds\":%s}}\n",
                 played, wins, played - wins, record.level, Fixed(record.coin, 2).c_str(),
                 Fixed(gameSeconds, 2).c_str());
    std::fflush(out);
    // Must come before the world is destroyed, since the channels live in it.
    world.channels.OnWinStateChannel.Unsubscribe(&outcome, &Outcome::Win);
    world.channels.OnLoseStateChannel.Unsubscribe(&outcome, &Outcome::Lose);
    // Destroying the scene runs the destruction save point (into the run's directory).
    built.world.reset();
    // Saved after the scene is gone, so that preferences set during its destruction are included.
    engine::PreferenceStore::Default().Save();
    return status;
}

int RunAutoplayCommand(const ParsedCommandLine& cl) {
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "slotfront: autoplay: %s\n%s", message.c_str(), UsageText());
        return 2;
    };
    // One positional argument is let through; the message names the second.
    if (cl.positional.size() > 1)
        return fail("unexpected argument '" + cl.positional[1] + "'");
    AutoplayOptions options;
    bool haveLevels = false;
    // A repeated --levels overwrites the earlier value, so the last one counts.
    for (const auto& [name, value] : cl.extra) {
        if (name != "--levels")
            return fail("unknown option " + name);
        try {
            size_t used = 0;
            const long n = std::stol(value, &used);
            // "12x" fails because only 2 of its 3 characters are used. stol itself throws on "abc"
            // or on a number too big for a long, and the range is checked before narrowing to int.
            if (used != value.size() || n < 0 || n > 1000000)
                throw std::out_of_range(value);
            options.levels = int(n);
        } catch (const std::exception&) {
            return fail("--levels takes a whole number from 0 up, not '" + value + "'");
        }
        haveLevels = true;
    }
    if (!haveLevels)
        return fail("--levels N is required");
    // Without a seed option the run uses the fixed seed 0.
    options.seed = cl.common.seed.value_or(0);
    if (cl.common.dataDir)
        options.dataDir = *cl.common.dataDir;
    return RunAutoplay(options);
}
