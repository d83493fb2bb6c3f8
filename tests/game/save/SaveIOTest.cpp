/*
 * Saves, loads and deletes real files through SaveIO and FileIO in a temp folder. The fixture
 * points the process-wide data path at that folder for each test, so SaveIO's files land in its
 * "bin" subfolder. The tests go from plain round trips to missing and unreadable files, then to
 * writes that fail or are killed in a forked child, and last to links, FIFOs and directories
 * standing in the way. Many of them check the folder's contents as well as the loaded record,
 * since a stray file counts as a failure.
 */
#include "game/save/SaveIO.h"

#include "engine/core/Paths.h"
#include "game/save/SaveTestUtil.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace savetest;
using Velmo::Data::GameData;
namespace fs = std::filesystem;

namespace {

class SaveIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data path is shared by the whole process, so the old value is kept and put back in
        // TearDown, which also runs after a failed ASSERT.
        previous = engine::Paths::persistentDataPath();
        engine::Paths::SetPersistentDataPath(dir.path());
    }
    void TearDown() override { engine::Paths::SetPersistentDataPath(previous); }
    // Builds the path without SaveIO, so the tests can check SaveIO's own paths against it. It
    // does not create the folder.
    fs::path Bin(const std::string& name) const { return dir.path() / "bin" / name; }
    // Everything in the save folder, to see that nothing stray is left behind.
    std::vector<std::string> BinListing() const {
        // The iterator throws when "bin" does not exist, so something must have created the folder
        // before this is called.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path() / "bin"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir;
    fs::path previous;
};

// Fills a record to the slot limit with ids that all differ, so its file is large and takes time
// to write. The tag is in every id and its length is the coin value, so "A_" gives 2 coins and
// "BB_" gives 3.
GameData Big(const std::string& tag) {
    GameData d;
    d.Slots.emplace();
    for (std::uint32_t i = 0; i < save::kMaxSlots; ++i)
        d.Slots->push_back(Slot(true, tag + std::to_string(i)));
    d.coin = tag.size();
    return d;
}

} // namespace

TEST_F(SaveIOTest, FilesLiveUnderBinOfTheDataDir) {
    EXPECT_EQ(SaveIO::baseSavePath(), (dir.path() / "bin").string() + "/");
    EXPECT_TRUE(fs::is_directory(dir.path() / "bin"));
    EXPECT_EQ(SaveIO::PathOf("400", ".dat"), Bin("400.dat").string());
    // The extension is added even if the name already ends with it, which is how "settings.dat"
    // becomes settings.dat.dat.
    EXPECT_EQ(SaveIO::PathOf("settings.dat", ".dat"), Bin("settings.dat.dat").string());
    // A changed data dir takes effect at once.
    TempDir other;
    // No undo is needed here, because TearDown sets the path back to the one from before the test.
    engine::Paths::SetPersistentDataPath(other.path());
    EXPECT_EQ(SaveIO::PathOf("400", ".dat"), (other.path() / "bin" / "400.dat").string());
}

TEST_F(SaveIOTest, EveryRecordSavesAndLoadsBack) {
    for (const auto& [name, record] : RecordTable()) {
        SCOPED_TRACE(name);
        // SaveData returns an error code that converts to true on failure, so ASSERT_FALSE means
        // that the save worked.
        ASSERT_FALSE(SaveIO::SaveData(record, "400", ".dat"));
        EXPECT_EQ(SaveIO::LoadData<GameData>("400", ".dat"), record);
    }
    const SettingsData s{true, false, true};
    ASSERT_FALSE(SaveIO::SaveData(s, "settings.dat", ".dat"));
    EXPECT_EQ(SaveIO::LoadData<SettingsData>("settings.dat", ".dat"), s);
    // Repeated saves under one name leave one file, with no temporary files beside it.
    EXPECT_EQ(BinListing(), (std::vector<std::string>{"400.dat", "settings.dat.dat"}));
    // Each kind reads only its own file.
    EXPECT_FALSE(FileIO::ReadFromBinaryFile<SettingsData>(Bin("400.dat")));
    EXPECT_FALSE(FileIO::ReadFromBinaryFile<GameData>(Bin("settings.dat.dat")));
}

