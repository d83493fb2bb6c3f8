/*
 * Checks what a PreferenceStore leaves on disk and what it makes of a file it finds there. Values
 * go in through the setters, reach the file by Save or by the store's destructor, and are read
 * back through another store on the same path. The fixture gives each test a directory of its own,
 * and tests that need a damaged or odd file put it in place before they construct the store.
 * Failed writes are provoked by a process-wide file size limit, which has to be lifted again
 * before a save can succeed.
 */
#include "engine/prefs/PreferenceStore.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes past `bytes` fail with EFBIG while it lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // Going past the limit raises SIGXFSZ, which by default ends the process. It has to be
        // ignored before the limit is set, so that the write fails with an error instead.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Just the soft limit is lowered. The hard limit stays, because an unprivileged process
        // could not raise it again in the destructor.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the signal stays ignored until the old limit is back.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the limit when it is destroyed, while the first guard is still meant to
    // hold it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A fresh directory per test, removed afterwards.
class Prefs : public ::testing::Test {
protected:
    // Process id and test name keep parallel runs apart. The directory is removed first in case an
    // earlier run with the same id was cut short; removing a missing path is no error.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("slotfront-prefs-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.json";
    }
    // The stores are locals of the test body and are gone by now, so a save from a destructor
    // can't bring the directory back after its removal.
    void TearDown() override { fs::remove_all(dir); }

    // Replaces the whole file. Going by the string's length, it also writes zero bytes, and the
    // stream is closed on return, so a store made next finds the full text.
    void Write(const std::string& text) const {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    std::string Read() const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir;
    fs::path file;
};

TEST_F(Prefs, ValuesSurviveASaveAndAReload) {
    {
        // The inner block ends this store before the next one is made, so what `again` returns has
        // come from the file.
        PreferenceStore store(file);
        EXPECT_EQ(store.GetInt("TutorialIndex"), 0);
        EXPECT_FALSE(store.HasKey("TutorialIndex"));
        store.SetInt("TutorialIndex", 3);
        // The smallest 32-bit int, written as a subtraction because 2147483648 itself doesn't fit
        // an int.
        store.SetInt("negative", -2147483647 - 1);
        store.SetFloat("volume", 0.1f);
        store.SetString("name", "Ünïcode \"quoted\"\n");
        store.SetString("gone", "x");
        store.DeleteKey("gone");
        EXPECT_TRUE(store.Save());
        EXPECT_FALSE(store.hasUnsavedChanges());
    }
    PreferenceStore again(file);
    // The fallback 7 differs from the saved 3, so a lost key can't pass for a saved one.
    EXPECT_EQ(again.GetInt("TutorialIndex", 7), 3);
    EXPECT_EQ(again.GetInt("negative"), -2147483647 - 1);
    // 0.1 has no exact binary form, so the saved text needs enough digits to lead back to the same
    // float.
    EXPECT_EQ(again.GetFloat("volume"), 0.1f); // bit for bit
    EXPECT_EQ(again.GetString("name"), "Ünïcode \"quoted\"\n");
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_EQ(again.GetString("gone", "fallback"), "fallback");
}

TEST_F(Prefs, AKeyHoldsOneTypeAtATime) {
    PreferenceStore store(file);
    store.SetInt("k", 5);
    // Asking for another type gives the caller's fallback; the 5 is not converted to 5.0 or "5".
    EXPECT_EQ(store.GetFloat("k", -1.f), -1.f);
    EXPECT_EQ(store.GetString("k", "d"), "d");
    store.SetString("k", "five");
    // Setting the string has replaced the int under the same key, so no stale 5 turns up.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "five");
    EXPECT_TRUE(store.HasKey("k"));
}

TEST_F(Prefs, DeleteAllIsSavedToo) {
    {
        PreferenceStore store(file);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        ASSERT_TRUE(store.Save());
    }
    {
        PreferenceStore store(file);
        // This store got its keys from the file. Had the deletion not counted as a change to save,
        // the third store would find them again.
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(file);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
}

// The unnamed store is destroyed at the end of its statement, so its destructor has written the
// value before the next line reads the file.
TEST_F(Prefs, UnsavedChangesAreWrittenWhenTheStoreGoes) {
    { PreferenceStore(file).SetInt("TutorialIndex", 4); }
    EXPECT_EQ(PreferenceStore(file).GetInt("TutorialIndex"), 4);
}

TEST_F(Prefs, MissingDirectoryIsCreatedOnSave) {
    // Neither `a` nor `b` exists yet, so Save has to create two levels.
    const fs::path nested = dir / "a" / "b" / "prefs.json";
    PreferenceStore store(nested);
    store.SetInt("x", 1);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(nested).GetInt("x"), 1);
}

