// What the game writes for the user (standard output, a screenshot, the balance report, the
// window's trace), how its long-running tools stop, the bounds of the designer data and the
// messages, each tried end to end through the binary as a hostile user would.
#include "Run.h"
#include "Tmpfs.h"
#include "app/XServer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sched.h>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace reliability;
using Json = nlohmann::json;

namespace {

// The children of `pid` now.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> out;
    for (pid_t child = 0; in >> child;)
        out.push_back(child);
    return out;
}

// The threads of `pid` that play a campaign of balance (the runner names them).
size_t CampaignThreads(pid_t pid) {
    size_t n = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "comm");
        std::string name;
        n += std::getline(in, name) && name == "campaign";
    }
    return n;
}

// Running or sleeping, not gone and not a zombie.
bool Alive(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return false;
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Waits up to `seconds` for every pid to be gone; kills what is left (a failed run must not
// leave campaigns playing on) and returns how many were.
size_t Survivors(const std::set<pid_t>& pids, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    size_t alive = 0;
    do {
        alive = 0;
        for (pid_t p : pids)
            alive += Alive(p);
        if (alive == 0)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    for (pid_t p : pids)
        if (Alive(p))
            ::kill(p, SIGKILL);
    return alive;
}

struct Env {
    Scratch dir{"outputs"};
    fs::path data() const { return dir / "data"; }
    fs::path tmp() const { return dir / "tmp"; }
    Env() { fs::create_directories(tmp()); }

    RunResult Run(std::vector<std::string> args, RunSpec spec = {}) {
        spec.args = std::move(args);
        spec.env.emplace("TMPDIR", tmp().string());
        return RunBinary(spec, dir.path());
    }
    // A copy of the shipped designer data with one change, in `name` under the scratch folder.
    fs::path DataCopy(const std::function<void(const fs::path&)>& change,
                      const std::string& name = "designer") {
        const fs::path copy = dir / name;
        fs::create_directories(copy);
        for (const auto& e : fs::directory_iterator(fs::path(SLOTFRONT_SOURCE_DIR) / "data"))
            fs::copy_file(e.path(), copy / e.path().filename(), fs::copy_options::overwrite_existing);
        change(copy);
        return copy;
    }
};

// A message line is one line of printable text (UTF-8 aside): no raw control byte, no
// escape sequence, nothing of a huge token.
void ExpectCleanLines(const std::string& err) {
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        EXPECT_LT(line.size(), 400u) << line.substr(0, 200);
        for (const char c : line)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                << "raw byte " << int(c) << " in: " << line.substr(0, 200);
    }
}

Json Edit(const fs::path& file) {
    return Json::parse(ReadText(file));
}

} // namespace

// ---- Stopping screenshot and balance -------------------------------------------------------

struct StopCase {
    const char* name;
    bool balance;
    int signal;
};

class ToolsStopOnSignals : public ::testing::TestWithParam<StopCase> {};

// Neither tool handled a signal: screenshot died with its temporary saves left in $TMPDIR,
// balance died with its campaigns playing on as orphans and its run folder left behind.
// Now both stop with 128 + the signal, end every campaign and leave $TMPDIR empty; balance's
// campaigns and merge tests are threads of the one process, so no process is left behind.
TEST_P(ToolsStopOnSignals, EndTheirCampaignsAndRemoveTheirTemporaryFolders) {
    const StopCase& c = GetParam();
    Env e;
    std::set<pid_t> children;
    size_t campaigns = 0;
    RunSpec spec = RunSpec().Signal(c.signal, c.balance ? 1500 : 300).Timeout(40);
    // The children seen while campaigns play (the leak checker of a sanitized build clones
    // a helper of its own at exit).
    spec.whileRunning = [&](pid_t pid) {
        const size_t playing = CampaignThreads(pid);
        for (pid_t child : playing || !c.balance ? ChildrenOf(pid) : std::vector<pid_t>{})
            children.insert(child);
        campaigns = std::max(campaigns, playing);
    };
    RunResult r;
    if (c.balance) {
        r = e.Run(
            {"balance", "--levels", "1000", "--seeds", "3", "--jobs", "3", "--out", (e.dir / "out").string()},
            spec);
    } else {
        WriteText(e.dir / "long.script", "buy tank\nwait 1000000\n");
        r = e.Run({"screenshot", (e.dir / "shot.png").string(), "--script", (e.dir / "long.script").string()},
                  spec);
        EXPECT_FALSE(fs::exists(e.dir / "shot.png")) << "a stopped run writes no picture";
    }
    EXPECT_FALSE(r.timedOut) << "the signal did not stop it";
    EXPECT_EQ(r.status, 128 + c.signal) << r.err;
    EXPECT_NE(r.err.find("stopped by signal " + std::to_string(c.signal)), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(e.tmp())) << "a temporary folder was left behind";
    if (c.balance) {
        EXPECT_GT(campaigns, 0u) << "the campaigns were never seen running";
        EXPECT_TRUE(children.empty()) << "a campaign or a merge test ran in a process of its own";
        EXPECT_EQ(Survivors(children, 2.0), 0u) << "processes outlived the command";
        EXPECT_FALSE(fs::exists(e.dir / "out" / "balance.csv")) << "a stopped run writes no report";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToolsStopOnSignals,
    ::testing::Values(StopCase{"ScreenshotInt", false, SIGINT}, StopCase{"ScreenshotTerm", false, SIGTERM},
                      StopCase{"ScreenshotHup", false, SIGHUP}, StopCase{"BalanceInt", true, SIGINT},
                      StopCase{"BalanceTerm", true, SIGTERM}, StopCase{"BalanceHup", true, SIGHUP}),
    [](const auto& info) { return std::string(info.param.name); });

// A balance run killed outright (SIGKILL: no handler runs) left its campaigns and their
// merge-test fights playing on as processes of their own. The campaigns and their merge tests
// are now threads of the one process, and nothing of them outlives it.
TEST(BalanceCampaigns, AreThreadsThatDieWithTheProcessEvenWhenItIsKilled) {
    Env e;
    std::set<pid_t> children;
    RunSpec spec = RunSpec().Timeout(40);
    bool killed = false;
    std::optional<std::chrono::steady_clock::time_point> bothRunning;
    spec.whileRunning = [&](pid_t pid) {
        for (pid_t child : ChildrenOf(pid)) {
            children.insert(child);
            for (pid_t fight : ChildrenOf(child))
                children.insert(fight);
        }
        if (CampaignThreads(pid) == 2 && !bothRunning)
            bothRunning = std::chrono::steady_clock::now();
        // A second into both campaigns, merge-test fights come and go.
        if (!killed && bothRunning &&
            std::chrono::steady_clock::now() - *bothRunning > std::chrono::seconds(1)) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    };
    const RunResult r = e.Run(
        {"balance", "--levels", "1000", "--seeds", "2", "--jobs", "2", "--out", (e.dir / "out").string()},
        spec);
    ASSERT_TRUE(killed) << "the campaigns were never seen running: " << r.err;
    EXPECT_EQ(r.status, 128 + SIGKILL);
    EXPECT_TRUE(children.empty()) << "a campaign or a merge test ran in a process of its own";
    EXPECT_EQ(Survivors(children, 3.0), 0u) << "children outlived a killed parent";
}

// --jobs 8 on one core ran eight campaigns at once, each the slower for it; it is now capped
// at the cores the process may use (here one, by its affinity), and says so.
TEST(BalanceJobs, AreCappedAtTheCores) {
    Env e;
    cpu_set_t saved, one;
    ASSERT_EQ(::sched_getaffinity(0, sizeof saved, &saved), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &saved)) {
            CPU_SET(cpu, &one);
            break;
        }
    size_t most = 0;
    RunSpec spec = RunSpec().Timeout(120);
    spec.whileRunning = [&](pid_t pid) { most = std::max(most, CampaignThreads(pid)); };
    // The spawned game inherits this thread's affinity.
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const RunResult r = e.Run(
        {"balance", "--levels", "2", "--seeds", "3", "--jobs", "8", "--out", (e.dir / "out").string()}, spec);
    ::sched_setaffinity(0, sizeof saved, &saved);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("--jobs 8 capped at the 1 core"), std::string::npos) << r.err;
    EXPECT_EQ(most, 1u) << "campaigns at once on one core";
}

