// The save points end to end through the game binary: a write that fails is said and never
// claimed, a closed standard output quits through the saves, and progress reaches the disk
// during play, not only at the exit.
#include "Run.h"
#include "Saves.h"
#include "Tmpfs.h"
#include "game/save/SaveFormat.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/mount.h>

using namespace reliability;
using Velmo::Data::GameData;
using Json = nlohmann::json;

namespace {

std::optional<GameData> Decode(const std::string& bytes) {
    GameData d;
    if (!save::DecodeGameData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                              d))
        return std::nullopt;
    return d;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

enum class Fault { DataDirIsAFile, FullDisk, ReadOnly, FileSizeLimit };
enum class Mode { Play, PlayStoppedBySigterm, Autoplay, Game };

struct FailCase {
    const char* name;
    Fault fault;
    Mode mode;
    const char* reason; // the system's words
};

class FailedSaves : public ::testing::TestWithParam<FailCase> {};

// Every mode exited 0 on a full disk, a read-only folder or a data directory that is a
// file, and play and autoplay said "progress saved" when stopped; a file size limit killed
// the game outright. Now each says which file was not saved and why, once, leaves the
// previous file whole, claims nothing, and exits with status 3.
TEST_P(FailedSaves, AreSaidOnceLeaveTheOldFileAndFailTheRun) {
    const FailCase& c = GetParam();
    Scratch dir("failsave");
    fs::path data = dir / "data";
    std::optional<Tmpfs> mount;
    RunSpec spec;
    // A level the bot passes with the coins given: autoplay plays until it has won its levels.
    const std::string previous = Encoded(Record(1, 5000));
    const auto seed = [&] {
        fs::create_directories(data / "bin");
        WriteText(data / "bin" / "400.dat", previous);
    };
    switch (c.fault) {
    case Fault::DataDirIsAFile:
        data = dir / "not-a-folder";
        WriteText(data, "a file");
        break;
    case Fault::FullDisk:
    case Fault::ReadOnly:
        mount.emplace(data, "size=256k,mode=0755");
        if (!mount->error().empty())
            GTEST_SKIP() << "cannot mount a tmpfs for the fault (needs root): " << mount->error();
        seed();
        if (c.fault == Fault::FullDisk)
            mount->Fill();
        else if (!mount->MakeReadOnly())
            GTEST_SKIP() << "cannot remount the tmpfs read-only: " << std::strerror(errno);
        break;
    case Fault::FileSizeLimit:
        if (!fs::exists("/usr/bin/prlimit"))
            GTEST_SKIP() << "no /usr/bin/prlimit to set the file size limit with";
        seed();
        // Below a progress file (about 900 bytes), above the run's messages.
        spec.wrapper = {"/usr/bin/prlimit", "--fsize=600", "--"};
        break;
    }
    const fs::path progress = data / "bin" / "400.dat";
    switch (c.mode) {
    case Mode::Play:
    case Mode::PlayStoppedBySigterm:
        WriteText(dir / "script.txt",
                  c.mode == Mode::Play ? "buy tank\nstate\n" : "buy tank\nstate\nwait 100000\n");
        spec.args = {"play",       "--headless", "--script", (dir / "script.txt").string(),
                     "--data-dir", data.string()};
        if (c.mode == Mode::PlayStoppedBySigterm)
            spec.Signal(SIGTERM, 100, /*afterOutput=*/true);
        break;
    case Mode::Autoplay:
        spec.args = {"autoplay", "--levels", "2", "--data-dir", data.string()};
        break;
    case Mode::Game:
        spec.args = {"--headless", "--frames", "5", "--data-dir", data.string()};
        break;
    }
    const RunResult r = RunBinary(spec.Timeout(120), dir.path());
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.signalled) << "killed by signal " << r.status - 128 << "\n" << r.err;
    EXPECT_EQ(r.status, 3) << r.err;
    const std::string line = "slotfront: progress not saved: " + progress.string() + ": " + c.reason + "\n";
    EXPECT_EQ(Count(r.err, line), 1u) << "want once: " << line << "got:\n" << r.err;
    EXPECT_EQ(r.err.find("progress saved"), std::string::npos) << r.err;
    if (c.mode == Mode::PlayStoppedBySigterm) {
        EXPECT_NE(r.err.find("slotfront: play: stopped by signal 15 at script line 3\n"), std::string::npos)
            << r.err;
    }
    if (c.fault == Fault::DataDirIsAFile)
        EXPECT_EQ(ReadText(data), "a file");
    else
        EXPECT_EQ(ReadText(progress), previous) << "the previous progress was touched";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedSaves,
    ::testing::Values(
        FailCase{"FilePlay", Fault::DataDirIsAFile, Mode::Play, "Not a directory"},
        FailCase{"FileSigterm", Fault::DataDirIsAFile, Mode::PlayStoppedBySigterm, "Not a directory"},
        FailCase{"FileAutoplay", Fault::DataDirIsAFile, Mode::Autoplay, "Not a directory"},
        FailCase{"FileGame", Fault::DataDirIsAFile, Mode::Game, "Not a directory"},
        FailCase{"FullPlay", Fault::FullDisk, Mode::Play, "No space left on device"},
        FailCase{"FullSigterm", Fault::FullDisk, Mode::PlayStoppedBySigterm, "No space left on device"},
        FailCase{"FullAutoplay", Fault::FullDisk, Mode::Autoplay, "No space left on device"},
        FailCase{"FullGame", Fault::FullDisk, Mode::Game, "No space left on device"},
        FailCase{"ReadOnlyPlay", Fault::ReadOnly, Mode::Play, "Read-only file system"},
        FailCase{"ReadOnlyAutoplay", Fault::ReadOnly, Mode::Autoplay, "Read-only file system"},
        FailCase{"SizeLimitPlay", Fault::FileSizeLimit, Mode::Play, "File too large"},
        FailCase{"SizeLimitSigterm", Fault::FileSizeLimit, Mode::PlayStoppedBySigterm, "File too large"},
        FailCase{"SizeLimitAutoplay", Fault::FileSizeLimit, Mode::Autoplay, "File too large"}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<Json> States(const std::string& out) {
    std::vector<Json> states;
    std::size_t from = 0;
    for (auto nl = out.find('\n'); nl != std::string::npos; from = nl + 1, nl = out.find('\n', from))
        states.push_back(Json::parse(out.substr(from, nl - from), nullptr, false));
    return states;
}

// The failure shows on screen too, once: the same failure at the next save (a merge) is no
// news, while the game plays on as before.
TEST(FailedSaves, ShowOnceAsAToast) {
    Scratch dir("failtoast");
    const fs::path data = dir / "not-a-folder";
    WriteText(data, "a file");
    WriteText(dir / "script.txt", "buy tank\nwait 1\nstate\nwait 5\ndrag 1 0\nwait 2\nstate\n");
    RunSpec spec;
    spec.args = {"play",       "--headless", "--script", (dir / "script.txt").string(),
                 "--data-dir", data.string()};
    const RunResult r = RunBinary(spec, dir.path());
    const std::vector<Json> states = States(r.out);
    ASSERT_EQ(states.size(), 2u) << r.out << r.err;
    EXPECT_EQ(states[0]["TotalTank"], 2) << "the purchase went through";
    EXPECT_EQ(states[0]["ui"]["toast"], "Progress not saved: Not a directory");
    EXPECT_EQ(states[1]["MaxUnLockedTankLevel"], 2) << "the merge went through";
    EXPECT_TRUE(states[1]["ui"]["toast"].is_null()) << states[1]["ui"];
    EXPECT_EQ(r.status, 3) << r.err;
}

// With the development log off (every mode), the notice that a damaged file was kept aside
// never showed; it is for the player and goes to standard error.
TEST(FailedSaves, AKeptAsideFileIsSaid) {
    Scratch dir("keptaside");
    const fs::path bin = dir / "data" / "bin";
    fs::create_directories(bin);
    WriteText(bin / "400.dat", Encoded(Record(3, 5000)).substr(0, 100));
    RunSpec spec;
    spec.args = {"--headless", "--frames", "5", "--data-dir", (dir / "data").string()};
    const RunResult r = RunBinary(spec, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("slotfront: " + (bin / "400.dat").string() + " could not be read"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("; kept as " + (bin / "400.dat.unreadable-").string()), std::string::npos) << r.err;
}

struct PipeCase {
    const char* name;
    bool autoplay;
};

class ClosedOutput : public ::testing::TestWithParam<PipeCase> {};

// `| head -1` killed play and autoplay with SIGPIPE at their next line, and everything
// since the last exit was lost. Now the closed pipe is a quit like SIGTERM: the save points
// run, the run says why it stopped, and the status is 128 + SIGPIPE, as a shell expects.
TEST_P(ClosedOutput, QuitsThroughTheSavePoints) {
    const PipeCase& c = GetParam();
    Scratch dir("pipe");
    const fs::path data = dir / "data";
    RunSpec spec = RunSpec().CloseOutputAfter(1).Timeout(120);
    if (c.autoplay) {
        spec.args = {"autoplay", "--levels", "100000", "--data-dir", data.string()};
    } else {
        // The first state line is read; the second, a game hour later, finds the pipe closed.
        WriteText(dir / "script.txt", "buy tank\nstate\nwait 3600\nstate\nwait 100000\n");
        spec.args = {"play",       "--headless", "--script", (dir / "script.txt").string(),
                     "--data-dir", data.string()};
    }
    const RunResult r = RunBinary(spec, dir.path());
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.signalled) << "killed by signal " << r.status - 128;
    EXPECT_EQ(r.status, 128 + SIGPIPE) << r.err;
    EXPECT_NE(r.err.find("stopped: standard output closed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("; progress saved"), std::string::npos) << r.err;
    const auto saved = Decode(ReadText(data / "bin" / "400.dat"));
    ASSERT_TRUE(saved) << "no progress file";
    if (c.autoplay)
        EXPECT_GE(saved->TotalLevelsPlayed, 1) << "the fight of the line read was saved";
    else
        EXPECT_EQ(saved->TotalTank, 2) << "the purchase was saved";
}

INSTANTIATE_TEST_SUITE_P(Table, ClosedOutput,
                         ::testing::Values(PipeCase{"Play", false}, PipeCase{"Autoplay", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CrashCase {
    const char* name;
    const char* script; // ends with the state line the save must match
    int level;          // the level that line shows: 1 after the won fight
};

class KilledAfter : public ::testing::TestWithParam<CrashCase> {};

// The progress reached the disk only at a pause or the exit: SIGKILL (a crash, a power cut)
// after a claimed win, a purchase or a merge lost it. Now each is written within a second,
// so the save killed later holds what the game last showed.
TEST_P(KilledAfter, TheSaveHoldsWhatTheGameShowed) {
    const CrashCase& c = GetParam();
    Scratch dir("crash");
    const fs::path data = dir / "data";
    WriteText(dir / "script.txt", std::string(c.script) + "wait 100000\n");
    // The game plays on after the line; a write it put off is due within a second.
    RunSpec spec = RunSpec().Signal(SIGKILL, 2500, /*afterOutput=*/true).Timeout(120);
    spec.args = {"play",       "--headless", "--script", (dir / "script.txt").string(),
                 "--data-dir", data.string()};
    const RunResult r = RunBinary(spec, dir.path());
    ASSERT_TRUE(r.signalled && r.status == 128 + SIGKILL) << r.status << "\n" << r.err;
    const std::vector<Json> states = States(r.out);
    ASSERT_EQ(states.size(), 1u) << r.out;
    const Json& shown = states[0];
    ASSERT_EQ(shown["level"], c.level) << shown.dump();
    const auto saved = Decode(ReadText(data / "bin" / "400.dat"));
    ASSERT_TRUE(saved) << "no progress file after the kill";
    EXPECT_EQ(saved->level, shown["level"]);
    // state shows the coins as the game counts them, in single precision.
    EXPECT_EQ(float(saved->coin), shown["coin"].get<float>());
    EXPECT_EQ(saved->TotalTank, shown["TotalTank"]);
    EXPECT_EQ(saved->TotalDrone, shown["TotalDrone"]);
    EXPECT_EQ(saved->MaxUnLockedTankLevel, shown["MaxUnLockedTankLevel"]);
    ASSERT_TRUE(saved->Slots);
    ASSERT_EQ(saved->Slots->size(), shown["slots"].size());
    for (std::size_t i = 0; i < saved->Slots->size(); ++i)
        EXPECT_EQ((*saved->Slots)[i] ? (*saved->Slots)[i]->unitID : "", shown["slots"][i]["unitID"])
            << "slot " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KilledAfter,
    ::testing::Values(CrashCase{"ClaimedWin", "buy drone\nfight\nwait 60\nclaim\nwait 2\nstate\n", 1},
                      CrashCase{"DeclinedWin", "buy drone\nfight\nwait 60\nwait 6\nnothanks\nwait 2\nstate\n",
                                1},
                      CrashCase{"Purchase", "buy tank\nwait 2\nstate\n", 0},
                      // The merge comes within the second after the purchase's save: it waits, not lost.
                      CrashCase{"PurchaseThenMerge", "buy tank\ndrag 1 0\nwait 2\nstate\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
