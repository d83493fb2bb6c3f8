/*
 * Checks the shipped looks in data/models.json against the shipped designer data, and the error
 * text ParseModels gives for damaged input. The fixture loads the designer data before each test,
 * which hands it to ParseModels together with JSON text read from disk. One test parses that text
 * untouched and looks for gaps in coverage. The other damages a parsed copy in memory and dumps it
 * back to text, so the file itself is not written.
 */
#include "app/data/ModelsData.h"

#include "app/data/DesignerData.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace designer {
namespace {

// A file that cannot be opened gives an empty string here, so the failure shows up later, when the
// text is parsed.
std::string ShippedText() {
    std::ifstream in(std::string(SLOTFRONT_SOURCE_DIR) + "/data/models.json", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ModelsDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Result<DesignerData> loaded = LoadDesignerData(std::string(SLOTFRONT_SOURCE_DIR) + "/data");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use `data`
        // without checking it.
        ASSERT_TRUE(loaded) << loaded.ErrorText();
        data = std::move(*loaded);
    }
    DesignerData data;
};

TEST_F(ModelsDataTest, TheShippedLooksCoverEveryLevelProjectileAndEffect) {
    const Result<models::ModelStyle> r = ParseModels(ShippedText(), "data/models.json", data);
    ASSERT_TRUE(r) << r.ErrorText();
    // Colour i belongs to level i + 1, so each side needs at least as many colours as the highest
    // unit level; spare colours are allowed.
    int topLevel = 0;
    for (const UnitEntry& u : data.units)
        topLevel = std::max(topLevel, u.Data.Level);
    EXPECT_GE(int(r->player.levels.size()), topLevel);
    EXPECT_GE(int(r->enemy.levels.size()), topLevel);
    // Each level has a colour of its own, far enough from every other level's to tell apart.
    for (const auto* side : {&r->player, &r->enemy})
        for (size_t i = 0; i < side->levels.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                EXPECT_GT(glm::length(side->levels[i] - side->levels[j]), 0.15f)
                    << "levels " << j + 1 << " and " << i + 1 << " look alike";
    EXPECT_EQ(r->projectiles.size(), data.projectiles.size());
    // Every effect the scene plays has a look: the pooled ones, muzzles, dust, confetti, capture.
    for (const char* name : {"fx_circle", "fx_spark_small", "fx_spark_medium", "fx_explosion_small",
                             "fx_explosion_medium", "FirePoint", "Dust", "Confetti", "CaptureVFX"}) {
        bool found = false;
        for (const auto& e : r->stage.effects)
            found = found || e.name == name;
        EXPECT_TRUE(found) << name;
    }
}

TEST_F(ModelsDataTest, ABadFieldIsNamedWithItsFile) {
    struct Case {
        // A JSON pointer into the file. The error names the same place in dotted form:
        // /effects/Dust/0/speed becomes effects.Dust[0].speed.
        const char* pointer;
        nlohmann::ordered_json value;
        const char* message;
    };
    const Case cases[] = {
        {"/sides/Player/levels", nlohmann::ordered_json::array(),
         "sides.Player.levels: needs at least one colour"},
        {"/field/color", {1.5, 0.2, 0.2}, "field.color: colour components must lie in [0, 1]"},
        {"/light/direction", {0.0, 1.0, 0.0}, "light.direction: the light must shine downwards"},
        {"/effects/Dust/0/speed",
         {2.0, 1.0},
         "effects.Dust[0].speed: the second value must not be below the first"},
        {"/effects/Dust/0/blend", "Glow", "effects.Dust[0].blend"},
        {"/projectiles/0/id", "laser", "projectiles[0].id: no projectile type 'laser'"},
        {"/sky/fogEnd", 1.0, "sky.fogEnd"},
    };
    for (const Case& c : cases) {
        // Parsed afresh for each case, so one case's damage cannot cause the error the next one
        // looks for.
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(ShippedText());
        json[nlohmann::ordered_json::json_pointer(c.pointer)] = c.value;
        const Result<models::ModelStyle> r = ParseModels(json.dump(), "data/models.json", data);
        EXPECT_FALSE(r) << c.pointer;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(r.ErrorText().rfind("data/models.json: ", 0), 0u) << r.ErrorText();
        EXPECT_NE(r.ErrorText().find(c.message), std::string::npos) << r.ErrorText();
    }
    // A projectile type without a look.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(ShippedText());
    // The message below names player_shell, so this relies on its look being the first in the
    // shipped list.
    json["projectiles"].erase(0);
    const Result<models::ModelStyle> r = ParseModels(json.dump(), "data/models.json", data);
    EXPECT_NE(r.ErrorText().find("projectile type 'player_shell' has no look"), std::string::npos)
        << r.ErrorText();
}

} // namespace
} // namespace designer