// ---- Output that could not be written ---------------------------------------------------------

struct StdoutCase {
    const char* name;
    std::vector<std::string> args; // DATA: a data folder, SCRIPT: a script that prints state
};

class StandardOutput : public ::testing::TestWithParam<StdoutCase> {};

// Every command exited 0 with its output lost on a full disk (/dev/full); standard output is
// now checked at exit as cat does it.
TEST_P(StandardOutput, AFailedWriteIsAnError) {
    Env e;
    WriteText(e.dir / "state.script", "state\n");
    fs::create_directories(e.data() / "bin");
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args)
        args.push_back(a.starts_with("DATA") ? e.data().string() + a.substr(4)
                       : a == "SCRIPT"       ? (e.dir / "state.script").string()
                                             : a);
    RunSpec spec;
    spec.stdoutFile = "/dev/full";
    // save show needs a file to show: the run before writes one.
    if (GetParam().args.front() == "save") {
        ASSERT_EQ(e.Run({"--headless", "--frames", "1", "--data-dir", e.data().string()}).status, 0);
    }
    const RunResult r = e.Run(args, spec);
    EXPECT_EQ(r.status, 1) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("slotfront: standard output: "), std::string::npos) << r.err.substr(0, 300);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandardOutput,
    ::testing::Values(
        StdoutCase{"Help", {"--help"}}, StdoutCase{"Version", {"--version"}},
        StdoutCase{"PlayState", {"play", "--headless", "--script", "SCRIPT", "--data-dir", "DATA"}},
        StdoutCase{"Autoplay", {"autoplay", "--levels", "1", "--data-dir", "DATA"}},
        StdoutCase{"SaveShow", {"save", "show", "DATA/bin/400.dat"}},
        StdoutCase{"BalanceTable", {"balance", "--levels", "1", "--seeds", "1", "--out", "DATA"}}),
    [](const auto& info) { return std::string(info.param.name); });

