// Each fault found by trying the game as a hostile user would, end to end through the game
// binary: a row per fault, each naming what the player would have seen.
#include "Run.h"
#include "Saves.h"
#include "game/save/SaveFormat.h"
#include "support/GameDataLayouts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

using namespace reliability;
using Velmo::Data::GameData;
using Json = nlohmann::json;

namespace {

struct Env {
    Scratch dir{"hostile"};
    fs::path data() const { return dir.path() / "data"; }
    fs::path bin(const std::string& name = "") const { return data() / "bin" / name; }
    fs::path prefs() const { return data() / "prefs.json"; }

    Env() { fs::create_directories(bin()); }

    RunResult Game(std::vector<std::string> extra = {}, RunSpec spec = {}) {
        spec.args = {"--headless", "--frames", "5", "--data-dir", data().string()};
        spec.args.insert(spec.args.end(), extra.begin(), extra.end());
        return RunBinary(spec, dir.path());
    }
    RunResult Play(const std::string& script, RunSpec spec = {}) {
        WriteText(dir / "script.txt", script);
        spec.args.insert(spec.args.begin(), {"play", "--headless", "--script", (dir / "script.txt").string(),
                                             "--data-dir", data().string()});
        return RunBinary(spec, dir.path());
    }
    RunResult Tool(std::vector<std::string> args, RunSpec spec = {}) {
        spec.args = std::move(args);
        return RunBinary(spec, dir.path());
    }
    std::optional<GameData> Progress() const { return ReadProgress(bin("400.dat")); }
    std::vector<fs::path> Aside(const fs::path& file) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(file.parent_path()))
            if (e.path().filename().string().starts_with(file.filename().string() + ".unreadable-"))
                out.push_back(e.path());
        return out;
    }
    // A copy of the shipped designer data with one change.
    fs::path DataCopy(const std::function<void(const fs::path&)>& change) {
        const fs::path copy = dir / "designer";
        fs::create_directories(copy);
        for (const auto& e : fs::directory_iterator(fs::path(SLOTFRONT_SOURCE_DIR) / "data"))
            fs::copy_file(e.path(), copy / e.path().filename(), fs::copy_options::overwrite_existing);
        change(copy);
        return copy;
    }
};

} // namespace

// A legal progress file with the Slots array written inside the GameData record crashed
// every start (play, autoplay, save show, and as the settings file).
TEST(HostileFiles, AnInlineSlotsArrayStartsTheGame) {
    Env e;
    savetest::GameDataLayout inlineArray;
    inlineArray.inlineArray = true;
    const std::string bytes = Bytes(savetest::BuildGameData(inlineArray));
    WriteText(e.bin("400.dat"), bytes);
    RunResult r = e.Game();
    EXPECT_EQ(r.status, 0) << r.err;
    r = e.Play("state\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"level\":7"), std::string::npos) << r.out;
    WriteText(e.bin("400.dat"), bytes);
    r = e.Tool({"save", "show", e.bin("400.dat").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("DRONE_2"), std::string::npos) << r.out;
    WriteText(e.bin("settings.dat.dat"), bytes);
    r = e.Game();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(e.Aside(e.bin("settings.dat.dat")).size(), 0u) << "not written, so not moved aside";
}

// Bytes after MessageEnd made the reader throw the file away, and the exit overwrote the
// progress with level 0.
TEST(HostileFiles, BytesAfterTheEndKeepTheProgress) {
    Env e;
    WriteText(e.bin("400.dat"), Encoded(Record(12, 5000)) + std::string(64, '\0') + "junk");
    const RunResult r = e.Game();
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(e.Progress());
    EXPECT_EQ(e.Progress()->level, 12);
    EXPECT_TRUE(e.Aside(e.bin("400.dat")).empty());
}

// An unreadable progress file was replaced at the first save with no copy kept; now it is
// kept as 400.dat.unreadable-<time>, and save show on the copy says why it is unreadable.
TEST(HostileFiles, UnreadableProgressIsKeptAside) {
    Env e;
    const std::string junk = Encoded(Record(3, 5000)).substr(0, 120);
    WriteText(e.bin("400.dat"), junk);
    RunResult r = e.Game();
    EXPECT_EQ(r.status, 0) << r.err;
    const auto aside = e.Aside(e.bin("400.dat"));
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), junk);
    ASSERT_TRUE(e.Progress());
    EXPECT_EQ(e.Progress()->coin, 250.0) << "the run started from the default record";
    r = e.Tool({"save", "show", aside[0].string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("offset"), std::string::npos) << r.err;
    // Three more bad starts: only the newest three copies stay.
    for (int i = 0; i < 3; ++i) {
        WriteText(e.bin("400.dat"), junk + std::to_string(i));
        EXPECT_EQ(e.Game().status, 0);
    }
    EXPECT_EQ(e.Aside(e.bin("400.dat")).size(), 3u);
}

