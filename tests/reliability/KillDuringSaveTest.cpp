// SIGKILL at random moments of saving: no kill may leave a progress, settings or preference
// file missing or unreadable. SLOTFRONT_RELIABILITY_KILLS scales the in-process rounds and
// SLOTFRONT_RELIABILITY_GAME_KILLS the rounds against the game binary (bench/reliability.sh
// runs thousands); the figures are printed for the record.
#include "Run.h"
#include "engine/core/Paths.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/save/SaveFormat.h"
#include "game/save/SaveIO.h"

#include <gtest/gtest.h>

using namespace reliability;
using Velmo::Data::GameData;

namespace {

int FromEnv(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

GameData Record(const std::string& tag, int slots) {
    GameData d;
    d.Slots.emplace();
    for (int i = 0; i < slots; ++i)
        d.Slots->push_back(Velmo::Data::SlotData{i % 2 == 0, tag + std::to_string(i)});
    d.level = slots;
    d.coin = 12.5 * slots;
    return d;
}

// Restores the data dir the process had.
struct DataDir {
    explicit DataDir(const fs::path& dir) : previous(engine::Paths::persistentDataPath()) {
        engine::Paths::SetPersistentDataPath(dir);
    }
    ~DataDir() { engine::Paths::SetPersistentDataPath(previous); }
    fs::path previous;
};

} // namespace

// A child saves the progress, the settings and the preferences in a loop, two records
// taking turns; the parent kills it after a random time of up to three saves. After each
// kill all three files load, each as one of its two records.
TEST(KillDuringSave, NoKillLosesOrBreaksAFile) {
    Scratch dir("kill");
    DataDir data(dir.path());
    const GameData a = Record("A_", 24), b = Record("BBBB_", 4000);
    SettingsData sa, sb;
    sb.Ads = sb.Volume = false;
    ASSERT_FALSE(SaveIO::SaveData(a, "400", ".dat"));
    ASSERT_FALSE(SaveIO::SaveData(sa, "settings.dat", ".dat"));
    const fs::path prefsFile = dir / "prefs.json";
    {
        engine::PreferenceStore prefs(prefsFile);
        prefs.SetInt("TutorialIndex", 1);
        ASSERT_TRUE(prefs.Save());
    }
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_FALSE(SaveIO::SaveData(b, "400", ".dat"));
    ASSERT_FALSE(SaveIO::SaveData(a, "400", ".dat"));
    const auto saveUs = std::max<long>(
        1,
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count() /
            2);

    const int rounds = FromEnv("SLOTFRONT_RELIABILITY_KILLS", 300);
    std::mt19937 rng(20261224);
    int lost = 0, sawNew = 0;
    for (int round = 0; round < rounds; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            engine::PreferenceStore prefs(prefsFile);
            for (int i = 0;; ++i) {
                (void)SaveIO::SaveData(i % 2 ? a : b, "400", ".dat");
                (void)SaveIO::SaveData(i % 2 ? sa : sb, "settings.dat", ".dat");
                prefs.SetInt("TutorialIndex", i % 2 ? 1 : 2);
                prefs.Save();
            }
        }
        ::usleep(static_cast<useconds_t>(rng() % (3 * saveUs + 1)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const auto gd = SaveIO::LoadData<GameData>("400", ".dat");
        const auto st = SaveIO::LoadData<SettingsData>("settings.dat", ".dat");
        const int tutorial = engine::PreferenceStore(prefsFile).GetInt("TutorialIndex", -1);
        const bool whole = gd && (*gd == a || *gd == b) && st && (*st == sa || *st == sb) &&
                           (tutorial == 1 || tutorial == 2);
        lost += !whole;
        sawNew += gd && *gd == b;
        EXPECT_TRUE(whole) << "round " << round;
    }
    std::printf(
        "kills during saves: %d, files lost or broken: %d, rounds that ended on the other record: %d\n",
        rounds, lost, sawNew);
    RecordProperty("kills", rounds);
    RecordProperty("lost", lost);
    EXPECT_GT(sawNew, 0) << "no save ever completed; the rounds proved nothing";
    // Killed writes leave temp files behind; the next save clears them, so they never pile up.
    ASSERT_FALSE(SaveIO::SaveData(a, "400", ".dat"));
    int temps = 0;
    for (const auto& e : fs::directory_iterator(dir / "bin"))
        temps += e.path().filename().string().starts_with("400.dat.tmp-");
    EXPECT_EQ(temps, 0);
}

// The game itself, asked to quit and killed during its exit save (SIGTERM, then SIGKILL a
// random moment later): the progress file is always whole, the last one or the new one.
TEST(KillDuringSave, TheGameKilledWhileItSavesOnQuitLosesNothing) {
    Scratch dir("gamekill");
    const int rounds = FromEnv("SLOTFRONT_RELIABILITY_GAME_KILLS", 24);
    std::mt19937 rng(7);
    int lost = 0, saved = 0;
    const fs::path progress = dir / "bin" / "400.dat";
    {
        DataDir data(dir.path());
        ASSERT_FALSE(SaveIO::SaveData(Record("START_", 9), "400", ".dat"));
    }
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::string> argv{"--headless", "--data-dir", dir.path().string()};
        std::vector<char*> cargv;
        std::string bin = SLOTFRONT_BINARY;
        cargv.push_back(bin.data());
        for (std::string& s : argv)
            cargv.push_back(s.data());
        cargv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, SLOTFRONT_BINARY, nullptr, nullptr, cargv.data(), environ), 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Catches(pid, SIGTERM) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 60));
        ::kill(pid, SIGTERM);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 150000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        saved += WIFEXITED(status);
        const auto bytes = ReadText(progress);
        GameData d;
        const bool whole = save::DecodeGameData(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), d);
        lost += !whole;
        EXPECT_TRUE(whole) << "round " << round;
    }
    std::printf("game kills during the exit save: %d (%d had finished), files lost or broken: %d\n", rounds,
                saved, lost);
}