// On a full disk the screenshot said "wrote" with status 0 and no file; over a picture
// already there it truncated it and wrote what fitted. Now the old picture stays whole and
// the run fails with the system's reason.
TEST(FullDisk, AScreenshotFailsAndKeepsThePictureThere) {
    Env e;
    const Tmpfs disk(e.dir / "disk", "size=64k");
    if (!disk.error().empty())
        GTEST_SKIP() << "cannot mount a tmpfs (needs root)";
    const fs::path shot = e.dir / "disk" / "shot.png";
    RunResult r = e.Run({"screenshot", shot.string(), "--window", "64x64"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string small = ReadText(shot);
    disk.Fill();
    r = e.Run({"screenshot", shot.string(), "--window", "540x960"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("shot.png: No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(ReadText(shot), small) << "the picture already there was changed";
    EXPECT_EQ(disk.Files(), std::set<std::string>{"shot.png"}) << "a temporary file was left behind";
}

// balance --out on a full disk reported both files written, status 0.
TEST(FullDisk, TheBalanceReportFailsForBothFiles) {
    Env e;
    const Tmpfs disk(e.dir / "disk", "size=16k");
    if (!disk.error().empty())
        GTEST_SKIP() << "cannot mount a tmpfs (needs root)";
    disk.Fill();
    const RunResult r =
        e.Run({"balance", "--levels", "1", "--seeds", "1", "--out", (e.dir / "disk").string()},
              RunSpec().Timeout(60));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("balance.csv: No space left on device"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("balance.json: No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("wrote"), std::string::npos) << r.err;
    EXPECT_TRUE(disk.Files().empty()) << "a temporary file was left behind";
}

// The window's trace went on silently once its disk was full; it now says so once, stops,
// and the game exits 1. It needs a window: on an X server of its own, where no other test
// looks for a window by its title.
TEST(FullDisk, TheWindowTraceSaysItStoppedAndTheGameFails) {
    XServer x(/*alone=*/true);
    if (x.display().empty())
        GTEST_SKIP() << "no X server (Xvfb) could be started";
    const std::string display = x.display();
    Env e;
    const Tmpfs disk(e.dir / "disk", "size=4k");
    if (!disk.error().empty())
        GTEST_SKIP() << "cannot mount a tmpfs (needs root)";
    disk.Fill();
    RunSpec spec = RunSpec().With("DISPLAY", display).With("SDL_VIDEODRIVER", "x11").Timeout(60);
    spec.env["LSAN_OPTIONS"] = "suppressions=" SLOTFRONT_FIXTURES "/lsan-x11.supp";
    const RunResult r = e.Run({"--frames", "30", "--data-dir", e.data().string(), "--trace",
                               (e.dir / "disk" / "trace.jsonl").string()},
                              spec);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("--trace: " + (e.dir / "disk" / "trace.jsonl").string() +
                         ": No space left on device; the trace stops here"),
              std::string::npos)
        << r.err;
}

struct BlockingCase {
    const char* name;
    char kind;                     // 'f' a FIFO at the output, 'd' a link there to /dev/full
    std::vector<std::string> args; // OUT: the output's path, DIR: the scratch folder
    const char* output;            // the output's name in the scratch folder
    const char* message;
};

class BlockingOutputs : public ::testing::TestWithParam<BlockingCase> {};

// A FIFO in place of a screenshot, a balance file or the trace hung the run at its open
// (forever, with no reader); a device there was written through. Each is now refused at the
// start, before any playing, naming what stands there.
TEST_P(BlockingOutputs, AreRefusedAtOnce) {
    const BlockingCase& c = GetParam();
    Env e;
    fs::create_directories(e.dir / "out");
    const fs::path out = e.dir / c.output;
    if (c.kind == 'f')
        ASSERT_EQ(::mkfifo(out.c_str(), 0644), 0);
    else
        fs::create_symlink("/dev/full", out);
    std::vector<std::string> args;
    for (const std::string& a : c.args)
        args.push_back(a == "OUT" ? out.string() : a == "DIR" ? (e.dir / "out").string() : a);
    const RunResult r = e.Run(args, RunSpec().Timeout(20));
    EXPECT_FALSE(r.timedOut) << "the run blocked on its output";
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(std::string(c.output) + ": " + c.message), std::string::npos) << r.err;
    EXPECT_LT(r.seconds, 10.0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlockingOutputs,
    ::testing::Values(BlockingCase{"ScreenshotFifo", 'f', {"screenshot", "OUT"}, "shot.png", "is a FIFO"},
                      BlockingCase{"ScreenshotDevice", 'd', {"screenshot", "OUT"}, "shot.png", "is a device"},
                      BlockingCase{"BalanceFifo",
                                   'f',
                                   {"balance", "--levels", "1", "--seeds", "1", "--out", "DIR"},
                                   "out/balance.json",
                                   "is a FIFO"},
                      BlockingCase{"TraceFifo", 'f', {"--trace", "OUT"}, "trace.jsonl", "is a FIFO"},
                      BlockingCase{"TraceDevice", 'd', {"--trace", "OUT"}, "trace.jsonl", "is a device"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Designer data bounds ----------------------------------------------------------------

struct BoundCase {
    const char* name;
    std::function<void(const fs::path&)> change;
    const char* message;
};

class DesignerBounds : public ::testing::TestWithParam<BoundCase> {};

// Each value started the game and made a fight that never ends (a unit that never arrives or
// never fires), shots that live for ever, or a stage that seats thousands of units. Each is
// now refused at start-up with the file, the field and the bound.
TEST_P(DesignerBounds, AreRefusedNamingTheBound) {
    Env e;
    const fs::path data = e.DataCopy(GetParam().change);
    fs::create_directories(e.data());
    const RunResult r = e.Run({"--headless", "--frames", "5", "--data-dir", e.data().string()},
                              RunSpec().With("SLOTFRONT_DATA_DIR", data.string()));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

void SetUnit(const fs::path& dir, const std::string& pointer, const Json& value) {
    Json units = Edit(dir / "units.json");
    units[Json::json_pointer(pointer)] = value;
    WriteText(dir / "units.json", units.dump());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesignerBounds,
    ::testing::Values(
        BoundCase{
            "CrawlingTank", [](const fs::path& d) { SetUnit(d, "/units/0/Data/moveSpeed", 1e-6); },
            "units.json: units[0].Data.moveSpeed: must be at least 0.052 for this unit to reach the far "
            "flag within 120 s"},
        BoundCase{"DroneThatNeverArrives",
                  [](const fs::path& d) { SetUnit(d, "/units/1/Data/moveSpeed", 0.1); },
                  "units.json: units[1].Data.moveSpeed: must be at least 0.112"},
        BoundCase{"DroneInOrbit", [](const fs::path& d) { SetUnit(d, "/units/1/flyRange/MaxValue", 1e6); },
                  "units.json: units[1].flyRange.MaxValue: must be at most 10"},
        BoundCase{"NeverFires", [](const fs::path& d) { SetUnit(d, "/units/2/Data/attack/MaxValue", 1e30); },
                  "units.json: units[2].Data.attack.MaxValue: must be at most 60"},
        BoundCase{"TeleportingTank", [](const fs::path& d) { SetUnit(d, "/units/0/Data/moveSpeed", 1e30); },
                  "units.json: units[0].Data.moveSpeed: must be at most 20"},
        BoundCase{"HugeBody",
                  [](const fs::path& d) {
                      SetUnit(d, "/units/3/Body", Json::array({50, 1, 1}));
                  },
                  "units.json: units[3].Body: must have every size at most 10"},
        BoundCase{"LevelPast32Bits",
                  [](const fs::path& d) { SetUnit(d, "/units/3/Data/Level", 10000000000LL); },
                  "units.json: units[3].Data.Level: must be at most 1000"},
        BoundCase{"ImmortalShots",
                  [](const fs::path& d) {
                      Json p = Edit(d / "projectiles.json");
                      p["projectiles"][0]["autoRemoveCountdown"] = 1e30;
                      WriteText(d / "projectiles.json", p.dump());
                  },
                  "projectiles.json: projectiles[0].autoRemoveCountdown: must be at most 60"},
        BoundCase{"EndlessGround",
                  [](const fs::path& d) {
                      Json f = Edit(d / "field.json");
                      f["groundSize"] = Json::array({7.0, 0.2, 5000.0});
                      WriteText(d / "field.json", f.dump());
                  },
                  "field.json: groundSize: must have every size at most 100"},
        // Tiny enemy tanks packed without overlap: a stage of 2,500 units.
        BoundCase{"CrowdedStage",
                  [](const fs::path& d) {
                      Json units = Edit(d / "units.json");
                      std::string tank;
                      for (Json& u : units["units"])
                          if (u["Side"] == "Enemy" && u["Kind"] == "Tank" && tank.empty()) {
                              u["Body"] = Json::array({0.02, 0.02, 0.02});
                              tank = u["id"];
                          }
                      WriteText(d / "units.json", units.dump());
                      Json stages = Edit(d / "stages.json");
                      Json crowd = Json::array();
                      for (int i = 0; i < 2500; ++i)
                          crowd.push_back({{"unitID", tank},
                                           {"PositionX", -1.0 + 0.04 * (i % 50)},
                                           {"PositionZ", 0.5 + 0.04 * (i / 50)}});
                      stages["stages"][0]["units"] = crowd;
                      WriteText(d / "stages.json", stages.dump());
                  },
                  "stages.json: stages[0].units: must hold at most 240 units"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Messages ------------------------------------------------------------------------------

// Paths went into messages raw: a newline or an escape sequence in a folder's name reached
// the terminal as it was, and a long path ran on for kilobytes. Now a path is shown as it is
// when it is plain printable text, else quoted and escaped, and a long one is cut.
TEST(Messages, PathsAreEscapedAndShortened) {
    Env e;
    const std::string odd = "de\nsign\x1b[31m";
    const fs::path data =
        e.DataCopy([](const fs::path& d) { SetUnit(d, "/units/3/Data/MaxHealth", 0); }, odd);
    RunResult r = e.Run({"--headless", "--frames", "1", "--data-dir", e.data().string()},
                        RunSpec().With("SLOTFRONT_DATA_DIR", data.string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("de\\x0asign\\x1b[31m/units.json': units[3].Data.MaxHealth: must be at least 1"),
              std::string::npos)
        << r.err;
    ExpectCleanLines(r.err);

    // A picture named with a newline, in a folder with a long name.
    const fs::path deep = e.dir / std::string(150, 'd');
    fs::create_directories(deep);
    r = e.Run({"screenshot", (deep / "a\nb.png").string(), "--window", "32x32"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(deep / "a\nb.png"));
    EXPECT_NE(r.err.find("bytes) ..."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("dddd/a\\x0ab.png' (32x32"), std::string::npos) << r.err;
    ExpectCleanLines(r.err);

    // save show of a file whose name has a newline: the system's reason names it too.
    r = e.Run({"save", "show", (e.dir / "x\ny\x07.dat").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("x\\x0ay\\x07.dat"), std::string::npos) << r.err;
    ExpectCleanLines(r.err);

    // The save points' own lines: a save that fails in a folder whose name has a newline, and
    // a second run refused by that folder's lock.
    const fs::path saves = e.dir / "sa\nves";
    fs::create_directories(saves);
    WriteText(saves / "bin", "a file where the save folder should be");
    r = e.Run({"autoplay", "--levels", "1", "--data-dir", saves.string()});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("progress not saved: '"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("sa\\x0aves/bin/400.dat': Not a directory"), std::string::npos) << r.err;
    ExpectCleanLines(r.err);
    fs::remove(saves / "bin");
    const int held = ::open((saves / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    r = e.Run({"--headless", "--frames", "1", "--data-dir", saves.string()});
    ::close(held);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("sa\\x0aves' is in use by another slotfront"), std::string::npos) << r.err;
    ExpectCleanLines(r.err);
}

struct BoundMessageCase {
    const char* name;
    std::vector<std::string> args;
    const char* script; // for play, or null
    const char* message;
};

class NumberMessages : public ::testing::TestWithParam<BoundMessageCase> {};

// A number past its bound was refused with a message that named no bound, or a wrong one
// ("a whole number of 0 or more" for a value too large).
TEST_P(NumberMessages, NameTheRealBound) {
    const BoundMessageCase& c = GetParam();
    Env e;
    std::vector<std::string> args = c.args;
    if (c.script) {
        WriteText(e.dir / "s.script", c.script);
        args.insert(args.end(), {"--script", (e.dir / "s.script").string(), "--data-dir", e.data().string()});
    }
    const RunResult r = e.Run(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberMessages,
    ::testing::Values(
        BoundMessageCase{
            "FramesTooLarge",
            {"--headless", "--frames", "99999999999999999999"},
            nullptr,
            "--frames takes a whole number from 0 to 9223372036854775807, not '99999999999999999999'"},
        BoundMessageCase{"SeedNegative",
                         {"--headless", "--seed", "-1"},
                         nullptr,
                         "--seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
        BoundMessageCase{"WaitPastAFloat",
                         {"play", "--headless"},
                         "wait 1e39\n",
                         "wait takes a number of seconds from 0 to 1000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The tools say what they do ------------------------------------------------------------

// autoplay --levels N counted fights: seed 1 loses its first fight, so --levels 2 reported
// "levels":2 with final_level 1. It now plays until N levels are won.
TEST(Tools, AutoplayLevelsCountsLevelsWon) {
    Env e;
    const RunResult r = e.Run({"autoplay", "--levels", "2", "--seed", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(Json::parse(line));
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0]["result"], "Lose");
    EXPECT_EQ(lines[1]["level"], 0) << "a lost level is fought again";
    const Json& summary = lines.back()["summary"];
    EXPECT_EQ(summary["levels"], 2);
    EXPECT_EQ(summary["fights"], 3);
    EXPECT_EQ(summary["final_level"], 2);
}

// balance wrote "./balance.csv" (where is that, in a log?) and drew its bar with carriage
// returns into a log file. It now names the absolute folder, and writes one line per change
// when standard error is not a terminal.
TEST(Tools, BalanceSaysWhereItWroteAndLogsItsProgressInLines) {
    Env e;
    RunSpec spec;
    spec.workingDir = e.dir.path();
    const RunResult r = e.Run({"balance", "--levels", "1", "--seeds", "2"}, spec);
    ASSERT_EQ(r.status == 0 || r.status == 1, true) << r.err;
    const fs::path here = fs::canonical(e.dir.path());
    EXPECT_NE(
        r.err.find("wrote " + (here / "balance.csv").string() + " and " + (here / "balance.json").string()),
        std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << "a bar redrawn in place";
    EXPECT_NE(r.err.find("2/2 campaigns"), std::string::npos) << r.err;
    // No update is written twice.
    std::istringstream in(r.err);
    std::string previous;
    for (std::string line; std::getline(in, line); previous = line)
        EXPECT_NE(line, previous) << "the same progress line twice";
}

// state printed the record's double: 1276.0000610351563 for what the game counts as 1276.
TEST(Tools, StateShowsCoinsAsTheGameCountsThem) {
    Env e;
    fs::create_directories(e.data() / "bin");
    const Json record = {{"Slots", nullptr}, {"MaxUnLockedDroneLevel", 1}, {"MaxUnLockedTankLevel", 1},
                         {"level", 3},       {"coin", 1276.0000610351563}, {"TotalTank", 1},
                         {"TotalDrone", 0},  {"TotalLevelsPlayed", 3},     {"IsPremium", false}};
    WriteText(e.dir / "record.json", record.dump());
    ASSERT_EQ(e.Run({"save", "write", (e.data() / "bin" / "400.dat").string()},
                    RunSpec().Stdin(e.dir / "record.json"))
                  .status,
              0);
    // The file keeps the record's value, and save show prints it whole.
    const RunResult show = e.Run({"save", "show", (e.data() / "bin" / "400.dat").string()});
    EXPECT_NE(show.out.find("1276.0000610351563"), std::string::npos) << show.out;
    WriteText(e.dir / "s.script", "state\n");
    const RunResult r = e.Run(
        {"play", "--headless", "--script", (e.dir / "s.script").string(), "--data-dir", e.data().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"coin\":1276.0,"), std::string::npos) << r.out.substr(0, 120);
}
