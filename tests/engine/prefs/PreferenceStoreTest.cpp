#include "engine/prefs/PreferenceStore.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fresh directory per test, removed afterwards.
class Prefs : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("slotfront-prefs-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.json";
    }
    void TearDown() override { fs::remove_all(dir); }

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
        PreferenceStore store(file);
        EXPECT_EQ(store.GetInt("TutorialIndex"), 0);
        EXPECT_FALSE(store.HasKey("TutorialIndex"));
        store.SetInt("TutorialIndex", 3);
        store.SetInt("negative", -2147483647 - 1);
        store.SetFloat("volume", 0.1f);
        store.SetString("name", "Ünïcode \"quoted\"\n");
        store.SetString("gone", "x");
        store.DeleteKey("gone");
        EXPECT_TRUE(store.Save());
        EXPECT_FALSE(store.hasUnsavedChanges());
    }
    PreferenceStore again(file);
    EXPECT_EQ(again.GetInt("TutorialIndex", 7), 3);
    EXPECT_EQ(again.GetInt("negative"), -2147483647 - 1);
    EXPECT_EQ(again.GetFloat("volume"), 0.1f); // bit for bit
    EXPECT_EQ(again.GetString("name"), "Ünïcode \"quoted\"\n");
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_EQ(again.GetString("gone", "fallback"), "fallback");
}

TEST_F(Prefs, AKeyHoldsOneTypeAtATime) {
    PreferenceStore store(file);
    store.SetInt("k", 5);
    EXPECT_EQ(store.GetFloat("k", -1.f), -1.f);
    EXPECT_EQ(store.GetString("k", "d"), "d");
    store.SetString("k", "five");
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
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(file);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
}

TEST_F(Prefs, UnsavedChangesAreWrittenWhenTheStoreGoes) {
    { PreferenceStore(file).SetInt("TutorialIndex", 4); }
    EXPECT_EQ(PreferenceStore(file).GetInt("TutorialIndex"), 4);
}

TEST_F(Prefs, MissingDirectoryIsCreatedOnSave) {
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
    const Case cases[] = {
        {"empty", "", -1},
        {"truncated", R"({"ints": {"a": 1)", -1},
        {"not json", "hello", -1},
        {"array", "[1, 2, 3]", -1},
        {"binary", std::string("\x00\xff\xfe{\x01", 5), -1},
        {"wrong section type", R"({"ints": "a"})", -1},
        {"wrong value types", R"({"ints": {"a": "1", "b": 1.5, "c": 99999999999, "d": -5}})", -1},
        {"sound", R"({"ints": {"a": 9}, "floats": {"f": 2.5}, "strings": {"s": "t"}})", 9},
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

TEST_F(Prefs, AFailedSaveLeavesTheOldFileWhole) {
    struct Case {
        const char* name;
        void (*block)(const fs::path& temp);
    };
    const Case cases[] = {
        // The temporary name cannot be opened.
        {"temp is a directory", [](const fs::path& temp) { fs::create_directory(temp); }},
        // Opened, but the disk is full.
        {"disk full", [](const fs::path& temp) { fs::create_symlink("/dev/full", temp); }},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            PreferenceStore store(file);
            store.SetInt("TutorialIndex", 1);
            ASSERT_TRUE(store.Save());
        }
        const std::string before = Read();
        const fs::path temp = file.string() + ".tmp";
        c.block(temp);

        PreferenceStore store(file);
        store.SetInt("TutorialIndex", 2);
        store.SetString("big", std::string(100000, 'x'));
        EXPECT_FALSE(store.Save()) << c.name;
        EXPECT_TRUE(store.hasUnsavedChanges()) << c.name;
        EXPECT_EQ(Read(), before) << c.name;
        EXPECT_EQ(PreferenceStore(file).GetInt("TutorialIndex"), 1) << c.name;
        EXPECT_EQ(store.GetInt("TutorialIndex"), 2) << "the change is still there to save later";
        if (std::string(c.name) == "disk full") {
            EXPECT_FALSE(fs::exists(fs::symlink_status(temp))) << "the failed temporary file is cleaned up";
        }
        fs::remove_all(temp);
        EXPECT_TRUE(store.Save()) << "works again once the way is clear";
    }
}

} // namespace
