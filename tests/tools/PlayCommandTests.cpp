// End-to-end: the built game binary runs command scripts against the real game scene, in a
// temporary save directory.
#include "app/data/DesignerData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/Files.h"
#include "support/GameCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// What one run of the binary left behind, copied out of its files so that a later run in the same
// test can overwrite them.
struct RunResult {
    // -1 lies outside the exit codes 0 to 255, so a run that did not exit normally cannot pass for
    // one that did.
    int status = -1;
    std::string out;
    std::string err;
    std::vector<Json> states; // the `state` lines
};

using support::Slurp;

// Gives each test its own directory and runs the binary through a shell. Runs within one test
// share saves(), so a second Play() continues from what the first one stored, while the next test
// starts without a save.
class PlayCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A parameterised test has slashes in both names, such as "Table/PlayCommandErrors" and
        // "StopWithTheLineAndStatusTwo/0". They become underscores so that the name stays a single
        // directory level.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            c = (c == '/') ? '_' : c;
        // The process id keeps test processes that run side by side out of each other's
        // directories.
        m_dir = fs::temp_directory_path() / ("slotfront-play-" + std::to_string(::getpid()) + "-" + name);
        // An earlier process with the same id, or a repeat of the test in this process, may have
        // left the directory behind, and an old save would change the starting state.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    const fs::path& dir() const { return m_dir; }
    fs::path saves() const { return m_dir / "saves"; }

    // Runs the binary with `args`; `script`, when given, is written to a file whose path
    // replaces "{script}" in args (or is piped in when args name "-").
    RunResult Exec(const std::string& args, const std::string& script = {}, bool viaStdin = false,
                   const std::string& env = {}) {
        // These three files are reused by each call, so the result has to be read before the next
        // Exec().
        const fs::path scriptFile = m_dir / "script.txt";
        const fs::path out = m_dir / "out.txt";
        const fs::path err = m_dir / "err.txt";
        {
            // The inner scope closes the stream, which flushes the script to disk before the child
            // process opens it.
            std::ofstream s(scriptFile, std::ios::binary | std::ios::trunc);
            s << script;
        }
        std::string a = args;
        // 8 is the length of "{script}". The first occurrence is replaced, and arguments without
        // the marker pass through unchanged.
        if (const auto at = a.find("{script}"); at != std::string::npos)
            a.replace(at, 8, scriptFile.string());
        // env is glued straight onto the quoted binary path, so a value such as "NAME='x' " must
        // bring its own trailing space for the shell to read it as an assignment.
        std::string cmd = env + "'" + SLOTFRONT_BINARY + "' " + a;
        if (viaStdin)
            cmd += " < '" + scriptFile.string() + "'";
        cmd += " > '" + out.string() + "' 2> '" + err.string() + "'";
        RunResult r;
        // The call blocks until the binary has ended, so both output files are complete when they
        // are read below.
        const int raw = std::system(cmd.c_str());
        // std::system returns a wait status rather than the exit code: an exit with 2 has to be
        // unpacked by WEXITSTATUS before it compares equal to 2.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        std::istringstream lines(r.out);
        // A state line is one JSON object on one line, recognised by its opening brace. Other
        // output stays in r.out alone. Malformed JSON throws from parse and so fails the test.
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] == '{')
                r.states.push_back(Json::parse(line));
        return r;
    }
    // The usual way to run a script: no window, the test's own save directory, and the script
    // passed as a file.
    RunResult Play(const std::string& script) {
        return Exec("play --headless --data-dir '" + saves().string() + "' --script {script}", script);
    }

private:
    fs::path m_dir;
};

// The unit ids in slot order, with "" for a free slot, so that a whole grid can be compared with
// one vector.
std::vector<std::string> SlotIds(const Json& state) {
    std::vector<std::string> ids;
    for (const Json& s : state["slots"])
        ids.push_back(s["unitID"]);
    return ids;
}

} // namespace

