// The names play scripts press keys by.
#include "engine/input/KeyNames.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using engine::Key;
using engine::KeyByName;

// Letters and digits follow the key type's order; a row naming the wrong key breaks it.
TEST(KeyNames, LettersAndDigitsNameTheirOwnKeys) {
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(KeyByName(std::string(1, char('A' + i))), Key(int(Key::A) + i)) << char('A' + i);
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(KeyByName("Alpha" + std::to_string(d)), Key(int(Key::Alpha0) + d)) << d;
}

TEST(KeyNames, NamesAreExactAndAGamePadHasNone) {
    struct Case {
        const char* name;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {"Space", Key::Space},
        {"KeypadPlus", Key::KeypadPlus},
        {"KeypadEnter", Key::KeypadEnter},
        // Names are exact, and a game pad's buttons are not keys a script presses.
        {"space", std::nullopt},
        {"q", std::nullopt},
        {"Space ", std::nullopt},
        {"", std::nullopt},
        {"PadStart", std::nullopt},
        {"PadLeft", std::nullopt},
        {"Count", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyByName(c.name), c.key) << c.name;
}

} // namespace