TEST_F(SaveIOTest, MissingFileYieldsNoneAndWritesNothing) {
    EXPECT_FALSE(SaveIO::LoadData<GameData>("400", ".dat"));
    EXPECT_FALSE(SaveIO::LoadData<SettingsData>("settings.dat", ".dat"));
    // Listing a missing folder would throw, so after the failed loads "bin" must exist and be
    // empty.
    EXPECT_TRUE(BinListing().empty());
}

// Unreadable content yields none and stays on disk until the next write replaces it.
TEST_F(SaveIOTest, UnreadableFilesYieldNone) {
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<std::uint8_t> noise(600);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(rng());
    auto valid = ReadBytes(Fixtures() / "gd_anatomy.dat");
    // The fixture must be longer than 400 bytes: a shorter one would put the end iterator out of
    // range, and one of exactly 400 would not be cut.
    auto truncated = std::vector<std::uint8_t>(valid.begin(), valid.begin() + 400);
    auto oversized = valid;
    // A good record followed by padding, one byte over the size limit.
    oversized.resize(FileIO::kMaxFileBytes + 1, 0x0B);
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"ZeroBytes", {}},        {"RandomBytes", noise},
        {"Truncated", truncated}, {"SettingsContent", ReadBytes(Fixtures() / "st_ads1_vib1_vol1.dat")},
        {"Oversized", oversized},
    };
    fs::create_directories(dir.path() / "bin");
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteBytes(Bin("400.dat"), bytes);
        EXPECT_FALSE(SaveIO::LoadData<GameData>("400", ".dat"));
        // A failed load may neither delete nor shorten the file.
        EXPECT_EQ(fs::file_size(Bin("400.dat")), bytes.size());
    }
    ASSERT_FALSE(SaveIO::SaveData(RecordTable()[0].second, "400", ".dat"));
    EXPECT_EQ(SaveIO::LoadData<GameData>("400", ".dat"), RecordTable()[0].second);
}

// Something that exists but cannot be read as a file counts as unreadable; a FIFO must
// not block the game.
TEST_F(SaveIOTest, ExistingButUnopenableYieldsNone) {
    // This also creates "bin" itself, which the mkfifo below needs.
    fs::create_directories(Bin("400.dat"));
    EXPECT_FALSE(SaveIO::LoadData<GameData>("400", ".dat"));
    // A plain open of a FIFO for reading waits until a writer appears, so a loader that did this
    // would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(Bin("settings.dat.dat").c_str(), 0644), 0);
    EXPECT_FALSE(SaveIO::LoadData<SettingsData>("settings.dat", ".dat"));
}

TEST_F(SaveIOTest, DeleteDataFile) {
    SaveIO::DeleteDataFile("400", ".dat"); // missing: nothing happens
    EXPECT_TRUE(BinListing().empty());
    ASSERT_FALSE(SaveIO::SaveData(RecordTable()[1].second, "400", ".dat"));
    ASSERT_FALSE(SaveIO::SaveData(SettingsData{}, "settings.dat", ".dat"));
    SaveIO::DeleteDataFile("400", ".dat");
    EXPECT_EQ(BinListing(), std::vector<std::string>{"settings.dat.dat"});
    EXPECT_FALSE(SaveIO::LoadData<GameData>("400", ".dat"));
}

