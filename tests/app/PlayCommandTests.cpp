// End-to-end: the built game binary runs command scripts against the real game scene, in a
// temporary save directory.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// What one run of the binary left behind. `status` is the exit code, or -1 when the shell that ran
// the command did not exit normally.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<Json> states; // the `state` lines
};

// Returns an empty string for a file that cannot be opened.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a directory of its own. Runs started within one test share saves(), which is how
// a later run finds the progress of an earlier one.
class PlayCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised tests have slashes in their names, which would turn into nested
        // directories: Table/PlayCommandErrors with case 0 becomes
        // Table_PlayCommandErrors-StopWithTheLineAndStatusTwo_0.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            c = (c == '/') ? '_' : c;
        m_dir = fs::temp_directory_path() / ("slotfront-play-" + name);
        // A run that was killed before TearDown leaves its save behind, and a test expecting a
        // fresh game would then load it.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    const fs::path& dir() const { return m_dir; }
    // Only a path: the fixture does not create this directory, so whatever appears in it was
    // written by the binary.
    fs::path saves() const { return m_dir / "saves"; }

    // Runs the binary with `args`; `script`, when given, is written to a file whose path
    // replaces "{script}" in args (or is piped in when args name "-").
    RunResult Exec(const std::string& args, const std::string& script = {}, bool viaStdin = false,
                   const std::string& env = {}) {
        const fs::path scriptFile = m_dir / "script.txt";
        const fs::path out = m_dir / "out.txt";
        const fs::path err = m_dir / "err.txt";
        {
            // The inner scope closes the stream, which flushes the script to disk before the
            // binary reads it.
            std::ofstream s(scriptFile, std::ios::binary | std::ios::trunc);
            s << script;
        }
        std::string a = args;
        // 8 is the length of "{script}". The first occurrence is replaced, and args without the
        // marker pass unchanged.
        if (const auto at = a.find("{script}"); at != std::string::npos)
            a.replace(at, 8, scriptFile.string());
        // `env` goes straight in front of the quoted binary, so a caller's assignment must end
        // with a space.
        std::string cmd = env + "'" + SLOTFRONT_BINARY + "' " + a;
        if (viaStdin)
            cmd += " < '" + scriptFile.string() + "'";
        cmd += " > '" + out.string() + "' 2> '" + err.string() + "'";
        RunResult r;
        const int raw = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS turns it back into 2.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        // A line starting with '{' is taken as a state, in the order printed; other output stays
        // in `out` alone. Malformed JSON makes parse throw, which fails the test.
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] == '{')
                r.states.push_back(Json::parse(line));
        return r;
    }
    // Uses the same save directory on each call, so a second Play in a test continues the first
    // one's game.
    RunResult Play(const std::string& script) {
        return Exec("play --headless --data-dir '" + saves().string() + "' --script {script}", script);
    }

private:
    fs::path m_dir;
};

// One entry per slot in grid order, with an empty string for a slot that holds no unit.
std::vector<std::string> SlotIds(const Json& state) {
    std::vector<std::string> ids;
    for (const Json& s : state["slots"])
        ids.push_back(s["unitID"]);
    return ids;
}

} // namespace

