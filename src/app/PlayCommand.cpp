/*
 * Runs a text script against a headless game and turns the outcome into an exit status.
 * RunPlayCommand() checks the command line, sets the data path and seed and reads the text;
 * RunPlayScript() parses it, builds the scene and hands both to a ScriptRunner, which carries out
 * one command after another. Drags, taps and keys go through scripted input, while the buy, fight
 * and result buttons call the game managers directly. Game time moves only in fixed steps, never
 * by the clock. The saves are written at the end even when a script line failed.
 */
#include "app/PlayCommand.h"

#include "app/GameScene.h"
#include "app/Options.h"
#include "app/PlayScript.h"
#include "army/EnemyBase.h"
#include "army/EnemyController.h"
#include "army/PlayerBase.h"
#include "army/Slot.h"
#include "combat/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "game/EconomyManager.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"

#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <utility>

namespace {

using Velmo::Data::GameData;

// The length of every frame a script runs. Changing it changes how many frames a `wait` takes and
// so the outcome of existing scripts.
constexpr float kFrame = 1.f / 30.f;
// Moved frames of a drag: enough for the finger to pass the slots in between.
constexpr int kDragSteps = 8;

// KnownKey() and KeyOf() both search this table, so a name accepted by the first always resolves
// in the second. Names match exactly, case included: "space" is not "Space".
constexpr std::pair<std::string_view, engine::Key> kKeys[] = {
    {"A", engine::Key::A},
    {"B", engine::Key::B},
    {"C", engine::Key::C},
    {"D", engine::Key::D},
    {"E", engine::Key::E},
    {"F", engine::Key::F},
    {"G", engine::Key::G},
    {"H", engine::Key::H},
    {"I", engine::Key::I},
    {"J", engine::Key::J},
    {"K", engine::Key::K},
    {"L", engine::Key::L},
    {"M", engine::Key::M},
    {"N", engine::Key::N},
    {"O", engine::Key::O},
    {"P", engine::Key::P},
    {"Q", engine::Key::Q},
    {"R", engine::Key::R},
    {"S", engine::Key::S},
    {"T", engine::Key::T},
    {"U", engine::Key::U},
    {"V", engine::Key::V},
    {"W", engine::Key::W},
    {"X", engine::Key::X},
    {"Y", engine::Key::Y},
    {"Z", engine::Key::Z},
    {"Alpha0", engine::Key::Alpha0},
    {"Alpha1", engine::Key::Alpha1},
    {"Alpha2", engine::Key::Alpha2},
    {"Alpha3", engine::Key::Alpha3},
    {"Alpha4", engine::Key::Alpha4},
    {"Alpha5", engine::Key::Alpha5},
    {"Alpha6", engine::Key::Alpha6},
    {"Alpha7", engine::Key::Alpha7},
    {"Alpha8", engine::Key::Alpha8},
    {"Alpha9", engine::Key::Alpha9},
    {"Space", engine::Key::Space},
    {"Escape", engine::Key::Escape},
    {"Return", engine::Key::Return},
    {"Backspace", engine::Key::Backspace},
    {"Tab", engine::Key::Tab},
    {"UpArrow", engine::Key::UpArrow},
    {"DownArrow", engine::Key::DownArrow},
    {"LeftArrow", engine::Key::LeftArrow},
    {"RightArrow", engine::Key::RightArrow},
    {"KeypadPlus", engine::Key::KeypadPlus},
    {"KeypadMinus", engine::Key::KeypadMinus},
    {"KeypadEnter", engine::Key::KeypadEnter},
};

// Given to ParseScript() as its test for key names.
bool KnownKey(std::string_view name) {
    for (const auto& [n, k] : kKeys)
        if (n == name)
            return true;
    return false;
}

// Key::Count stands for "no such key".
engine::Key KeyOf(std::string_view name) {
    for (const auto& [n, k] : kKeys)
        if (n == name)
            return k;
    return engine::Key::Count;
}

// These names appear in the output of the `state` command, so renaming one changes what its
// readers see. The switch has no default, which lets a compiler warn when a new state is not
// handled.
const char* StateName(GameState s) {
    switch (s) {
    case GameState::InitLevel:
        return "InitLevel";
    case GameState::Idle:
        return "Idle";
    case GameState::Fight:
        return "Fight";
    case GameState::Win:
        return "Win";
    case GameState::Lose:
        return "Lose";
    }
    return "Unknown";
}

// Positions to a tenth of a millimetre: stable text across platforms.
double Round(float v) {
    // 1.23456 becomes 12345.6, then 12346, then 1.2346. Widening to double first matters: 0.1f is
    // about 0.1000000015 as a double, and the rounding brings it back to a plain 0.1 in the JSON.
    return std::round(double(v) * 10000.0) / 10000.0;
}

using Json = nlohmann::ordered_json;

// Keeps the order of the list and gives [] for an empty one. Every pointer is dereferenced, so the
// list must hold no nulls. Health is written unrounded, unlike the positions.
Json UnitsJson(const std::vector<Unit*>& units) {
    Json list = Json::array();
    for (const Unit* u : units) {
        const engine::Vec3 p = u->transform().position();
        list.push_back(Json{{"id", u->ID()},
                            {"level", u->Level()},
                            {"health", u->currentHealth},
                            {"x", Round(p.x)},
                            {"y", Round(p.y)},
                            {"z", Round(p.z)}});
    }
    return list;
}

// Has one Do() overload for each type of command. A Do() returns 0 to carry on or 2 to stop the
// script; a button that cannot be pressed, or a purchase that is refused, only prints a note and
// still returns 0. It keeps references into the world, so it must not outlive it.
class ScriptRunner {
public:
    ScriptRunner(GameWorld& world, std::FILE* out, std::FILE* err)
        : m_world(world), m_scene(*world.scene), m_out(out), m_err(err) {
        // A scripted back end already in place is kept; any other is replaced. The input system
        // owns it and m_input only points to it.
        auto& input = engine::InputSystem::For(m_scene);
        if (!input.scripted())
            input.SetBackend(std::make_unique<engine::ScriptedInput>());
        m_input = input.scripted();
    }