// A write that fails (here: the file-size limit, as a full disk would) is reported and
// leaves the previous file whole, with no temp file behind.
TEST_F(SaveIOTest, FailedWriteKeepsThePreviousFile) {
    const GameData old = RecordTable()[2].second;
    ASSERT_FALSE(SaveIO::SaveData(old, "400", ".dat"));
    const auto before = ReadBytes(Bin("400.dat"));
    // The size limit is set in a child process, so the test process can still write its own files.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Passing the limit raises SIGXFSZ, which ends the process by default. Once the signal is
        // ignored, the write fails with EFBIG and SaveData can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The record's 4096 slots need far more than the 4096 bytes allowed. The child reports
        // only through its exit code, and _exit keeps it from running the test framework's cleanup
        // a second time.
        const std::error_code ec = SaveIO::SaveData(Big("NEW_"), "400", ".dat");
        ::_exit(ec == std::errc::file_too_large ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not report EFBIG";
    EXPECT_EQ(ReadBytes(Bin("400.dat")), before);
    EXPECT_EQ(BinListing(), std::vector<std::string>{"400.dat"});

    // A directory where the file should go: an error, not an exception or a crash.
    fs::create_directories(Bin("settings.dat.dat") / "inside");
    // Here an error is expected, so the returned code must convert to true. The directory has
    // content and must survive the attempt.
    EXPECT_TRUE(SaveIO::SaveData(SettingsData{}, "settings.dat", ".dat"));
    EXPECT_TRUE(fs::is_directory(Bin("settings.dat.dat") / "inside"));
    EXPECT_EQ(BinListing(), (std::vector<std::string>{"400.dat", "settings.dat.dat"}));
}

// A process killed at any moment while saving leaves one whole record: the old or the new.
TEST_F(SaveIOTest, KilledWhileSavingLeavesAWholeFile) {
    const GameData a = Big("A_"), b = Big("BB_");
    // Kill within about three saves' time, so some kills land mid-write and some after.
    const auto t0 = std::chrono::steady_clock::now();
    // The order matters: the file holds `a` when the rounds begin and the child saves `b` first,
    // so a `b` found later proves that a child completed a save.
    ASSERT_FALSE(SaveIO::SaveData(b, "400", ".dat"));
    ASSERT_FALSE(SaveIO::SaveData(a, "400", ".dat"));
    const auto saveUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count() /
        2;
    // The delays run from 0 to 3 * saveUs microseconds: with 2000 per save, from 0 to 6000. The
    // added 1 keeps the modulus above zero even if a save measures as 0.
    std::mt19937 rng(11);
    int sawB = 0;
    for (int round = 0; round < 20; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The loop never ends, so the child cannot fall through into the rest of the test;
            // only the kill stops it. Even turns save `b`, odd ones `a`.
            for (int i = 0;; ++i)
                (void)SaveIO::SaveData(i % 2 ? a : b, "400", ".dat");
        }
        ::usleep(static_cast<useconds_t>(rng() % (3 * saveUs + 1)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure that it is gone before the file is read.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const auto loaded = SaveIO::LoadData<GameData>("400", ".dat");
        ASSERT_TRUE(loaded) << "round " << round << ": the save file was left broken";
        ASSERT_TRUE(*loaded == a || *loaded == b) << "round " << round;
        sawB += *loaded == b;
    }
    EXPECT_GT(sawB, 0) << "the child never completed a save; the test proved nothing";
}

namespace {

// Things that can stand where 400.dat should be. None blocks or crashes the load, and the
// first save keeps each aside instead of destroying it.
struct Hostile {
    const char* name;
    // `file` is the place to occupy. `victim` is a good save outside the folder, which only the
    // link case uses.
    void (*make)(const fs::path& file, const fs::path& victim);
};

// The link to a good save leads to a record that would load, so its refusal must come from its
// being a link.
const Hostile kHostile[] = {
    {"random bytes",
     [](const fs::path& f, const fs::path&) { WriteBytes(f, std::vector<std::uint8_t>(300, 0xA5)); }},
    {"settings record",
     [](const fs::path& f, const fs::path&) {
         // The content is a whole record, but of the other kind.
         WriteBytes(f, ReadBytes(Fixtures() / "st_ads1_vib1_vol1.dat"));
     }},
    {"over 1 MiB",
     [](const fs::path& f, const fs::path&) {
         WriteBytes(f, std::vector<std::uint8_t>(FileIO::kMaxFileBytes + 1));
     }},
    {"directory", [](const fs::path& f, const fs::path&) { fs::create_directories(f / "inside"); }},
    {"FIFO", [](const fs::path& f, const fs::path&) { ::mkfifo(f.c_str(), 0644); }},
    {"link to a good save", [](const fs::path& f, const fs::path& v) { fs::create_symlink(v, f); }},
    {"dangling link",
     [](const fs::path& f, const fs::path&) { fs::create_symlink("/nonexistent/400.dat", f); }},
};

} // namespace

TEST_F(SaveIOTest, WhatCannotBeReadIsKeptAsideBeforeTheFirstSave) {
    const GameData mine = RecordTable()[2].second;
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.name);
        // Each case starts with an empty folder, so the count of files moved aside begins at zero.
        // remove_all deletes a link and not its target, so the victim outside the folder stays.
        fs::remove_all(dir.path() / "bin");
        fs::create_directories(dir.path() / "bin");
        const fs::path victim = dir.path() / "victim.dat";
        ASSERT_FALSE(FileIO::WriteToBinaryFile(victim.string(), RecordTable()[0].second));
        const auto victimBytes = ReadBytes(victim);
        h.make(Bin("400.dat"), victim);
        // Keep the load before the save. In FailedWriteKeepsThePreviousFile no load comes first
        // and saving onto a directory gives an error, while here, after the failed load, the save
        // goes through.
        EXPECT_FALSE(SaveIO::LoadData<GameData>("400", ".dat"));
        ASSERT_FALSE(SaveIO::SaveData(mine, "400", ".dat"));
        EXPECT_EQ(SaveIO::LoadData<GameData>("400", ".dat"), mine);
        const auto aside = engine::SafeFile::MovedAside(Bin("400.dat"));
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(victim), victimBytes) << "a link's target is never written";
        // A good file is not moved aside again.
        ASSERT_FALSE(SaveIO::SaveData(mine, "400", ".dat"));
        EXPECT_EQ(engine::SafeFile::MovedAside(Bin("400.dat")).size(), 1u);
    }
}