// The phrases are searched for as unbroken text, so wrapping one of them over two lines of the
// help makes this fail.
TEST_F(PlayCommand, HelpDescribesTheScriptLanguage) {
    const RunResult r = Exec("play --help");
    EXPECT_EQ(r.status, 0);
    for (const char* word :
         {"--script FILE", "buy tank", "drag FROM TO", "tap X Y", "swipe X1 Y1 X2 Y2", "wait SECONDS",
          "nothanks", "key NAME", "popup show|hide", "state",
          "health is its current health during a fight and its full", "No more empty slot!"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

// Pins the starting values that the coin arithmetic and slot numbers of the other tests build on:
// 250 coins and one tank_01 in slot 0.
TEST_F(PlayCommand, AFreshGameStateHasEveryKey) {
    const RunResult r = Play("state\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // ASSERT rather than EXPECT, because indexing states[0] is undefined when no state line was
    // printed.
    ASSERT_EQ(r.states.size(), 1u);
    const Json& s = r.states[0];
    EXPECT_EQ(s["level"], 0);
    EXPECT_EQ(s["coin"], 250.0);
    EXPECT_EQ(s["state"], "Idle");
    EXPECT_EQ(s["TotalTank"], 1);
    EXPECT_EQ(s["TotalDrone"], 0);
    EXPECT_EQ(s["MaxUnLockedTankLevel"], 1);
    EXPECT_EQ(s["MaxUnLockedDroneLevel"], 1);
    ASSERT_EQ(s["slots"].size(), 24u);
    // The slot is compared as a whole object, so an added or renamed key fails here as well as a
    // wrong value.
    EXPECT_EQ(s["slots"][0], (Json{{"index", 0}, {"active", true}, {"unitID", "tank_01"}}));
    EXPECT_EQ(s["slots"][23]["active"], false);
    ASSERT_EQ(s["player"].size(), 1u);
    EXPECT_EQ(s["player"][0]["id"], "tank_01");
    EXPECT_EQ(s["player"][0]["level"], 1);
    for (const char* key : {"health", "x", "y", "z"})
        EXPECT_TRUE(s["player"][0].contains(key)) << key;
    // The player's side has negative z and the enemy's positive z. The off-grid drops below rely
    // on this direction.
    EXPECT_DOUBLE_EQ(s["player"][0]["z"].get<double>(), -0.9);
    ASSERT_GE(s["enemy"].size(), 1u);
    EXPECT_GT(s["enemy"][0]["z"].get<double>(), 0.0);
}

// The bought tank takes slot 1, the first free one. Merging it into slot 0 frees slot 1 again, so
// the drone bought next lands there and is dragged on to slot 7.
TEST_F(PlayCommand, BuyingAndMergingByDragSurviveTheNextRun) {
    const RunResult first = Play("buy tank\n"
                                 "state\n"
                                 "drag 1 0   # onto the starting tank: they merge\n"
                                 "key Space  # the developer key pays for the drone\n"
                                 "buy drone\n"
                                 "drag 1 7\n"
                                 "state\n");
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(first.states.size(), 2u);
    // The first tank costs 235: 250 - 235 = 15.
    EXPECT_EQ(first.states[0]["coin"], 15.0);
    EXPECT_EQ(first.states[0]["TotalTank"], 2);
    // 24 empty strings stand for a free grid, and the two occupied slots are then filled in.
    std::vector<std::string> expected(24);
    expected[0] = "tank_02";
    expected[7] = "drone_01";
    const Json& after = first.states[1];
    EXPECT_EQ(SlotIds(after), expected);
    EXPECT_EQ(after["MaxUnLockedTankLevel"], 2);
    // The key pays twice the current tank price, which is 470 after the first purchase, so it adds
    // 940. The drone takes 100: 15 + 940 - 100 = 855.
    EXPECT_EQ(after["coin"], 15.0 + 2 * 470.0 - 100.0);
    EXPECT_EQ(after["TotalDrone"], 1);
    ASSERT_EQ(after["player"].size(), 2u);
    EXPECT_EQ(after["player"][1]["id"], "drone_01");

    // The same save directory is used again, so this run has to find the grid and counters that
    // the first one stored.
    const RunResult second = Play("state\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(SlotIds(second.states.at(0)), std::vector<std::string>(SlotIds(after)));
    EXPECT_EQ(second.states[0]["MaxUnLockedTankLevel"], 2);
    // Two tanks are counted although the merge left one standing: the total does not go down when
    // units merge.
    EXPECT_EQ(second.states[0]["TotalTank"], 2);
}

TEST_F(PlayCommand, AFightIsWonAndTheRewardTakesTheGameToTheNextLevel) {
    // The drone joins the starting tank so that the army wins. The 60 seconds cover the whole
    // fight, and the second state is taken while the result still waits for a button.
    const RunResult r = Play("buy drone\n"
                             "fight\n"
                             "state\n"
                             "wait 60\n"
                             "state\n"
                             "nothanks\n"
                             "state\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_EQ(r.states[0]["state"], "Fight");
    EXPECT_EQ(r.states[1]["state"], "Win");
    // The level has already gone up at the win. Taking the reward leaves it at 1 and adds the
    // coins, as the third state shows.
    EXPECT_EQ(r.states[1]["level"], 1);
    EXPECT_TRUE(r.states[1]["enemy"].empty());
    EXPECT_GT(r.states[1]["coin"].get<double>(), r.states[0]["coin"].get<double>()) << "hits pay";
    EXPECT_EQ(r.states[2]["state"], "Idle");
    EXPECT_EQ(r.states[2]["level"], 1);
    EXPECT_GT(r.states[2]["coin"].get<double>(), r.states[1]["coin"].get<double>()) << "the reward";
    // The next stage stands, and the army is back at full strength in its slots.
    EXPECT_EQ(r.states[2]["player"].size(), 2u);
    EXPECT_FALSE(r.states[2]["enemy"].empty());
}

// The script file is redirected into the process here, and "-" makes the binary read standard
// input in place of a named file.
TEST_F(PlayCommand, ScriptReadFromStandardInput) {
    const RunResult r =
        Exec("play --headless --data-dir '" + saves().string() + "' --script -", "key Space\nstate\n",
             /*viaStdin=*/true);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 1u);
    // The developer key: twice the tank price (235) for the one frame it was held.
    EXPECT_EQ(r.states[0]["coin"], 250.0 + 470.0);
}

TEST_F(PlayCommand, ButtonsThatAreNotShowingDoNothing) {
    const RunResult r = Play("claim\nfight\nbuy tank\nfight\nstate\n");
    // A command whose button is not showing is reported on standard error and skipped. The run
    // goes on and still exits with 0, unlike a script that does not parse.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("script line 1: claim ignored: no result panel is showing"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("script line 3: buy tank ignored"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("script line 4: fight ignored"), std::string::npos) << r.err;
    EXPECT_EQ(r.states.at(0)["TotalTank"], 1);
    EXPECT_EQ(r.states.at(0)["state"], "Fight");
}

// The settings widget has no close button of its own: SettingsClose is its gear while it is
// open and says why it does nothing while it is closed.
TEST_F(PlayCommand, SettingsCloseIsTheGearWhileTheWidgetIsOpen) {
    const RunResult r = Play("press SettingsClose\npress Settings\nwait 0.5\npress SoundSwitch\n"
                             "press SettingsClose\nwait 0.5\npress SoundSwitch\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("script line 1: press SettingsClose ignored: the settings panel is closed"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("script line 5"), std::string::npos) << "the open widget closed: " << r.err;
    EXPECT_NE(r.err.find("script line 7: press SoundSwitch ignored"), std::string::npos)
        << "closed by SettingsClose, the switches are gone: " << r.err;
    // The one press that reached the sound switch is stored.
    const RunResult shown = Exec("save show '" + (saves() / "bin" / "settings.dat.dat").string() + "'");
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(Json::parse(shown.out)["Volume"], false) << shown.out;
}

// A tap picks up and releases at one point, so it must not count as a move. Comparing the whole
// player arrays also catches a shift in position or a change in health.
TEST_F(PlayCommand, ATapOnAUnitPutsItBack) {
    const RunResult r = Play("state\ntap 540 400\ntap 10 10\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(SlotIds(r.states[0]), SlotIds(r.states[1]));
    EXPECT_EQ(r.states[0]["player"], r.states[1]["player"]);
}

// A script that must be rejected, with the beginning of the message it produces.
struct BadScript {
    const char* script;
    const char* message; // on standard error
};

// Inherits the directory and Play() from PlayCommand and adds the table row as its parameter.
class PlayCommandErrors : public PlayCommand, public ::testing::WithParamInterface<BadScript> {};

TEST_P(PlayCommandErrors, StopWithTheLineAndStatusTwo) {
    const RunResult r = Play(GetParam().script);
    // Status 2 marks a faulty script or command line. Faulty designer data ends with 1 instead.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayCommandErrors,
    ::testing::Values(
        BadScript{"state\n\njump\n", "slotfront: script line 3: unknown command 'jump'"},
        BadScript{"# buy\nbuy plane\n", "slotfront: script line 2: buy takes 'tank' or 'drone'"},
        BadScript{"wait soon\n", "slotfront: script line 1: wait takes a number of seconds"},
        BadScript{"key Hyper\n", "slotfront: script line 1: unknown key 'Hyper'"},
        BadScript{"state\ndrag 0 24\n",
                  "slotfront: script line 2: drag: there is no slot 24 (the grid has slots 0 to 23)"}));

TEST_F(PlayCommand, ABadScriptRunsNothing) {
    // The whole script is checked first: no state line from before the bad one.
    const RunResult r = Play("state\nfight now\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    // 400.dat holds the progress record. Its absence shows that the rejected script left no save
    // behind either.
    EXPECT_FALSE(fs::exists(saves() / "bin" / "400.dat"));
}

// A bad designer file stops start-up with the file and the field named, and status 1.
TEST_F(PlayCommand, BadDesignerDataStopsStartUp) {
    // The shipped data is copied so that one field can be spoilt without touching the source tree.
    const fs::path data = dir() / "data";
    fs::create_directories(data);
    for (const auto& e : fs::directory_iterator(fs::path(SLOTFRONT_SOURCE_DIR) / "data"))
        fs::copy_file(e.path(), data / e.path().filename());
    std::string units = Slurp(data / "units.json");
    const std::string from = "\"MaxHealth\": 100,";
    // The text must match the file down to its spacing. Stopping here gives a clear failure, where
    // replace() would throw on npos.
    ASSERT_NE(units.find(from), std::string::npos);
    // The first match is the one replaced, and the message expected below names units[0], so the
    // first unit in the file has to be the one that carries this text.
    units.replace(units.find(from), from.size(), "\"MaxHealth\": 0,");
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the binary starts.
    std::ofstream(data / "units.json", std::ios::trunc) << units;
    const RunResult r = Exec("play --headless --data-dir '" + saves().string() + "' --script {script}",
                             "state\n", false, "SLOTFRONT_DATA_DIR='" + data.string() + "' ");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("slotfront: " + (data / "units.json").string() +
                         ": units[0].Data.MaxHealth: must be at least 1"),
              std::string::npos)
        << r.err;
}

// Three separate mistakes: no script named, a script file that does not exist, and a stray
// argument beside an otherwise valid script.
TEST_F(PlayCommand, CommandLineProblemsAreUsageErrors) {
    EXPECT_EQ(Exec("play --headless").status, 2);
    const RunResult missing = Exec("play --headless --script '" + (dir() / "nope.txt").string() + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read the script"), std::string::npos) << missing.err;
    EXPECT_EQ(Exec("play extra --headless --script {script}", "state\n").status, 2);
}

namespace {

// Loads the shipped data on first use and keeps it for the rest of the process, so expected values
// follow the data files instead of being repeated here. If loading fails, the test that called
// first reports it and later callers get empty data.
const designer::DesignerData& Shipped() {
    static const designer::DesignerData data = [] {
        auto r = designer::LoadDesignerData(fs::path(SLOTFRONT_SOURCE_DIR) / "data");
        // ADD_FAILURE records the error without returning, as the fatal macros cannot be used in a
        // function that returns a value.
        if (!r)
            ADD_FAILURE() << r.ErrorText();
        return r ? std::move(*r) : designer::DesignerData{};
    }();
    return data;
}

// An unknown id gives -1, which no unit's health should equal, so a comparison fails with a
// readable value instead of following a null pointer.
int MaxHealthOf(const std::string& id) {
    const designer::UnitEntry* u = Shipped().FindUnit(id);
    return u ? u->Data.MaxHealth : -1;
}

// The game camera at its pose between fights, to aim a finger at ground points.
class GameScreen {
public:
    // The camera is created inside m_scene, so m_scene has to stay declared before m_camera and
    // has to outlive it.
    GameScreen() : m_camera(&support::AddGameCamera(m_scene, Shipped().camera)) {}
    // "X Y" of a ground point / of slot i's centre.
    std::string At(float x, float z) const {
        // Ground points have height 0, so x and z are enough to find the pixel.
        const engine::Vec3 s = m_camera->WorldToScreenPoint({x, 0.f, z});
        std::ostringstream out;
        // Nine significant digits are enough to carry a float through text unchanged, so the
        // finger lands on the computed pixel.
        out.precision(9);
        out << s.x << ' ' << s.y;
        return out.str();
    }
    std::string Slot(int i) const {
        const engine::Vec3 p = Shipped().base.slots.at(size_t(i)).position;
        return At(p.x, p.z);
    }

private:
    engine::Scene m_scene;
    engine::Camera* m_camera = nullptr;
};

// A progress record at `level` with these slot ids (the rest empty), as `save write` takes it.
std::string RecordJson(int level, const std::vector<std::string>& ids) {
    // One entry is written for each slot in the designer data. Slots past the end of ids stay
    // empty, and ids past the last slot are ignored.
    Json slots = Json::array();
    for (size_t i = 0; i < Shipped().base.slots.size(); ++i)
        slots.push_back(Json{{"IsActive", Shipped().base.slots[i].IsActive},
                             {"unitID", i < ids.size() ? ids[i] : std::string()}});
    return Json{{"IsPremium", false},
                {"MaxUnLockedDroneLevel", 8},
                {"MaxUnLockedTankLevel", 8},
                {"Slots", slots},
                {"TotalDrone", 0},
                {"TotalLevelsPlayed", level},
                {"TotalTank", 1},
                {"coin", 250.0},
                {"level", level}}
        .dump();
}

// Looks for a slot that holds the unit's id and whose position matches the unit's own. With two
// units of the same id either slot satisfies it, so a swap between such a pair needs a further
// check.
void ExpectStandOnTheirSlots(const Json& state) {
    for (const Json& u : state["player"]) {
        bool onItsSlot = false;
        for (const Json& s : state["slots"]) {
            const engine::Vec3 p = Shipped().base.slots.at(s["index"].get<size_t>()).position;
            onItsSlot = onItsSlot || (s["unitID"] == u["id"] && std::abs(u["x"].get<double>() - p.x) < 1e-3 &&
                                      std::abs(u["z"].get<double>() - p.z) < 1e-3 && u["y"] == 0.0);
        }
        EXPECT_TRUE(onItsSlot) << u.dump();
    }
}

} // namespace

// Adds a prepared save, for states that would take a script many steps to reach.
class PlayCommandWithSave : public PlayCommand {
protected:
    // Starts the next run from this record.
    void Save(int level, const std::vector<std::string>& ids) {
        // No run has created the directory yet when the record is written ahead of the first
        // Play().
        fs::create_directories(saves() / "bin");
        const RunResult r =
            Exec("save write '" + (saves() / "bin" / "400.dat").string() + "'", RecordJson(level, ids), true);
        // A failed ASSERT leaves this helper alone. The calling test carries on, already marked as
        // failed.
        ASSERT_EQ(r.status, 0) << r.err;
    }
};

TEST_F(PlayCommand, HealthIsFullOutsideTheFightAndCurrentDuringIt) {
    // The three states fall before the fight, during it and after it. The drone joins so that the
    // player's side holds out until the win.
    const RunResult r = Play("buy drone\nstate\nfight\nwait 8\nstate\nwait 60\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    const Json& idle = r.states[0];
    ASSERT_EQ(idle["player"].size(), 2u);
    ASSERT_FALSE(idle["enemy"].empty());
    for (const char* side : {"player", "enemy"})
        for (const Json& u : idle[side])
            EXPECT_EQ(u["health"], MaxHealthOf(u["id"])) << side << " " << u.dump();
    // Eight seconds in (the first enemy starts far off), both sides have taken hits.
    const Json& fight = r.states[1];
    ASSERT_EQ(fight["state"], "Fight");
    for (const char* side : {"player", "enemy"}) {
        // Counts damaged units. Each comparison adds 0 or 1, and one damaged unit on a side is
        // enough, since the units further back may still be untouched.
        int below = 0;
        for (const Json& u : fight[side]) {
            EXPECT_GT(u["health"].get<int>(), 0) << u.dump();
            EXPECT_LE(u["health"].get<int>(), MaxHealthOf(u["id"])) << u.dump();
            below += u["health"].get<int>() < MaxHealthOf(u["id"]);
        }
        EXPECT_GT(below, 0) << side;
    }
    // The fight is over: the survivors count at full strength again, as on the battle bar.
    const Json& won = r.states[2];
    ASSERT_EQ(won["state"], "Win");
    ASSERT_FALSE(won["player"].empty());
    for (const Json& u : won["player"])
        EXPECT_EQ(u["health"], MaxHealthOf(u["id"])) << u.dump();
}

// The buy buttons' toasts, and nothing bought or paid.
struct FailedBuy {
    const char* name;
    // Brings the game to the point where a tank can no longer be bought. The test itself appends a
    // state, the failing buy and a second state.
    std::string script; // ends with the failing buy on its last line, then `state`
    // The line of the appended buy, counted from the start of the combined script.
    int line;
    const char* toast;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const FailedBuy& c, std::ostream* os) {
    *os << c.name;
}

class PlayCommandFailedBuy : public PlayCommand, public ::testing::WithParamInterface<FailedBuy> {};

TEST_P(PlayCommandFailedBuy, ShowsTheButtonsToastAndChangesNothing) {
    const FailedBuy& c = GetParam();
    // The refused purchase sits between two states, so the comparisons below show exactly what it
    // changed.
    const RunResult r = Play(c.script + "state\nbuy tank\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_NE(r.err.find("slotfront: script line " + std::to_string(c.line) + ": buy tank: "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(std::string("(toast \"") + c.toast + "\")"), std::string::npos) << r.err;
    EXPECT_EQ(r.states[1]["coin"], r.states[0]["coin"]);
    EXPECT_EQ(r.states[1]["TotalTank"], r.states[0]["TotalTank"]);
    EXPECT_EQ(SlotIds(r.states[1]), SlotIds(r.states[0]));
}

// Slots 0 to 8 are active and the starting tank holds slot 0, which leaves eight to fill. The key
// comes before each purchase because the price rises with the tanks bought.
std::string FillEveryActiveSlot() {
    std::string s;
    for (int i = 1; i < 9; ++i)
        s += "key Space\nbuy tank\n";
    return s + "key Space\n"; // coins for one more
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayCommandFailedBuy,
    ::testing::Values(FailedBuy{"every active slot taken", FillEveryActiveSlot(), 19, "No more empty slot!"},
                      FailedBuy{"coins below the price", "buy tank\n", 3, "Ad is not available."}));

// The drone was bought into slot 1, so dropping the tank there must send the drone back to slot 0.
TEST_F(PlayCommand, ADropOnAnotherKindSwapsBoth) {
    const RunResult r = Play("buy drone\ndrag 0 1\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json& s = r.states.at(0);
    EXPECT_EQ(SlotIds(s)[0], "drone_01");
    EXPECT_EQ(SlotIds(s)[1], "tank_01");
    EXPECT_EQ(s["player"].size(), 2u);
    ExpectStandOnTheirSlots(s);
}

TEST_F(PlayCommandWithSave, TopLevelPairsSwapInsteadOfMerging) {
    // tank_10 has no higher level to merge into. Starting with 8 as the highest unlocked level
    // shows that the swap does not raise it.
    Save(0, {"tank_10", "tank_10"});
    const RunResult r = Play("state\ndrag 0 1\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    const Json& before = r.states[0];
    const Json& after = r.states[1];
    EXPECT_EQ(SlotIds(after), SlotIds(before));
    EXPECT_EQ(after["MaxUnLockedTankLevel"], 8);
    ASSERT_EQ(after["player"].size(), 2u);
    ExpectStandOnTheirSlots(after);
    // The army's list keeps its order, so the two units have traded places.
    EXPECT_EQ(after["player"][0]["x"], before["player"][1]["x"]);
    EXPECT_EQ(after["player"][1]["x"], before["player"][0]["x"]);
}

// Released off the grid, the unit lands on the last slot the finger passed over: moved,
// merged or swapped by its occupant. The finger leaves the grid forwards from the front row.
struct OffGridDrop {
    const char* name;
    // The last entry need not be the slot where the unit lands: an inactive one is passed over and
    // takes nothing.
    std::vector<int> path;         // slots the finger passes, from the pick-up on
    std::vector<std::string> grid; // slots 0..10 afterwards
};

void PrintTo(const OffGridDrop& c, std::ostream* os) {
    *os << c.name;
}

class PlayCommandOffGrid : public PlayCommand, public ::testing::WithParamInterface<OffGridDrop> {};

// Builds one swipe through the centres of the listed slots and a last point in front of the grid,
// then compares where the units ended up.
TEST_P(PlayCommandOffGrid, LandsOnTheLastSlotPassed) {
    const GameScreen screen;
    std::string swipe = "swipe";
    for (int slot : GetParam().path)
        swipe += " " + screen.Slot(slot);
    const engine::Vec3 last = Shipped().base.slots.at(size_t(GetParam().path.back())).position;
    // z = 1.2 lies on the enemy's side of the front row. Keeping the x of the last slot makes the
    // finger leave straight ahead without crossing a neighbour.
    swipe += " " + screen.At(last.x, 1.2f) + "\n";
    // Slots 0 to 2: tank, drone, tank.
    const RunResult r = Play("buy drone\nkey Space\nbuy tank\n" + swipe + "state\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> grid = SlotIds(r.states.at(0));
    // The expectations cover slots 0 to 10, so the 24 ids are cut down to the same length before
    // comparing.
    grid.resize(11);
    EXPECT_EQ(grid, GetParam().grid);
    ExpectStandOnTheirSlots(r.states[0]);
}

// Fills the short list up to 11 entries with empty ids, so a table row names just the occupied
// slots at the front.
std::vector<std::string> Front(std::vector<std::string> first, std::string slot10 = {}) {
    first.resize(11);
    first[10] = std::move(slot10);
    return first;
}

// In "merged" the finger passes the drone in slot 1 without effect, because only the last slot
// counts: slot 2 holds an equal tank and becomes tank_02. In "swapped" it stops over the drone,
// which moves to slot 0.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayCommandOffGrid,
    ::testing::Values(OffGridDrop{"merged", {0, 1, 2}, Front({"", "drone_01", "tank_02"})},
                      OffGridDrop{"swapped", {0, 1}, Front({"drone_01", "tank_01", "tank_01"})},
                      // An inactive slot takes no drop: the last usable slot passed on the way (slot 2,
                      // holding the same tank) does.
                      OffGridDrop{"over an inactive slot", {0, 10}, Front({"", "drone_01", "tank_02"})},
                      OffGridDrop{"back home", {0}, Front({"tank_01", "drone_01", "tank_01"})}));

TEST_F(PlayCommand, TouchesDoNothingWhileAPopUpShows) {
    // The same drag is made twice. It merges once the pop-up is hidden, which shows that the
    // pop-up was what stopped the first attempt.
    const RunResult r = Play("key Space\nbuy tank\n"
                             "popup show\ndrag 1 0\ntap 540 400\nstate\n"
                             "popup hide\ndrag 1 0\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(SlotIds(r.states[0])[0], "tank_01");
    EXPECT_EQ(SlotIds(r.states[0])[1], "tank_01");
    ExpectStandOnTheirSlots(r.states[0]);
    EXPECT_EQ(SlotIds(r.states[1])[0], "tank_02");
    EXPECT_EQ(SlotIds(r.states[1])[1], "");
}

// Every level fights its stage, at the layout's positions; past the last stage the last one
// repeats.
class PlayCommandStages : public PlayCommandWithSave, public ::testing::WithParamInterface<int> {};

// Starts from a saved level and compares the enemies with the designer layout entry by entry, so
// their order in the state has to follow the layout's order.
TEST_P(PlayCommandStages, EnemiesStandAtTheirStagesLayout) {
    const int level = GetParam();
    Save(level, {"tank_01"});
    const RunResult r = Play("state\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json& s = r.states.at(0);
    EXPECT_EQ(s["level"], level);
    const auto& stages = Shipped().stages;
    // The index stops at the last stage. With 25 stages, for example, level 40 would read entry
    // 24.
    const auto& layout = stages.at(std::min(size_t(level), stages.size() - 1)).units;
    ASSERT_EQ(s["enemy"].size(), layout.size());
    for (size_t i = 0; i < layout.size(); ++i) {
        const Json& u = s["enemy"][i];
        EXPECT_EQ(u["id"], layout[i].unitID);
        // The tolerance absorbs the rounding between the layout's numbers and the positions
        // printed as JSON.
        EXPECT_NEAR(u["x"].get<double>(), layout[i].PositionX, 1e-4);
        EXPECT_EQ(u["y"], 0.0);
        EXPECT_NEAR(u["z"].get<double>(), layout[i].PositionZ, 1e-4);
        EXPECT_EQ(u["health"], MaxHealthOf(u["id"]));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayCommandStages, ::testing::Values(0, 3, 24, 25, 40));