    // 0, or 2 after printing the problem with its line.
    int Run(const play::ParsedScript& script) {
        Frame(); // the game manager's start sets up the first level
        for (const play::ScriptLine& line : script.lines) {
            // Set before the command runs, so that Fail() and Ignored() name the right line.
            m_line = line.line;
            // The overload is picked by the type held in the variant, so a new command type
            // without a matching Do() does not compile.
            const int status = std::visit([this](const auto& c) { return Do(c); }, line.command);
            if (status != 0)
                return status;
        }
        return 0;
    }

private:
    void Frame() { m_scene.Frame(kFrame); }
    // Plays out all queued input, relying on each Frame() using up one pending input frame.
    // Commands that queue input end with this, so nothing spills over into the next line.
    void FlushInput() {
        while (m_input->pendingFrames() > 0)
            Frame();
        // The frame after the last event: a dropped unit's move reaches its body.
        Frame();
    }
    // Returns the status that ends the script, so callers can return it directly.
    int Fail(const std::string& message) {
        std::fprintf(m_err, "slotfront: script line %d: %s\n", m_line, message.c_str());
        return 2;
    }
    // A button that is not on screen now: the press does nothing, as it would for a finger.
    int Ignored(const std::string& what, const char* why) {
        std::fprintf(m_err, "slotfront: script line %d: %s ignored: %s\n", m_line, what.c_str(), why);
        // An ignored press still takes a frame, just as a successful buy or fight does, so the
        // timing of later lines does not depend on it.
        Frame();
        return 0;
    }
    GameManager& Game() const { return *GameManager::Instance(); }
    PlayerBase& Base() const { return *m_world.army.playerBase; }