TEST_F(Prefs, CorruptOrOddFilesGiveAnEmptyStoreOrTheirSoundPart) {
    struct Case {
        const char* name;
        std::string text;
        int expectedA; // -1: absent
    };
    // Bad values are dropped one by one: "1" is a string, 1.5 is no integer, and 99999999999 is
    // beyond a 32-bit int. In the float row 1e39 is past the largest float, about 3.4e38, yet the
    // int 3 beside it is kept. The binary row passes its length, 5, because a plain C string would
    // end at the leading zero byte.
    const Case cases[] = {
        {"empty", "", -1},
        {"truncated", R"({"ints": {"a": 1)", -1},
        {"not json", "hello", -1},
        {"array", "[1, 2, 3]", -1},
        {"binary", std::string("\x00\xff\xfe{\x01", 5), -1},
        {"wrong section type", R"({"ints": "a"})", -1},
        {"wrong value types", R"({"ints": {"a": "1", "b": 1.5, "c": 99999999999, "d": -5}})", -1},
        // Beyond a float's range: such a value could not be saved again, so it is not taken.
        {"floats out of range", R"({"ints": {"a": 3}, "floats": {"b": 1e39, "c": -1e300}})", 3},
        {"sound", R"({"ints": {"a": 9}, "floats": {"f": 2.5}, "strings": {"s": "t"}})", 9},
        // Well-formed, but nested past any preference file's needs: not built, not read.
        {"nested 100 deep",
         R"({"ints": {"a": 4}, "x": )" + std::string(100, '[') + std::string(100, ']') + "}", -1},
    };
    for (const Case& c : cases) {
        Write(c.text);
        PreferenceStore store(file);
        EXPECT_EQ(store.GetInt("a", -1), c.expectedA) << c.name;
        EXPECT_FALSE(store.HasKey("b")) << c.name;
        EXPECT_FALSE(store.HasKey("c")) << c.name;
    }
    Write(R"({"ints": {"d": -5}, "floats": {"f": 2.5}, "strings": {"s": "t"}})");
    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("d"), -5);
    EXPECT_EQ(store.GetFloat("f"), 2.5f);
    EXPECT_EQ(store.GetString("s"), "t");
}

TEST_F(Prefs, ACorruptFileIsReplacedByTheNextSave) {
    Write("{{{{");
    PreferenceStore store(file);
    store.SetInt("TutorialIndex", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(file).GetInt("TutorialIndex"), 2);
}

// The disk fills up halfway through the write (a file size limit stands in for it): the old
// file stays as it was, the changes stay pending, and no temporary file is left behind.
TEST_F(Prefs, AFailedSaveLeavesTheOldFileWhole) {
    {
        PreferenceStore store(file);
        store.SetInt("TutorialIndex", 1);
        ASSERT_TRUE(store.Save());
    }
    const std::string before = Read();
    PreferenceStore store(file);
    store.SetInt("TutorialIndex", 2);
    // 100000 characters are far more than the 4096 bytes allowed below, so the write breaks off
    // partway.
    store.SetString("big", std::string(100000, 'x'));
    {
        FileSizeLimit full(4096);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(PreferenceStore(file).GetInt("TutorialIndex"), 1);
    EXPECT_EQ(store.GetInt("TutorialIndex"), 2) << "the change is still there to save later";
    // directory_iterator leaves out "." and "..", so a count of one means that prefs.json is
    // alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "the failed temporary file is cleaned up";
    EXPECT_TRUE(store.Save()) << "works again once there is room";
    EXPECT_EQ(PreferenceStore(file).GetInt("TutorialIndex"), 2);
}

// What others leave at the old fixed temporary name (a link into another file, a FIFO, a
// directory) neither blocks the save nor receives its bytes.
TEST_F(Prefs, PlantedTempNamesAreNeverOpened) {
    const fs::path victim = dir / "victim.txt";
    const fs::path temp = file.string() + ".tmp";
    struct Case {
        const char* name;
        void (*plant)(const fs::path& temp, const fs::path& victim);
    };
    // Each object would hurt a plain open for writing: the link leads the bytes into the victim,
    // the FIFO blocks while nobody reads it, and a directory can't be opened for writing.
    const Case cases[] = {
        {"link", [](const fs::path& t, const fs::path& v) { fs::create_symlink(v, t); }},
        {"FIFO", [](const fs::path& t, const fs::path&) { ASSERT_EQ(::mkfifo(t.c_str(), 0644), 0); }},
        {"directory", [](const fs::path& t, const fs::path&) { fs::create_directory(t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting afresh is needed because creating a link or a FIFO fails when the name is
        // already taken.
        fs::remove_all(dir);
        fs::create_directories(dir);
        { std::ofstream(victim) << "keep me"; }
        c.plant(temp, victim);
        PreferenceStore store(file);
        store.SetInt("TutorialIndex", 4);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(PreferenceStore(file).GetInt("TutorialIndex"), 4);
        std::ifstream in(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    }
}

} // namespace

namespace {

// What can stand where prefs.json should be; each is read as an empty store without
// blocking, and the first save keeps it aside as prefs.json.unreadable-<time>.
struct Hostile {
    const char* name;
    void (*make)(const fs::path& file);
};

// The oversized file is valid JSON: 11 characters and 1048576 spaces make 1048587 bytes, so size
// alone rules it out. The dangling link needs a look at the link itself, since a check that
// follows it finds nothing there. The directory has an entry inside, so it can't simply be
// replaced by a file.
const Hostile kHostile[] = {
    {"directory", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    {"FIFO", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); }},
    {"link", [](const fs::path& f) { fs::create_symlink("/etc/hostname", f); }},
    {"dangling link", [](const fs::path& f) { fs::create_symlink("/nonexistent/prefs", f); }},
    {"over 1 MiB",
     [](const fs::path& f) { std::ofstream(f) << "{\"ints\":{}}" << std::string(1 << 20, ' '); }},
    {"not JSON", [](const fs::path& f) { std::ofstream(f) << "{\"ints\":"; }},
};

} // namespace

TEST_F(Prefs, WhatCannotBeReadIsKeptAsideAtTheFirstSave) {
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        h.make(file);
        PreferenceStore store(file);
        EXPECT_FALSE(store.HasKey("TutorialIndex"));
        store.SetInt("TutorialIndex", 3);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(PreferenceStore(file).GetInt("TutorialIndex"), 3);
        // Exactly one entry may carry the prefix: none would mean that the old object was lost,
        // and two that more than the first save had set something aside.
        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir))
            aside += e.path().filename().string().starts_with("prefs.json.unreadable-");
        EXPECT_EQ(aside, 1);
    }
}