struct SignalCase {
    const char* name;
    bool autoplay;
    int signal;
};

class QuitSignals : public ::testing::TestWithParam<SignalCase> {};

// play and autoplay lost all progress on SIGTERM and SIGINT; SIGHUP was handled nowhere;
// autoplay without --data-dir left its temporary folder behind.
TEST_P(QuitSignals, SaveAndCleanUp) {
    const SignalCase& c = GetParam();
    Env e;
    const fs::path tmp = e.dir / "tmp";
    fs::create_directories(tmp);
    // The signal comes once the first line is out: the game is playing by then.
    RunSpec spec = RunSpec().With("TMPDIR", tmp.string()).Signal(c.signal, 100, true);
    RunResult r;
    if (c.autoplay) {
        spec.args = {"autoplay", "--levels", "100000"};
        r = RunBinary(spec, e.dir.path());
        EXPECT_TRUE(fs::is_empty(tmp)) << "the temporary folder was left behind";
    } else {
        r = e.Play("buy tank\nstate\nwait 100000\n", spec);
        ASSERT_TRUE(e.Progress()) << r.err;
        EXPECT_EQ(e.Progress()->TotalTank, 2) << "the purchase before the signal was saved";
    }
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 128 + c.signal) << r.err;
    EXPECT_NE(r.err.find("progress saved"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuitSignals,
    ::testing::Values(SignalCase{"PlayTerm", false, SIGTERM}, SignalCase{"PlayInt", false, SIGINT},
                      SignalCase{"PlayHup", false, SIGHUP}, SignalCase{"AutoplayTerm", true, SIGTERM},
                      SignalCase{"AutoplayInt", true, SIGINT}, SignalCase{"AutoplayHup", true, SIGHUP}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostileFiles, TheGameSavesOnSighupToo) {
    Env e;
    RunSpec spec = RunSpec().Signal(SIGHUP, 200);
    spec.args = {"--headless", "--data-dir", e.data().string()};
    const RunResult r = RunBinary(spec, e.dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(e.Progress());
}

// A signal in the first milliseconds killed the game before its handlers existed; they now
// go in right after the command line is read, so even a signal at once quits through the
// save points.
TEST(HostileFiles, ASignalRightAtTheStartStillSaves) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Env e;
        RunSpec spec = RunSpec().Signal(signal, 0);
        spec.args = {"--headless", "--data-dir", e.data().string()};
        const RunResult r = RunBinary(spec, e.dir.path());
        EXPECT_FALSE(r.signalled) << "killed by signal " << signal;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(e.Progress()) << "signal " << signal;
    }
}

struct PlantCase {
    const char* name;
    const char* where; // relative to the data dir
    char kind;         // 'f' FIFO, 'l' link to a victim file, 'd' directory, 'b' 3 MB file
};

class PlantedFiles : public ::testing::TestWithParam<PlantCase> {};

// A FIFO at a temp or preference name hung the exit; a link at a temp name had the save
// written into its target; a directory at prefs.json aborted every exit; a huge prefs.json
// was read whole. Each now ends normally, with the progress saved and nothing written
// through a link.
TEST_P(PlantedFiles, TheRunEndsNormallyAndNothingIsWrittenThroughThem) {
    const PlantCase& c = GetParam();
    Env e;
    WriteText(e.bin("400.dat"), Encoded(Record(4, 5000)));
    const fs::path at = e.data() / c.where;
    const fs::path victim = e.dir / "victim.txt";
    WriteText(victim, "keep me");
    switch (c.kind) {
    case 'f':
        ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
        break;
    case 'l':
        fs::create_symlink(victim, at);
        break;
    case 'd':
        fs::create_directories(at / "inside");
        break;
    default:
        WriteText(at, "{\"ints\": {}}" + std::string(3u << 20, ' '));
    }
    // A preference write happens only when something changed: the tutorial step moves on.
    RunResult r = e.Play("buy tank\nwait 1\n", RunSpec().Timeout(30));
    EXPECT_FALSE(r.timedOut) << "the run hung";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadText(victim), "keep me");
    ASSERT_TRUE(e.Progress());
    EXPECT_EQ(e.Progress()->level, 4);
    EXPECT_EQ(e.Progress()->TotalTank, 2) << "the purchase was saved";
}

