#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// A small typed key/value store kept in a JSON file. Changes live in memory until Save(),
// which replaces the file atomically (a temporary file beside it, flushed to the disk,
// then renamed over it), so a crash or a full disk leaves the previous file whole. A
// missing, unreadable or corrupt file gives an empty store. Unsaved changes are saved when
// the store is destroyed; call Save() at the moments that matter (application pause).
class PreferenceStore {
public:
    explicit PreferenceStore(std::filesystem::path file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The current world's store: prefs.json in its persistent data directory, opened on first
    // use (so set the directory before that).
    static PreferenceStore& Default();
    static constexpr std::string_view kFileName = "prefs.json";

    // A key holding another type reads as absent.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Replaces the key whatever type it held.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // False when the file could not be replaced; the old file is then untouched and the
    // changes stay pending. Non-finite floats are not stored in the file.
    bool Save();
    bool hasUnsavedChanges() const { return m_dirty; }
    const std::filesystem::path& file() const { return m_file; }

private:
    using Value = std::variant<int, float, std::string>;
    template <class T> const T* Find(std::string_view key) const;
    void Put(std::string_view key, Value value);
    void Load();

    std::filesystem::path m_file;
    std::map<std::string, Value, std::less<>> m_values;
    bool m_dirty = false;
};

} // namespace engine