TEST_F(SaveIOTest, OnlyTheNewestThreeUnreadableCopiesAreKept) {
    fs::create_directories(dir.path() / "bin");
    std::vector<std::vector<std::uint8_t>> written;
    for (int round = 0; round < 5; ++round) {
        // The sizes run from 10 to 14 bytes, so each round's copy can be told apart later.
        written.push_back(std::vector<std::uint8_t>(10 + round, 0xEE));
        WriteBytes(Bin("400.dat"), written.back());
        EXPECT_FALSE(SaveIO::LoadData<GameData>("400", ".dat"));
        ASSERT_FALSE(SaveIO::SaveData(RecordTable()[1].second, "400", ".dat"));
    }
    const auto aside = engine::SafeFile::MovedAside(Bin("400.dat"));
    // Five copies were set aside and rounds 0 and 1 have been dropped, so aside[0] is the 12-byte
    // copy of round 2 and aside[2] the 14-byte copy of round 4.
    ASSERT_EQ(aside.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(ReadBytes(aside[i]), written[2 + i]) << "oldest first, newest last";
}

// The old fixed temporary name, planted as a link, a FIFO or a directory, is never opened:
// the save goes through and the link's target keeps its bytes.
TEST_F(SaveIOTest, PlantedTempNamesAreNeverOpened) {
    const fs::path victim = dir.path() / "victim.txt";
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        fs::remove_all(dir.path() / "bin");
        fs::create_directories(dir.path() / "bin");
        { std::ofstream(victim) << "keep me"; }
        const fs::path temp = Bin("400.dat.tmp");
        // Each kind would expose an open of this name differently: writing through the link
        // changes the victim, a plain open of the FIFO for writing waits for a reader, and a
        // directory cannot be opened for writing.
        if (kind == 0)
            fs::create_symlink(victim, temp);
        else if (kind == 1)
            ASSERT_EQ(::mkfifo(temp.c_str(), 0644), 0);
        else
            fs::create_directory(temp);
        ASSERT_FALSE(SaveIO::SaveData(RecordTable()[2].second, "400", ".dat"));
        EXPECT_EQ(SaveIO::LoadData<GameData>("400", ".dat"), RecordTable()[2].second);
        // Read in every round, though only the link of round 0 leads to this file.
        std::ifstream in(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    }
}
