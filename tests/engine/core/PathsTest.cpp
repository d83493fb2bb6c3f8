/*
 * Checks which directory is chosen for saved data, first from the environment and then when one is
 * set explicitly. Both the environment and the explicit path are shared by the whole process, so
 * each test puts back what it found.
 */
#include "engine/core/Paths.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using engine::Paths;

namespace {

// Sets an environment variable for the scope of a test and puts the old value back.
class EnvOverride {
public:
    // The old value is copied because a later setenv may invalidate the pointer getenv returned.
    EnvOverride(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        // Null removes the variable, while an empty string leaves it set but empty; the cases
        // below need both.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvOverride() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(Paths, DefaultDataDirectoryFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/slotfront"},
        {nullptr, "/home/p", "/home/p/.local/share/slotfront"},
        {"", "/home/p", "/home/p/.local/share/slotfront"},             // set but empty counts as unset
        {"relative/xdg", "/home/p", "/home/p/.local/share/slotfront"}, // not absolute: ignored
    };
    for (const Case& c : cases) {
        const EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        const EnvOverride home("HOME", c.home);
        EXPECT_EQ(Paths::DefaultPersistentDataPath(), std::filesystem::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(Paths, AnExplicitDirectoryWins) {
    const std::filesystem::path before = Paths::persistentDataPath();
    Paths::SetPersistentDataPath("/somewhere/else");
    // A non-fatal check, so the path is restored even after a mismatch.
    EXPECT_EQ(Paths::persistentDataPath(), std::filesystem::path("/somewhere/else"));
    Paths::SetPersistentDataPath(before);
}

} // namespace