    int Do(const play::Buy& c) {
        const char* what = c.drone ? "buy drone" : "buy tank";
        if (Game().GameState() != GameState::Idle)
            return Ignored(what, "the shop buttons show only before the fight");
        // The buy button: a purchase the coins cover goes to the first free usable slot.
        EconomyManager& economy = *EconomyManager::Instance();
        // The price is checked apart from the purchase so that the two refusals can be told apart:
        // once the coins suffice, a false from AddDrone() or AddTank() is reported as a full grid.
        const double price = c.drone ? economy.CurrentDronePrice() : economy.CurrentTankPrice();
        if (!economy.CanSpend(price))
            std::fprintf(m_err, "slotfront: script line %d: %s: not enough coins\n", m_line, what);
        else if (!(c.drone ? economy.AddDrone() : economy.AddTank()))
            std::fprintf(m_err, "slotfront: script line %d: %s: no more empty slot\n", m_line, what);
        Frame();
        return 0;
    }

    int Do(const play::Drag& c) {
        const auto& slots = Base().Slots;
        // Both ends are checked before any touch is queued, so a refused drag leaves no finger
        // down. The cast turns a negative index into a huge one, which fails the same test.
        for (int index : {c.from, c.to})
            if (size_t(index) >= slots.size())
                return Fail("drag: there is no slot " + std::to_string(index) + " (the grid has slots 0 to " +
                            std::to_string(slots.size() - 1) + ")");
        const engine::Camera* cam = engine::Camera::main(m_scene);
        if (!cam)
            return Fail("drag: the scene has no main camera to aim the finger with");
        // Both screen points are worked out before any frame of the drag runs, so the finger's
        // path is fixed from the start.
        const engine::Vec3 a = cam->WorldToScreenPoint(slots[size_t(c.from)]->transform().position());
        const engine::Vec3 b = cam->WorldToScreenPoint(slots[size_t(c.to)]->transform().position());
        m_input->TouchBegan(0, engine::Vec2(a)).NextFrame();
        // The finger goes an eighth of the way each frame: from x 100 to x 260 it passes 120, 140
        // and so on. At k = 8 the factor is exactly 1, so it is over the target slot before it
        // lifts. With the touch down, the release and the last frame of FlushInput(), a drag takes
        // 11 frames.
        for (int k = 1; k <= kDragSteps; ++k)
            m_input->TouchMoved(0, glm::mix(engine::Vec2(a), engine::Vec2(b), float(k) / kDragSteps))
                .NextFrame();
        m_input->TouchEnded(0).NextFrame();
        FlushInput();
        return 0;
    }

    int Do(const play::Tap& c) {
        // Down and up are queued in separate frames, so the game sees the finger held for a frame
        // before it lifts.
        m_input->TouchBegan(0, {c.x, c.y}).NextFrame().TouchEnded(0).NextFrame();
        FlushInput();
        return 0;
    }

    int Do(const play::Fight&) {
        if (Game().GameState() != GameState::Idle)
            return Ignored("fight", "the Fight button shows only before the fight");
        // Changes the state directly instead of touching the button, so this command does not
        // depend on where the button is drawn.
        Game().GameStateChange(GameState::Fight);
        Frame();
        return 0;
    }

    int Do(const play::Wait& c) {
        // Rounds up to whole frames: 1 second gives 30, 0.05 is one and a half frames and gives 2,
        // and 0 gives none. Taking off 1e-6 keeps a tiny float error just above a whole number
        // from adding a frame.
        const long frames = std::lround(std::ceil(double(c.seconds) / kFrame - 1e-6));
        for (long i = 0; i < frames; ++i)
            Frame();
        return 0;
    }

