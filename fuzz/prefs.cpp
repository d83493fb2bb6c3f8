// prefs.json lives in the player's data directory, where anything may end up in it. The
// store must open whatever it finds without a crash, hold what it accepted exactly as a
// save and a reload give it back, and leave a file alone that it has not changed.
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unistd.h>

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

const std::filesystem::path& Dir() {
    static const std::filesystem::path dir = [] {
        // Memory-backed where there is one: every save flushes to the disk.
        std::string tmpl = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        tmpl += "/slotfront-fuzz-prefs-XXXXXX";
        Check(::mkdtemp(tmpl.data()) != nullptr);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Dir(), ec);
        });
        return std::filesystem::path(tmpl);
    }();
    return dir;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every key the file names in any section, and a few it does not.
std::set<std::string> Keys(std::string_view text) {
    std::set<std::string> keys = {"TutorialIndex", "", "missing"};
    const auto root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object())
        return keys;
    for (const auto& [section, values] : root.items())
        if (values.is_object())
            for (const auto& [key, v] : values.items())
                keys.insert(key);
    return keys;
}

struct Seen {
    bool has;
    int i;
    float f;
    std::string s;
    bool operator==(const Seen& o) const {
        // Floats by their bits; the store never hands out a NaN it read from JSON.
        return has == o.has && i == o.i && std::memcmp(&f, &o.f, sizeof f) == 0 && s == o.s;
    }
};

Seen Look(const engine::PreferenceStore& store, const std::string& key) {
    return {store.HasKey(key), store.GetInt(key, -7), store.GetFloat(key, -7.5f),
            store.GetString(key, "none")};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const bool quiet = (engine::Log::SetEnabled(false), true);
    (void)quiet;
    const std::filesystem::path file = Dir() / "prefs.json";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Dir(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    const std::set<std::string> keys = Keys(text);

    std::vector<Seen> before;
    {
        engine::PreferenceStore store(file);
        Check(!store.hasUnsavedChanges());
        for (const std::string& key : keys) {
            before.push_back(Look(store, key));
            Check(!std::isnan(before.back().f));
        }
    }
    // Opened and closed without a change: the file is as it was.
    Check(ReadAll(file) == text);

    {
        engine::PreferenceStore store(file);
        Check(store.Save());
    }
    engine::PreferenceStore reloaded(file);
    std::size_t i = 0;
    for (const std::string& key : keys)
        Check(Look(reloaded, key) == before[i++]);
    return 0;
}
