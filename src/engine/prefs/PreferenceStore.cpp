/*
 * Keeps typed values under string keys in memory and mirrors them in one JSON file. Construction
 * loads the file; getters and setters then work on m_values alone, and a change sets m_dirty until
 * a successful Save writes the whole map, which the destructor tries if nobody else has. The file
 * holds one object per type (ints, floats, strings), so a value comes back with the type it was
 * stored with. Single entries that do not fit are dropped, while a file unreadable as a whole
 * leaves the store empty.
 */
#include "engine/prefs/PreferenceStore.h"

#include "engine/core/JsonBounds.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/SafeFile.h"
#include "engine/core/SaveReport.h"
#include "engine/core/World.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace engine {

namespace {

using Json = nlohmann::json;

// Preferences are a few small keys; anything larger is not a file of ours.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

// The new content reaches the disk under a temporary name first; only a complete file is
// renamed over the old one.
std::error_code ReplaceFile(const std::filesystem::path& file, std::string_view content) {
    const std::filesystem::path dir =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return SafeFile::Replace(file, content);
}

} // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : m_file(std::move(file)) {
    Load();
}

PreferenceStore::~PreferenceStore() {
    if (!m_dirty)
        return;
    // Destructors are noexcept by default, so an exception escaping from Save would terminate the
    // program.
    try {
        Save();
    } catch (...) {
        // Leaving: nothing left to tell.
    }
}

namespace {
// The current world's store, opened at its first use; saved when the world goes.
struct DefaultStore {
    std::optional<PreferenceStore> store;
};
} // namespace

PreferenceStore& PreferenceStore::Default() {
    DefaultStore& d = World::Current().Get<DefaultStore>();
    // The path is worked out at the first call in a world; a later change of the data path does
    // not move the store.
    if (!d.store)
        d.store.emplace(Paths::persistentDataPath() / kFileName);
    return *d.store;
}

void PreferenceStore::Load() {
    std::string text, why;
    switch (SafeFile::ReadRegular(m_file, kMaxFileBytes, text, &why)) {
    case SafeFile::Read::Missing:
        return; // first run
    case SafeFile::Read::Refused:
        // A directory, link, FIFO or oversized file: kept aside at the first save.
        SafeFile::NoteUnreadable(m_file, why);
        Log::Warning("prefs: " + why + "; starting empty");
        return;
    case SafeFile::Read::Ok:
        break;
    }
    // Text over the bounds is never parsed, and a non-empty `deep` is the reason passed on below.
    // Bad syntax gives a discarded value instead of an exception.
    const std::string deep = json::Exceeded(text, {});
    const Json root = deep.empty() ? Json::parse(text, nullptr, /*allow_exceptions=*/false) : Json();
    if (!deep.empty() || root.is_discarded() || !root.is_object()) {
        SafeFile::NoteUnreadable(m_file, deep.empty() ? "not a JSON object" : deep);
        Log::Warning("prefs: " + m_file.string() + " is unreadable; starting empty");
        return;
    }
    if (auto ints = root.find("ints"); ints != root.end() && ints->is_object()) {
        for (const auto& [key, v] : ints->items()) {
            // Unsigned goes first because is_number_integer is true for unsigned values as well.
            // Read as int64, 18446744073709551615 would become -1 and pass the range check; here
            // it is above INT_MAX and skipped, as is 3000000000.
            if (v.is_number_unsigned()) {
                if (v.get<std::uint64_t>() <= std::uint64_t(INT_MAX))
                    m_values[key] = int(v.get<std::uint64_t>());
            } else if (v.is_number_integer()) {
                const auto i = v.get<std::int64_t>();
                if (i >= INT_MIN && i <= INT_MAX)
                    m_values[key] = int(i);
            }
        }
    }
    if (auto floats = root.find("floats"); floats != root.end() && floats->is_object()) {
        // A number beyond a float's range would read as infinity, which Save() cannot write
        // back: it is skipped like an int out of range.
        for (const auto& [key, v] : floats->items())
            if (v.is_number()) {
                // Whole numbers count too, so 2 loads as 2.0f. 1e39 is finite as a double but
                // above the largest float, about 3.4e38, so it is skipped.
                const double d = v.get<double>();
                if (std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max()))
                    m_values[key] = float(d);
            }
    }
    // Read last, so a key that also stands under ints or floats ends up as the string.
    if (auto strings = root.find("strings"); strings != root.end() && strings->is_object()) {
        for (const auto& [key, v] : strings->items())
            if (v.is_string())
                m_values[key] = v.get<std::string>();
    }
}

bool PreferenceStore::Save() {
    Json ints = Json::object();
    Json floats = Json::object();
    Json strings = Json::object();
    for (const auto& [key, value] : m_values) {
        if (const int* i = std::get_if<int>(&value))
            ints[key] = *i;
        else if (const float* f = std::get_if<float>(&value)) {
            // JSON has no infinity or NaN and dump would write null. With the key left out, the
            // getter gives its default after the next load.
            if (std::isfinite(*f))
                floats[key] = *f;
        } else
            strings[key] = std::get<std::string>(value);
    }
    const Json root = {
        {"ints", std::move(ints)}, {"floats", std::move(floats)}, {"strings", std::move(strings)}};
    // Bad UTF-8 in a key or string is replaced rather than thrown on.
    const std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    // A failure leaves m_dirty set, so a later Save or the destructor tries again.
    if (const std::error_code ec = ReplaceFile(m_file, text)) {
        SaveReport::Failed("preferences", m_file, ec);
        return false;
    }
    SaveReport::Saved(m_file);
    m_dirty = false;
    return true;
}

// Null for an absent key and also for one holding another type. Nothing is converted: GetInt on a
// key set with SetFloat returns the default, although HasKey is true.
template <class T> const T* PreferenceStore::Find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : std::get_if<T>(&it->second);
}

// The new value may change the key's type. Storing an equal value still marks the store dirty.
void PreferenceStore::Put(std::string_view key, Value value) {
    if (auto it = m_values.find(key); it != m_values.end())
        it->second = std::move(value);
    else
        m_values.emplace(std::string(key), std::move(value));
    m_dirty = true;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Put(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    if (auto it = m_values.find(key); it != m_values.end()) {
        m_values.erase(it);
        m_dirty = true;
    }
}

void PreferenceStore::DeleteAll() {
    // Tested before the clear, after which the map is empty in either case.
    if (!m_values.empty())
        m_dirty = true;
    m_values.clear();
}

} // namespace engine