    // Shared by `claim` and `nothanks`. A script has to wait past the announcement first, or its
    // answer is ignored with a note.
    int Result(bool claim) {
        const GameState s = Game().GameState();
        const char* what = claim ? "claim" : "nothanks";
        // Win and Lose are entered silently at the end of a fight and announced 1.5 s
        // later; the panels open on the announcement.
        if ((s != GameState::Win && s != GameState::Lose) || !m_announced)
            return Ignored(what, "no result panel is showing");
        // One announcement allows one answer: a second `claim` is ignored until another result is
        // announced. Clearing the flag before the call keeps an announcement made during the call
        // from being lost.
        m_announced = false;
        if (claim)
            Game().ClaimReward();
        else
            Game().NoThanks();
        Frame();
        return 0;
    }
    int Do(const play::Claim&) { return Result(true); }
    int Do(const play::NoThanks&) { return Result(false); }

    int Do(const play::Key& c) {
        // The script was parsed with KnownKey(), which searches the same table.
        const engine::Key key = KeyOf(c.name);
        m_input->KeyDown(key).NextFrame().KeyUp(key).NextFrame();
        FlushInput();
        return 0;
    }

    // Prints without running a frame, so asking for the state does not change the game.
    int Do(const play::State&) {
        const GameData& record = *GameData::current;
        Json slots = Json::array();
        // Goes by the slots of the grid, not those of the saved record. Where the record has no
        // list, a shorter one, an empty entry or no unit, the unitID is an empty string.
        for (size_t i = 0; i < Base().Slots.size(); ++i) {
            std::string id;
            if (record.Slots && i < record.Slots->size() && (*record.Slots)[i] && (*record.Slots)[i]->unitID)
                id = *(*record.Slots)[i]->unitID;
            slots.push_back(Json{{"index", i}, {"active", Base().Slots[i]->IsActive}, {"unitID", id}});
        }
        // Can be null, in which case the enemy list is printed as [].
        const EnemyBase* enemy = m_world.army.enemyController->currentBase.get();
        // ordered_json keeps the keys in the order written here, so the output of two runs can be
        // compared as text.
        const Json state{{"level", record.level},
                         {"coin", record.coin},
                         {"state", StateName(Game().GameState())},
                         {"TotalTank", record.TotalTank},
                         {"TotalDrone", record.TotalDrone},
                         {"MaxUnLockedTankLevel", record.MaxUnLockedTankLevel},
                         {"MaxUnLockedDroneLevel", record.MaxUnLockedDroneLevel},
                         {"slots", slots},
                         {"player", UnitsJson(Base().UnitList)},
                         {"enemy", enemy ? UnitsJson(enemy->UnitList) : Json::array()}};
        std::fprintf(m_out, "%s\n", state.dump().c_str());
        // Flushed after each line, so a program reading through a pipe gets the answer at once and
        // not when the buffer fills.
        std::fflush(m_out);
        return 0;
    }

public:
    // Called through the win and lose channels that RunPlayScript() subscribes, while a frame is
    // running. It is public so that the subscription can name it.
    void OnResultAnnounced() { m_announced = true; }

private:
    GameWorld& m_world;
    engine::Scene& m_scene;
    std::FILE* m_out;
    std::FILE* m_err;
    engine::ScriptedInput* m_input = nullptr;
    int m_line = 0;
    bool m_announced = false;
};

bool ReadAll(std::istream& in, std::string& text) {
    std::ostringstream s;
    // Copies everything up to the end in one go. For an empty source this sets the fail bit on
    // `s`, not on `in`, so an empty script still counts as read.
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

} // namespace

// Printed to stdout for help and to stderr after a command line error. The statuses it lists are
// those returned by the two functions below, so keep them in step.
const char* PlayUsageText() {
    return "Usage: slotfront play --headless --script FILE [--seed N] [--data-dir DIR]\n"
           "Plays the game headless from a command script ('-' reads standard input).\n"
           "One command a line; blank lines and '#' comments are allowed:\n"
           "  buy tank | buy drone   press a buy button\n"
           "  drag FROM TO           drag the unit of slot FROM onto slot TO\n"
           "  tap X Y                touch the screen at pixel (X, Y), origin bottom-left\n"
           "  fight                  press Fight\n"
           "  wait SECONDS           let this much game time pass\n"
           "  claim | nothanks       answer the result panel\n"
           "  key NAME               press a key for one frame (Space, KeypadPlus, Q, ...)\n"
           "  state                  print the game's state as one JSON line\n"
           "Status: 0 at the end of the script, 1 for bad designer data, 2 for a bad command\n"
           "line or script (with its line number).\n";
}

// The whole script is parsed before anything is built, so a malformed one returns 2 without
// running a single command or writing a save.
int RunPlayScript(const std::string& text, std::FILE* out, std::FILE* err) {
    const play::ParsedScript script = play::ParseScript(text, KnownKey);
    if (!script.error.empty()) {
        std::fprintf(err, "slotfront: script %s\n", script.error.c_str());
        return 2;
    }
    engine::Log::SetEnabled(false);
    GameSceneOptions sceneOptions;
    sceneOptions.headless = true;
    GameSceneResult built = BuildGameScene(sceneOptions);
    if (!built.world) {
        std::fprintf(err, "slotfront: %s\n", built.error.c_str());
        return 1;
    }
    GameWorld& world = *built.world;
    int status = 0;
    {
        // The inner block ends the runner's life before the world's. The channels hold a pointer
        // to it, so it unsubscribes first; otherwise an announcement during the closing pause or
        // the destruction would reach a dead object.
        ScriptRunner runner(world, out, err);
        world.channels.OnWinStateChannel.Subscribe(&runner, &ScriptRunner::OnResultAnnounced);
        world.channels.OnLoseStateChannel.Subscribe(&runner, &ScriptRunner::OnResultAnnounced);
        status = runner.Run(script);
        world.channels.OnWinStateChannel.Unsubscribe(&runner, &ScriptRunner::OnResultAnnounced);
        world.channels.OnLoseStateChannel.Unsubscribe(&runner, &ScriptRunner::OnResultAnnounced);
    }
    // The end of a run is the end of the application: its pause and the destruction of the
    // scene are the save points.
    world.scene->SendPause(true);
    // Destroyed before the preferences are written, so that whatever the scene stores while
    // closing is saved too. `world` refers to nothing from here on.
    built.world.reset();
    engine::PreferenceStore::Default().Save();
    return status;
}

// Every check of the command line comes before the process-wide data path and seed are touched, so
// a bad line changes nothing.
int RunPlayCommand(const ParsedCommandLine& cl) {
    if (cl.help) {
        std::fputs(PlayUsageText(), stdout);
        return 0;
    }
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "slotfront: play: %s\n%s", message.c_str(), PlayUsageText());
        return 2;
    };
    // The first positional is the sub-command itself, so anything beyond one is a stray argument.
    if (cl.positional.size() > 1)
        return fail("unexpected argument '" + cl.positional[1] + "'");
    std::string scriptPath;
    for (const auto& [name, value] : cl.extra) {
        if (name != "--script")
            return fail("unknown option " + name);
        // When --script is given more than once, the last one wins; an empty value counts as
        // missing.
        scriptPath = value;
    }
    if (scriptPath.empty())
        return fail("--script FILE is required ('-' for standard input)");
    if (!cl.common.headless)
        return fail("the window is not built yet; run with --headless");
    // This sets the persistent data path, the same one GameSession points at its saves folder. It
    // and the seed have to be in place before RunPlayScript() builds the scene.
    if (cl.common.dataDir)
        engine::Paths::SetPersistentDataPath(*cl.common.dataDir);
    if (cl.common.seed)
        engine::Random::Seed(*cl.common.seed);

    std::string text;
    bool read = false;
    if (scriptPath == "-") {
        read = ReadAll(std::cin, text);
    } else {
        // Binary mode passes the bytes on unchanged on every platform. A file that does not open
        // makes `read` false without trying to read it.
        std::ifstream in(scriptPath, std::ios::binary);
        read = in && ReadAll(in, text);
    }
    if (!read) {
        std::fprintf(stderr, "slotfront: play: cannot read the script '%s'\n", scriptPath.c_str());
        return 2;
    }
    return RunPlayScript(text);
}