INSTANTIATE_TEST_SUITE_P(Table, PlantedFiles,
                         ::testing::Values(PlantCase{"FifoAtProgressTemp", "bin/400.dat.tmp", 'f'},
                                           PlantCase{"FifoAtPrefs", "prefs.json", 'f'},
                                           PlantCase{"FifoAtPrefsTemp", "prefs.json.tmp", 'f'},
                                           PlantCase{"LinkAtProgressTemp", "bin/400.dat.tmp", 'l'},
                                           PlantCase{"LinkAtPrefsTemp", "prefs.json.tmp", 'l'},
                                           PlantCase{"LinkAtPrefs", "prefs.json", 'l'},
                                           PlantCase{"DirectoryAtPrefs", "prefs.json", 'd'},
                                           PlantCase{"HugePrefs", "prefs.json", 'b'}),
                         [](const auto& info) { return std::string(info.param.name); });

// level, TotalTank, TotalDrone and TotalLevelsPlayed at 2147483647 wrapped to -2147483648
// and were saved so.
TEST(HostileFiles, CountersAtTheLimitStayThere) {
    Env e;
    const Json slots = Json::array({{{"IsActive", true}, {"unitID", "tank_01"}}});
    const Json record = {{"Slots", slots},
                         {"MaxUnLockedDroneLevel", 1},
                         {"MaxUnLockedTankLevel", 1},
                         {"level", 2147483647},
                         {"coin", 1e12},
                         {"TotalTank", 2147483647},
                         {"TotalDrone", 2147483646},
                         {"TotalLevelsPlayed", 2147483647},
                         {"IsPremium", false}};
    WriteText(e.dir / "record.json", record.dump());
    RunResult r =
        e.Tool({"save", "write", e.bin("400.dat").string()}, RunSpec().Stdin(e.dir / "record.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    r = e.Play("buy tank\nbuy drone\nbuy drone\nfight\nwait 120\n");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(e.Progress());
    EXPECT_EQ(e.Progress()->level, 2147483647);
    EXPECT_EQ(e.Progress()->TotalTank, 2147483647);
    EXPECT_EQ(e.Progress()->TotalDrone, 2147483647);
    EXPECT_EQ(e.Progress()->TotalLevelsPlayed, 2147483647);
}

// Health values the designer data accepts (1,000,000,000) overflowed the battle bar's sum
// (the sanitizer stops the run at the first overflow).
TEST(HostileFiles, HugeHealthSumsDoNotOverflow) {
    Env e;
    const fs::path data = e.DataCopy([](const fs::path& dir) {
        Json units = Json::parse(ReadText(dir / "units.json"));
        for (Json& u : units["units"])
            u["Data"]["MaxHealth"] = 1000000000;
        WriteText(dir / "units.json", units.dump());
    });
    const RunResult r = e.Play("buy tank\nbuy tank\nbuy tank\nfight\nwait 2\nstate\n",
                               RunSpec().With("SLOTFRONT_DATA_DIR", data.string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"health\":1000000000"), std::string::npos) << r.out;
}

struct DataCase {
    const char* name;
    std::function<void(const fs::path&)> change;
    const char* message;
};

class BadDesignerData : public ::testing::TestWithParam<DataCase> {};

// 1e39 in a vector started the game; a 115 MB stages.json was read whole.
TEST_P(BadDesignerData, StopsStartUpNamingFileAndField) {
    Env e;
    const fs::path data = e.DataCopy(GetParam().change);
    const RunResult r = e.Game({}, RunSpec().With("SLOTFRONT_DATA_DIR", data.string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadDesignerData,
    ::testing::Values(
        DataCase{"InfiniteBody",
                 [](const fs::path& d) {
                     std::string t = ReadText(d / "units.json");
                     Json u = Json::parse(t);
                     u["units"][0]["Body"][0] = 1e39;
                     WriteText(d / "units.json", u.dump());
                 },
                 "units.json: units[0].Body: must be [x, y, z] with every number within +-100000"},
        DataCase{"HugeStages",
                 [](const fs::path& d) {
                     WriteText(d / "stages.json", "{\"stages\": [" + std::string(5u << 20, ' ') + "]}");
                 },
                 "stages.json: cannot be read"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScriptCase {
    const char* name;
    std::vector<std::string> args; // after "play --headless", with DATA for the data dir
    const char* pipe;              // a shell command feeding standard input, or null
    const char* message;
};

class BadScripts : public ::testing::TestWithParam<ScriptCase> {};

// --script /dev/zero and `yes state |` ran out of memory; a directory ran as an empty script
// and wrote a save; options parsed numbers differently; messages echoed huge tokens and raw
// NUL bytes. Each ends with status 2, a short message and no save.
TEST_P(BadScripts, EndWithStatusTwoAndAShortMessage) {
    const ScriptCase& c = GetParam();
    Env e;
    std::vector<std::string> args;
    for (std::string a : c.args)
        args.push_back(a == "DATA" ? e.data().string() : a == "SCRIPT" ? (e.dir / "bad.txt").string() : a);
    WriteText(e.dir / "bad.txt", "buy tank\nbuy \x01\x02" + std::string(3, '\0') + "\n");
    RunSpec spec;
    spec.args = args;
    if (c.pipe)
        spec.stdinCommand = c.pipe;
    const RunResult r = RunBinary(spec, e.dir.path());
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 2) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err.substr(0, 300);
    EXPECT_EQ(r.err.find('\0'), std::string::npos) << "raw NUL bytes in the message";
    EXPECT_LT(r.err.find('\n'), 400u) << "the first line is short";
    EXPECT_FALSE(fs::exists(e.bin("400.dat"))) << "nothing was played, nothing saved";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadScripts,
    ::testing::Values(
        ScriptCase{"DevZero",
                   {"play", "--headless", "--script", "/dev/zero", "--data-dir", "DATA"},
                   nullptr,
                   "line 1: longer than 4096 bytes"},
        ScriptCase{"EndlessStdin",
                   {"play", "--headless", "--script", "-", "--data-dir", "DATA"},
                   "yes state",
                   "line 1000001: more than 1000000 commands"},
        ScriptCase{"Directory",
                   {"play", "--headless", "--script", "/", "--data-dir", "DATA"},
                   nullptr,
                   "it is a directory"},
        ScriptCase{"Missing",
                   {"play", "--headless", "--script", "/nonexistent/s.txt", "--data-dir", "DATA"},
                   nullptr,
                   "No such file"},
        ScriptCase{"NulBytes",
                   {"play", "--headless", "--script", "SCRIPT", "--data-dir", "DATA"},
                   nullptr,
                   "not '\\x01\\x02\\x00\\x00\\x00'"},
        ScriptCase{"LevelsPlus", {"autoplay", "--levels", "+3", "--data-dir", "DATA"}, nullptr, "not '+3'"},
        ScriptCase{"LevelsSpace", {"autoplay", "--levels", " 3", "--data-dir", "DATA"}, nullptr, "not ' 3'"},
        ScriptCase{"ScreenshotAtPlus",
                   {"screenshot", "x.png", "--at", "+3", "--data-dir", "DATA"},
                   nullptr,
                   "--at takes a number of seconds from 0 to 3600, not '+3'"},
        ScriptCase{"HugeToken",
                   {"--headless", "--frames", std::string(100000, '9'), "--data-dir", "DATA"},
                   nullptr,
                   "... (100000 bytes)"}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown unit id was erased from the save; it now stays until a unit is put there.
TEST(HostileFiles, UnknownUnitIdsStayInTheSave) {
    Env e;
    Json slots = Json::array();
    slots.push_back({{"IsActive", true}, {"unitID", "tank_01"}});
    slots.push_back({{"IsActive", true}, {"unitID", "laser_tank_99"}});
    const Json record = {{"Slots", slots},
                         {"MaxUnLockedDroneLevel", 1},
                         {"MaxUnLockedTankLevel", 1},
                         {"level", 0},
                         {"coin", 10},
                         {"TotalTank", 1},
                         {"TotalDrone", 0},
                         {"TotalLevelsPlayed", 0},
                         {"IsPremium", false}};
    WriteText(e.dir / "record.json", record.dump());
    ASSERT_EQ(
        e.Tool({"save", "write", e.bin("400.dat").string()}, RunSpec().Stdin(e.dir / "record.json")).status,
        0);
    EXPECT_EQ(e.Game().status, 0);
    ASSERT_TRUE(e.Progress());
    ASSERT_TRUE(e.Progress()->Slots);
    ASSERT_GE(e.Progress()->Slots->size(), 2u);
    EXPECT_EQ((*e.Progress()->Slots)[1]->unitID, "laser_tank_99");
}