TEST_F(PlayCommand, HelpDescribesTheScriptLanguage) {
    const RunResult r = Exec("play --help");
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"--script FILE", "buy tank", "drag FROM TO", "tap X Y", "wait SECONDS",
                             "nothanks", "key NAME", "state"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST_F(PlayCommand, AFreshGameStateHasEveryKey) {
    const RunResult r = Play("state\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Fatal, because states[0] below would be out of bounds if no state line had been printed.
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
    // Compares the whole object, so a key added to a slot's state fails here as well.
    EXPECT_EQ(s["slots"][0], (Json{{"index", 0}, {"active", true}, {"unitID", "tank_01"}}));
    EXPECT_EQ(s["slots"][23]["active"], false);
    ASSERT_EQ(s["player"].size(), 1u);
    EXPECT_EQ(s["player"][0]["id"], "tank_01");
    EXPECT_EQ(s["player"][0]["level"], 1);
    for (const char* key : {"health", "x", "y", "z"})
        EXPECT_TRUE(s["player"][0].contains(key)) << key;
    EXPECT_DOUBLE_EQ(s["player"][0]["z"].get<double>(), -0.9);
    ASSERT_GE(s["enemy"].size(), 1u);
    // The two armies stand on opposite sides of z = 0: the player's tank at -0.9, the enemy at a
    // positive z.
    EXPECT_GT(s["enemy"][0]["z"].get<double>(), 0.0);
}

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
    // 250 at the start less 235 for the tank leaves 15, too little for the drone at 100; hence the
    // developer key in the script.
    EXPECT_EQ(first.states[0]["coin"], 15.0);
    EXPECT_EQ(first.states[0]["TotalTank"], 2);
    // The merge leaves tank_02 in slot 0 and frees slot 1. The drone lands there and is dragged on
    // to slot 7, so the other 22 slots stay empty.
    std::vector<std::string> expected(24);
    expected[0] = "tank_02";
    expected[7] = "drone_01";
    const Json& after = first.states[1];
    EXPECT_EQ(SlotIds(after), expected);
    EXPECT_EQ(after["MaxUnLockedTankLevel"], 2);
    // The key pays 2 * 470 here, against 470 in the standard input test, where no tank was bought
    // before it. 15 + 940 - 100 = 855.
    EXPECT_EQ(after["coin"], 15.0 + 2 * 470.0 - 100.0);
    EXPECT_EQ(after["TotalDrone"], 1);
    ASSERT_EQ(after["player"].size(), 2u);
    EXPECT_EQ(after["player"][1]["id"], "drone_01");

    // A new process, so what it knows of the first run can come only from the files in saves().
    const RunResult second = Play("state\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(SlotIds(second.states.at(0)), std::vector<std::string>(SlotIds(after)));
    EXPECT_EQ(second.states[0]["MaxUnLockedTankLevel"], 2);
    // Still 2 although the merge left a single tank in the slots: merging does not lower the
    // total.
    EXPECT_EQ(second.states[0]["TotalTank"], 2);
}

TEST_F(PlayCommand, AFightIsWonAndTheRewardTakesTheGameToTheNextLevel) {
    // The drone joins the starting tank, so two units fight. The wait has to outlast the battle,
    // or the second state would still say Fight. The level has already risen at Win, while the
    // reward is paid by `nothanks`.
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

TEST_F(PlayCommand, ScriptReadFromStandardInput) {
    // The args hold no {script} marker; Exec still writes the script file, and the shell feeds it
    // to the binary's standard input.
    const RunResult r =
        Exec("play --headless --data-dir '" + saves().string() + "' --script -", "key Space\nstate\n",
             /*viaStdin=*/true);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 1u);
    // The developer key: twice the tank price (235) for the one frame it was held.
    EXPECT_EQ(r.states[0]["coin"], 250.0 + 470.0);
}

TEST_F(PlayCommand, ButtonsThatAreNotShowingDoNothing) {
    // A command whose button is not showing is reported with its line number and skipped, and the
    // run still ends with status 0. The 250 coins would cover a tank at 235, so it is the running
    // fight that blocks the purchase.
    const RunResult r = Play("claim\nfight\nbuy tank\nfight\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("script line 1: claim ignored: no result panel is showing"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("script line 3: buy tank ignored"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("script line 4: fight ignored"), std::string::npos) << r.err;
    EXPECT_EQ(r.states.at(0)["TotalTank"], 1);
    EXPECT_EQ(r.states.at(0)["state"], "Fight");
}

TEST_F(PlayCommand, ATapOnAUnitPutsItBack) {
    const RunResult r = Play("state\ntap 540 400\ntap 10 10\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(SlotIds(r.states[0]), SlotIds(r.states[1]));
    // Compares whole unit objects, so the taps must leave health and position unchanged too, not
    // just the ids.
    EXPECT_EQ(r.states[0]["player"], r.states[1]["player"]);
}

struct BadScript {
    const char* script;
    const char* message; // on standard error
};

// Joins the fixture to the table of bad scripts, so each row runs as a test with its own save
// directory.
class PlayCommandErrors : public PlayCommand, public ::testing::WithParamInterface<BadScript> {};

TEST_P(PlayCommandErrors, StopWithTheLineAndStatusTwo) {
    const RunResult r = Play(GetParam().script);
    // A script or usage error ends with status 2; designer data that fails to load ends with 1.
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
    // The progress file. Its absence shows that the run ended without saving.
    EXPECT_FALSE(fs::exists(saves() / "bin" / "400.dat"));
}

// A bad designer file stops start-up with the file and the field named, and status 1.
TEST_F(PlayCommand, BadDesignerDataStopsStartUp) {
    // Works on a full copy of the data directory, so the damage to units.json does not touch the
    // source tree.
    const fs::path data = dir() / "data";
    fs::create_directories(data);
    for (const auto& e : fs::directory_iterator(fs::path(SLOTFRONT_SOURCE_DIR) / "data"))
        fs::copy_file(e.path(), data / e.path().filename());
    std::string units = Slurp(data / "units.json");
    const std::string from = "\"MaxHealth\": 100,";
    // The pattern depends on the file's exact spacing. Without this check a reformatted file would
    // make replace throw, as npos is past the end. The first match has to belong to units[0],
    // which the expected message names.
    ASSERT_NE(units.find(from), std::string::npos);
    units.replace(units.find(from), from.size(), "\"MaxHealth\": 0,");
    // The temporary stream is destroyed at the end of the statement, so the file is complete
    // before the binary starts.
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

// Three separate mistakes: no script given, a script file that does not exist, and a stray word
// after `play`.
TEST_F(PlayCommand, CommandLineProblemsAreUsageErrors) {
    EXPECT_EQ(Exec("play --headless").status, 2);
    const RunResult missing = Exec("play --headless --script '" + (dir() / "nope.txt").string() + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read the script"), std::string::npos) << missing.err;
    EXPECT_EQ(Exec("play extra --headless --script {script}", "state\n").status, 2);
}
