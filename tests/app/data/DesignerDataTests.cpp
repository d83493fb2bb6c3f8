/*
 * Checks the designer data from two sides: the shipped files must load and describe a playable
 * campaign, and broken ones must be refused with a message that names the file and the problem.
 * Good data comes from one load shared through Shipped(). Broken data takes two routes: a table of
 * single edits goes to ParseDataFile as text, while problems with whole files, such as a missing
 * or oversized one, are set up in a temporary copy and go through the loaders. ParseDataFile works
 * on the DesignerData it is handed, so the tests that call it pass their own copy of the shipped
 * data.
 */
#include "app/data/DataParsers.h"
#include "app/data/DesignerData.h"
#include "app/data/SoundData.h"
#include "combat/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/GameConstants.h"
#include "support/Files.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using designer::DesignerData;
using designer::Json;

namespace {

using support::Slurp;

// The shipped data, loaded on the first call and kept for the rest of the process. If the load
// fails, the failure is recorded in whichever test called first, and later callers get the same
// empty data without a new message. The reference is const; a test that wants to parse into the
// data takes a copy.
const DesignerData& Shipped() {
    static const DesignerData data = [] {
        auto r = designer::LoadDesignerData(designer::DefaultDataDir());
        EXPECT_TRUE(r) << r.ErrorText();
        return r ? std::move(*r) : DesignerData{};
    }();
    return data;
}

// A temporary copy of the shipped data that a test may break.
class DataDirCopy {
public:
    DataDirCopy() {
        // The process id and the test's name keep copies apart when several test processes run at
        // once. The name leaves out the suite, and a test that made two copies at the same time
        // would get the same directory for both.
        m_dir = std::filesystem::temp_directory_path() /
                ("slotfront-data-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed leaves its directory behind, and process ids come round again.
        // Without this, copy_file would throw on the first file that already exists.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        // The iterator does not go into subdirectories and copy_file takes regular files, so the
        // shipped data directory has to stay flat for this copy to work.
        for (const auto& e : std::filesystem::directory_iterator(designer::DefaultDataDir()))
            std::filesystem::copy_file(e.path(), m_dir / e.path().filename());
    }
    // Runs also when a failed ASSERT returns early from the test, so the broken files do not stay
    // behind.
    ~DataDirCopy() { std::filesystem::remove_all(m_dir); }
    const std::filesystem::path& dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};

} // namespace

TEST(DesignerData, ShippedDataLoads) {
    const auto r = designer::LoadDesignerData(designer::DefaultDataDir());
    ASSERT_TRUE(r) << r.ErrorText();
    // Success also means an empty error text; other tests here rely on that when they compare
    // ErrorText() with "".
    EXPECT_TRUE(r.ErrorText().empty());
}

TEST(DesignerData, ShippedCatalogueHasBuyableUnitsAndEightLevelsOfEachKind) {
    const DesignerData& d = Shipped();
    ASSERT_GE(d.units.size(), 2u);
    // The first two places in units.json have a fixed meaning: the tank the player can buy, then
    // the drone. Other tests here index units[0] and units[1] on that basis.
    EXPECT_EQ(d.units[0].kind, UnitType::Tank);
    EXPECT_EQ(d.units[1].kind, UnitType::Drone);
    // Follow each merge chain from the buyable unit to its top.
    for (size_t start : {0u, 1u}) {
        const designer::UnitEntry* u = &d.units[start];
        int levels = 1;
        while (!u->NextUnit.empty()) {
            u = d.FindUnit(u->NextUnit);
            // ASSERT leaves the test here, before the null pointer would be read on the next step.
            ASSERT_NE(u, nullptr);
            ++levels;
            // The level must equal the number of units visited so far: the buyable unit counts as
            // 1, its NextUnit must be level 2, and so on. A chain that skips a level or points
            // back down fails here.
            EXPECT_EQ(u->Data.Level, levels);
        }
        EXPECT_GE(levels, 8) << d.units[start].id;
    }
    // At least one enemy of each kind has to exist somewhere in the catalogue; the two may be
    // different entries, so the flags gather over the whole list.
    bool enemyTank = false, enemyDrone = false;
    for (const auto& u : d.units) {
        enemyTank = enemyTank || (u.side == Team::Enemy && u.kind == UnitType::Tank);
        enemyDrone = enemyDrone || (u.side == Team::Enemy && u.kind == UnitType::Drone);
    }
    EXPECT_TRUE(enemyTank && enemyDrone);
}

TEST(DesignerData, ShippedGridAndStagesFitTheGame) {
    const DesignerData& d = Shipped();
    // The file lists the full grid, with the slots that start inactive included. That is why the
    // total is compared with the maximum and only the active ones with the default count.
    EXPECT_EQ(d.base.slots.size(), size_t(GameConstants::MAX_SLOT_COUNT));
    int active = 0;
    for (const auto& s : d.base.slots)
        active += s.IsActive ? 1 : 0;
    EXPECT_EQ(active, GameConstants::DEFAULT_SLOT_COUNT);
    EXPECT_TRUE(d.base.slots[0].IsActive) << "the first tank stands in slot 0";
    ASSERT_GE(d.stages.size(), 40u);
}

// The shop's tank and drone each merge up a chain of ten levels.
TEST(DesignerData, ShippedCatalogueMergesToLevelTenForBothKinds) {
    const DesignerData& d = Shipped();
    for (size_t kind = 0; kind < 2; ++kind) {
        const auto* u = &d.units[kind];
        int levels = 1;
        // The cap of 100 ends the walk if the chain runs in a circle; the count of 100 then fails
        // the comparison with 10 instead of hanging the test.
        while (!u->NextUnit.empty() && levels < 100) {
            u = d.FindUnit(u->NextUnit);
            ASSERT_NE(u, nullptr);
            ++levels;
            EXPECT_EQ(u->Data.Level, levels) << u->id;
        }
        EXPECT_EQ(levels, 10) << d.units[kind].id;
    }
}

// Enemy strength, as total health times total damage per second, rises over the campaign: no
// ordinary stage is weaker than the ordinary stage ten levels before it, and the last ends far
// above the first. From one stage to the next it may ease a little: the curve follows the
// coins the player has. Bosses (every fifth stage) carry their weight in one big unit, which
// this measure overrates, so they are held to the first and last only.
TEST(DesignerData, ShippedStagesRiseInStrengthOverTheCampaign) {
    const DesignerData& d = Shipped();
    // Total health times total damage per second, where a unit's rate is its damage divided by the
    // middle of its attack interval. Two units with 100 health, 10 damage and an interval of 1 to
    // 3 give 200 health and 5 + 5 = 10 per second, so 2000. One such unit gives 500: doubling the
    // number of units makes the result four times as large.
    auto strength = [&](const designer::Stage& s) {
        double health = 0, dps = 0;
        for (const auto& u : s.units) {
            // Not checked for null: an unknown unit id in a stage is an error of the data, which
            // BrokenData covers, so loaded stages refer to units that exist.
            const auto* e = d.FindUnit(u.unitID);
            health += e->Data.MaxHealth;
            dps += e->Data.Damage / (0.5 * (e->Data.attack.MinValue + e->Data.attack.MaxValue));
        }
        return health * dps;
    };
    // Index 10 is the first with a stage ten places before it. Indexes count from 0, so the bosses
    // are 4, 9, 14 and so on, which leave 4 when divided by 5. Going back ten keeps that
    // remainder, so an ordinary stage meets an ordinary one: 13 is compared with 3, and 14 is
    // skipped.
    for (size_t i = 10; i < d.stages.size(); ++i) {
        if (i % 5 == 4)
            continue;
        EXPECT_GE(strength(d.stages[i]), strength(d.stages[i - 10])) << d.stages[i].name;
    }
    EXPECT_GT(strength(d.stages.back()), 1000 * strength(d.stages.front()));
}

// A one-on-one fight between level-1 tanks lasts tens of seconds, not a blink.
TEST(DesignerData, ShippedLevelOneDuelLastsTensOfSeconds) {
    const DesignerData& d = Shipped();
    const auto& tank = d.units[0].Data;
    // A part of a shot still costs a whole one, hence the rounding up, and the cast keeps the
    // division from dropping the fraction first. With 100 health and 30 damage, 3.33 becomes 4
    // shots; at a middle interval of 3 seconds the duel takes 12, inside the limits below.
    // Changing health, damage or interval of the first tank moves this figure.
    const double shotsToKill = std::ceil(tank.MaxHealth / double(tank.Damage));
    const double seconds = shotsToKill * 0.5 * (tank.attack.MinValue + tank.attack.MaxValue);
    EXPECT_GE(seconds, 10.0);
    EXPECT_LE(seconds, 60.0);
}

// Each broken fixture is the shipped file with one change; the message names the file,
// the field and the problem.
// A designer file far past any real size (a pasted log, a runaway generator) is refused by
// its size before it is read, with the file named; so is a directory in its place.
TEST(DesignerData, OversizedOrNonFileDataIsRefusedByName) {
    DataDirCopy copy;
    {
        std::ofstream big(copy.dir() / "stages.json", std::ios::binary | std::ios::trunc);
        // Five times 2^20 is 5242880 spaces, past the limit of 4194304 bytes. The text is valid
        // JSON, so a parser would not complain about its syntax. The enclosing block closes the
        // stream, which puts everything on disk before the load.
        big << "{\"stages\": [" << std::string(5u << 20, ' ') << "]}";
    }
    auto r = designer::LoadDesignerData(copy.dir());
    EXPECT_FALSE(r);
    const std::string path = (copy.dir() / "stages.json").string();
    // The path shows up twice: in front as the name of the file, and again inside the reason in
    // brackets.
    EXPECT_EQ(r.ErrorText(), path + ": cannot be read (" + path + " is larger than 4194304 bytes)");

    // The oversized stages.json is still there, so two files are now bad. The checks search for
    // pieces of the message and do not compare the whole text. The file has to go first, since a
    // directory cannot be created over it.
    std::filesystem::remove(copy.dir() / "units.json");
    std::filesystem::create_directory(copy.dir() / "units.json");
    r = designer::LoadDesignerData(copy.dir());
    EXPECT_FALSE(r);
    EXPECT_NE(r.ErrorText().find("units.json: cannot be read"), std::string::npos) << r.ErrorText();
    EXPECT_NE(r.ErrorText().find("a directory"), std::string::npos) << r.ErrorText();
}

// The files read by the window, sounds, tutorial and ads go through the same reader and
// cap as the rest.
TEST(DesignerData, EveryDesignerFileHasTheSizeCap) {
    DataDirCopy copy;
    {
        std::ofstream big(copy.dir() / "sounds.json", std::ios::binary | std::ios::trunc);
        // An empty object padded with spaces, so again the size is what is wrong and not the
        // syntax.
        big << "{" << std::string(5u << 20, ' ') << "}";
    }
    const auto sounds = designer::LoadSounds(copy.dir());
    const std::string path = (copy.dir() / "sounds.json").string();
    EXPECT_EQ(sounds.ErrorText(), path + ": cannot be read (" + path + " is larger than 4194304 bytes)");
    // The same reader called directly on an untouched file: within the limit it hands back the
    // contents, so the refusals above do not come from a reader that turns everything down.
    const designer::Result<std::string> text = designer::ReadDataFile(copy.dir() / "models.json");
    ASSERT_TRUE(text) << text.ErrorText();
    EXPECT_FALSE(text->empty());
}

// One row of the table below: a single edit to a shipped file and the message it must cause. The
// pointers hold positions in the shipped files, so reordering units, slots or stages there can
// make a row hit another entry and change its expected message.
struct BrokenCase {
    const char* file;
    const char* pointer; // JSON pointer of the changed value
    const char* value;   // JSON text of the new value; nullptr removes it
    const char* message; // after "data/<file>: "
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. Without it a failing row would be printed as the raw bytes of four pointers, not as
// something like units.json/units/3/Data/MaxHealth.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.file << c.pointer;
}

class BrokenData : public ::testing::TestWithParam<BrokenCase> {};

// Applies the row's edit to the shipped JSON in memory, turns it back into text and parses that.
// The whole message is compared, so an edit that causes a second complaint in the text fails its
// row too.
TEST_P(BrokenData, StopsWithTheFieldNamed) {
    const BrokenCase& c = GetParam();
    Json json = Json::parse(Slurp(designer::DefaultDataDir() / c.file));
    const Json::json_pointer ptr(c.pointer);
    if (c.value) {
        // Writing through a pointer creates what is not there yet. Rows use this to add unknown
        // keys such as MaxHeatlh, and to append: /slots/24 is the place after slots 0 to 23, which
        // makes a 25th.
        json[ptr] = Json::parse(c.value);
    } else {
        // A value is removed through its container. An array erases by number, so "3" has to be
        // converted first; an object erases by key. Passing the text to an array would throw.
        Json& parent = json[ptr.parent_pointer()];
        if (parent.is_array())
            parent.erase(std::stoul(ptr.back()));
        else
            parent.erase(ptr.back());
    }
    // One file is parsed here, yet its checks reach into others: a stage's unitID is looked up
    // among the units and a unit's projectile among the projectiles. Starting from the shipped
    // data gives those lookups something to find, and the copy keeps the shared instance as it was
    // for later tests.
    DesignerData data = Shipped();
    const std::string display = std::string("data/") + c.file;
    EXPECT_EQ(designer::ParseDataFile(c.file, json.dump(), display, data).ErrorText(),
              display + ": " + c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Validator, BrokenData,
    ::testing::Values(
        // units.json: fields, types, ranges, references, the buyable pair, merge chains.
        BrokenCase{"units.json", "/units/3/Data/MaxHealth", "0",
                   "units[3].Data.MaxHealth: must be at least 1"},
        BrokenCase{"units.json", "/units/3/Data/MaxHealth", "12.5",
                   "units[3].Data.MaxHealth: must be a whole number"},
        BrokenCase{"units.json", "/units/3/Data/MaxHealth", nullptr, "units[3].Data.MaxHealth: is missing"},
        BrokenCase{"units.json", "/units/2/Data/Damage", "-1", "units[2].Data.Damage: must be at least 0"},
        BrokenCase{"units.json", "/units/4/Data/attackRange", "0",
                   "units[4].Data.attackRange: must be greater than 0"},
        BrokenCase{"units.json", "/units/4/Data/moveSpeed", "\"fast\"",
                   "units[4].Data.moveSpeed: must be a number"},
        BrokenCase{"units.json", "/units/5/Data/attack/MaxValue", "0.1",
                   "units[5].Data.attack.MaxValue: must be at least 0.2"},
        BrokenCase{"units.json", "/units/5/Data/FXType", "\"Huge\"",
                   "units[5].Data.FXType: must be one of Small, Medium, not 'Huge'"},
        BrokenCase{"units.json", "/units/6/Data/MaxHeatlh", "100",
                   "units[6].Data.MaxHeatlh: is not a known field"},
        BrokenCase{"units.json", "/units/6/Data/UnitName", "\"\"",
                   "units[6].Data.UnitName: must not be empty"},
        BrokenCase{"units.json", "/units/7/id", "\"tank_02\"",
                   "units[7].id: 'tank_02' is already used by units[2]"},
        BrokenCase{"units.json", "/units/7/Kind", "\"Boat\"",
                   "units[7].Kind: must be one of Tank, Drone, not 'Boat'"},
        BrokenCase{"units.json", "/units/2/projectile", "\"laser\"",
                   "units[2].projectile: unknown projectile 'laser'"},
        BrokenCase{"units.json", "/units/2/TargetLayer/0", "\"Water\"",
                   "units[2].TargetLayer[0]: unknown layer 'Water'"},
        BrokenCase{"units.json", "/units/2/TargetLayer", "[]",
                   "units[2].TargetLayer: must name at least one layer"},
        BrokenCase{"units.json", "/units/2/Body", "[0.5, 0, 0.5]",
                   "units[2].Body: must have every size greater than 0"},
        BrokenCase{"units.json", "/units/2/Body", "[0.5, 0.5]", "units[2].Body: must be [x, y, z]"},
        // Vectors: 1e39 (infinite as a float) is past the bound like any number too large;
        // sizes and places stay sane.
        BrokenCase{"units.json", "/units/0/Body/0", "1e39",
                   "units[0].Body: must be [x, y, z] with every number within +-100000"},
        BrokenCase{"units.json", "/units/0/Body/1", "1e30",
                   "units[0].Body: must be [x, y, z] with every number within +-100000"},
        BrokenCase{"camera.json", "/pivot/2", "-1e39",
                   "pivot: must be [x, y, z] with every number within +-100000"},
        BrokenCase{"camera.json", "/fight/rotation/0", "1e39",
                   "fight.rotation: must be [x, y, z] with every number within +-100000"},
        BrokenCase{"field.json", "/groundSize/0", "1e39",
                   "groundSize: must be [x, y, z] with every number within +-100000"},
        BrokenCase{"field.json", "/enemyArea/center/0", "1e39",
                   "enemyArea.center: must be [x, y, z] with every number within +-100000"},
        BrokenCase{"field.json", "/enemyArea/size/2", "3e5",
                   "enemyArea.size: must be [x, y, z] with every number within +-100000"},
        BrokenCase{"base.json", "/slotSize/1", "1e39",
                   "slotSize: must be [x, y, z] with every number within +-100000"},
        BrokenCase{"teams.json", "/Enemy/HealthbarColor/0", "1e39",
                   "Enemy.HealthbarColor: must have every channel between 0 and 1"},
        BrokenCase{"units.json", "/units/0/flyRange", "{\"MinValue\": 1, \"MaxValue\": 2}",
                   "units[0].flyRange: only drones fly"},
        BrokenCase{"units.json", "/units/1/flyRange", nullptr, "units[1].flyRange: is missing"},
        BrokenCase{"units.json", "/units/0/Data/Level", "2",
                   "units[0]: must be the buyable level-1 player tank"},
        BrokenCase{"units.json", "/units/1/Side", "\"Enemy\"",
                   "units[1]: must be the buyable level-1 player drone"},
        BrokenCase{"units.json", "/units/0/NextUnit", "\"tank_99\"",
                   "units[0].NextUnit: unknown unit 'tank_99'"},
        BrokenCase{"units.json", "/units/0/NextUnit", "\"drone_02\"",
                   "units[0].NextUnit: 'drone_02' must be a Player Tank of level 2"},
        BrokenCase{"units.json", "/units/0/NextUnit", "\"tank_03\"",
                   "units[0].NextUnit: 'tank_03' must be a Player Tank of level 2"},
        BrokenCase{"units.json", "/units", "[]", "units: must hold at least the buyable tank and drone"},
        // projectiles.json
        BrokenCase{"projectiles.json", "/projectiles/1/movementSpeed", "0",
                   "projectiles[1].movementSpeed: must be greater than 0"},
        BrokenCase{"projectiles.json", "/projectiles/1/layerMask/0", "\"Sky\"",
                   "projectiles[1].layerMask[0]: unknown layer 'Sky'"},
        BrokenCase{"projectiles.json", "/projectiles/1/id", "\"player_shell\"",
                   "projectiles[1].id: 'player_shell' is used twice"},
        // layers.json
        BrokenCase{"layers.json", "/layers/Slot", "8", "layers.Slot: layer 8 is already named Ground"},
        BrokenCase{"layers.json", "/layers/Slot", "32", "layers.Slot: must be at most 31"},
        BrokenCase{"layers.json", "/layers/Ground", nullptr, "layers.Ground: is missing"},
        BrokenCase{"layers.json", "/collisions/0/1", "\"Lava\"", "collisions[0][1]: unknown layer 'Lava'"},
        BrokenCase{"layers.json", "/collisions/0", "[\"Ground\"]",
                   "collisions[0]: must be a pair of layer names"},
        // teams.json
        BrokenCase{"teams.json", "/Enemy/HealthbarColor", "[1, 0, 0]",
                   "Enemy.HealthbarColor: must be [r, g, b, a]"},
        BrokenCase{"teams.json", "/Player/BackgroundColor/3", "2",
                   "Player.BackgroundColor: must have every channel between 0 and 1"},
        // field.json: flags must take in units at the stop line.
        BrokenCase{"field.json", "/flags/Enemy/position", "[0, 4.5]",
                   "flags.Enemy: trigger must take in units stopping at z = 3.1"},
        BrokenCase{"field.json", "/flags/Player/position", "[0, 3.6]",
                   "flags.Player: trigger must take in units stopping at z = -3.1"},
        BrokenCase{"field.json", "/groundSize", "[7, -1, 9]",
                   "groundSize: must have every size greater than 0"},
        // base.json: count, placement, overlaps.
        BrokenCase{"base.json", "/slots/3/position", "[-1.2, 0.5]",
                   "slots[3].position: z must lie between -3.1 and 0, on the player's side"},
        BrokenCase{"base.json", "/slots/3/position", "[-1.2, -3.2]",
                   "slots[3].position: z must lie between -3.1 and 0, on the player's side"},
        BrokenCase{"base.json", "/slots/4/position", "[-1.0, -0.9]", "slots[4].position: overlaps slots[0]"},
        BrokenCase{"base.json", "/slots/4/position", "[3.4, -0.9]",
                   "slots[4].position: x lies outside the enemy "
                   "flag's trigger; a unit in this lane can never "
                   "take it"},
        BrokenCase{"base.json", "/slots/4/IsActive", "1", "slots[4].IsActive: must be true or false"},
        BrokenCase{"base.json", "/slots/24", "{\"position\": [0, -0.2], \"IsActive\": false}",
                   "slots: must hold at most 24 slots"},
        // camera.json
        BrokenCase{"camera.json", "/fightFov", "180", "fightFov: must be below 180"},
        BrokenCase{"camera.json", "/farClip", "0.05", "farClip: must be greater than 0.1"},
        BrokenCase{"camera.json", "/screen/width", "0", "screen.width: must be at least 1"},
        // stages.json: references, sides, placement.
        BrokenCase{"stages.json", "/stages/2/units/1/unitID", "\"tank_01\"",
                   "stages[2].units[1].unitID: 'tank_01' is a player unit"},
        BrokenCase{"stages.json", "/stages/2/units/1/unitID", "\"enemy_boat_01\"",
                   "stages[2].units[1].unitID: unknown unit 'enemy_boat_01'"},
        // A bad id is quoted escaped, so the message stays one line.
        BrokenCase{"stages.json", "/stages/2/units/1/unitID", "\"enemy_t\\nk_01\"",
                   "stages[2].units[1].unitID: unknown unit 'enemy_t\\x0ak_01'"},
        BrokenCase{"stages.json", "/stages/2/units/1/PositionZ", "-1",
                   "stages[2].units[1].PositionZ: must lie between 0 and 3.1, on the enemy's side"},
        BrokenCase{"stages.json", "/stages/2/units/1/PositionX", "-0.4",
                   "stages[2].units[1]: overlaps units[0]"},
        // On the field and in a flag lane, but further from every slot's lane than a
        // level-1 unit searches: nobody would ever shoot at it.
        BrokenCase{"stages.json", "/stages/2/units/1/PositionX", "2.7",
                   "stages[2].units[1].PositionX: lies out of reach: the nearest active slot's lane is 2.3 "
                   "away, and no level-1 player unit finds a target further than 2.2 to its side"},
        BrokenCase{"stages.json", "/stages/2/units", "[]", "stages[2].units: must hold at least one unit"},
        BrokenCase{"stages.json", "/stages", "[]", "stages: must hold at least one stage"},
        // visuals.json: every name is required, non-empty and known.
        BrokenCase{"visuals.json", "/unit/rotorMesh", nullptr, "unit.rotorMesh: is missing"},
        BrokenCase{"visuals.json", "/ground/material", "\"\"", "ground.material: must not be empty"},
        BrokenCase{"visuals.json", "/slotTile/colour", "\"red\"", "slotTile.colour: is not a known field"},
        BrokenCase{"visuals.json", "/flagCloth/Player", "7", "flagCloth.Player: must be a string"},
        BrokenCase{"visuals.json", "/sounds/shoot/Large", "\"shoot_large\"",
                   "sounds.shoot.Large: is not a known field"},
        BrokenCase{"visuals.json", "/sounds/explosion/Medium", nullptr,
                   "sounds.explosion.Medium: is missing"},
        BrokenCase{"visuals.json", "/effects/spark/Large", "\"fx_spark_large\"",
                   "effects.spark.Large: is not a known field"},
        BrokenCase{"visuals.json", "/effects/confetti", "\"\"", "effects.confetti: must not be empty"},
        BrokenCase{"visuals.json", "/scenery/basePlate", nullptr, "scenery.basePlate: is missing"}));

TEST(DesignerData, SyntaxErrorNamesTheFileAndLine) {
    DesignerData data = Shipped();
    const std::string msg =
        designer::ParseDataFile("units.json", "{\n  \"units\": [,]\n}", "data/units.json", data).ErrorText();
    // rfind with position 0 tests only whether the message starts with this text, leaving the JSON
    // library's further wording open. The stray comma is the 13th character of the second line:
    // two spaces, seven for "units" with its quotes, a colon, a space and the bracket come before
    // it.
    EXPECT_EQ(msg.rfind("data/units.json: not valid JSON: parse error at line 2, column 13", 0), 0u) << msg;
}

// A number too large for a double threw past the parse-error handler (found by the
// designer-data fuzzer: "3333333E3333333333"); it is refused like any other bad text.
TEST(DesignerData, AnOverflowingNumberIsBadJsonNotACrash) {
    DesignerData data = Shipped();
    // The JSON library throws a different exception type for this than for bad syntax,
    // out_of_range and not parse_error, so the parser has to handle both. The stray brace after
    // the number does not matter, as the overflow is met first.
    const std::string msg =
        designer::ParseDataFile("units.json", "\n 3333333E3333333333 }\n", "data/units.json", data)
            .ErrorText();
    EXPECT_EQ(msg.rfind("data/units.json: not valid JSON: number overflow", 0), 0u) << msg;
    // An exponent of 100000 digits. The library puts the offending number into its error text, so
    // the message would grow with the input unless it is shortened; 300 characters leaves room for
    // the file name and the reason.
    const std::string huge = "[1E" + std::string(100000, '9') + "]";
    const std::string longMsg =
        designer::ParseDataFile("units.json", huge, "data/units.json", data).ErrorText();
    EXPECT_LT(longMsg.size(), 300u) << "the message quotes the number in full";
}

// An unknown key with a newline in it broke the one-line message (found by the
// designer-data fuzzer); such keys are quoted and escaped.
TEST(DesignerData, AnUnknownKeyIsShownOnOneLine) {
    DesignerData data = Shipped();
    const std::string msg =
        designer::ParseDataFile("units.json", "{\"un\\nits\": []}", "data/units.json", data).ErrorText();
    // The C++ literal passes a backslash and an n to the parser, which turns them into a real
    // newline inside the key. The message shows that newline as the four characters \x0a. The
    // object has no "units" either, but the unknown key is all that is reported.
    EXPECT_EQ(msg, "data/units.json: 'un\\x0aits': is not a known field");
}

TEST(DesignerData, RootOfTheWrongShape) {
    DesignerData data = Shipped();
    // The text is valid JSON, so this is not a syntax error. The root has no field name, so the
    // problem follows the file name directly.
    EXPECT_EQ(designer::ParseDataFile("stages.json", "[1, 2]", "data/stages.json", data).ErrorText(),
              "data/stages.json: must be an object");
}

TEST(DesignerData, LoaderNamesTheBrokenFileByItsPath) {
    DataDirCopy copy;
    {
        std::ofstream out(copy.dir() / "teams.json", std::ios::trunc);
        // Enemy is complete and only Player is left out, so a single problem is reported.
        out << R"({"Enemy": {"BackgroundColor": [0,0,0,1], "HealthbarColor": [1,0,0,1]}})";
    }
    const auto r = designer::LoadDesignerData(copy.dir());
    EXPECT_FALSE(r);
    // Here the loader picks the name shown, which is the full path in the directory it was given.
    // ParseDataFile shows whatever display name the caller passes, such as data/teams.json.
    EXPECT_EQ(r.ErrorText(), (copy.dir() / "teams.json").string() + ": Player: is missing");
}

TEST(DesignerData, LoaderReportsAMissingFile) {
    DataDirCopy copy;
    std::filesystem::remove(copy.dir() / "stages.json");
    const auto r = designer::LoadDesignerData(copy.dir());
    EXPECT_FALSE(r);
    // A missing file gets no reason in brackets, unlike one that is too large or is a directory.
    EXPECT_EQ(r.ErrorText(), (copy.dir() / "stages.json").string() + ": cannot be read");
}

// The player drags units between slots from the default camera pose: every slot must be on
// screen, well inside the edges; the stage layouts must be on screen in the fight pose.
TEST(DesignerData, ShippedCameraSeesTheGridAndTheEnemy) {
    const DesignerData& d = Shipped();
    engine::Scene scene;
    engine::GameObject& o = scene.CreateObject("Camera");
    auto& cam = o.AddComponent<engine::Camera>();
    cam.fieldOfView = d.camera.defaultFov;
    cam.nearClipPlane = d.camera.nearClip;
    cam.farClipPlane = d.camera.farClip;
    // The screen size from camera.json sets both the aspect ratio and the pixel units that the
    // margins below are measured in, so it has to be set before any point is projected.
    cam.SetPixelSize({d.camera.screenWidth, d.camera.screenHeight});
    // Tells whether a world point lands on the screen at least `margin` pixels from the edges. The
    // z test comes first because a point behind the camera can still project to a believable x and
    // y. On a screen 540 wide, a margin of 40 accepts x between 40 and 500, both ends excluded.
    // The camera is captured by reference, so the answer follows the pose and field of view set at
    // the time of the call.
    auto inside = [&](engine::Vec3 world, float margin) {
        const engine::Vec3 s = cam.WorldToScreenPoint(world);
        return s.z > 0.f && s.x > margin && s.x < d.camera.screenWidth - margin && s.y > margin &&
               s.y < d.camera.screenHeight - margin;
    };
    // A pose's position is an offset from the pivot, not a place in the world, so moving the pivot
    // in camera.json shifts both views together.
    o.transform().SetPosition(d.camera.pivot + d.camera.defaultPose.position);
    o.transform().SetRotation(engine::math::Euler(d.camera.defaultPose.rotation));
    // Covers the inactive slots too, since the whole grid is listed in the data.
    for (size_t i = 0; i < d.base.slots.size(); ++i)
        EXPECT_TRUE(inside(d.base.slots[i].position, 40.f)) << "slot " << i;
    // The fight has its own field of view as well as its own pose. All three must be set before
    // the loop below, or the enemies would be judged with part of the planning view. The margin is
    // 0 there: a unit's ground point only has to be on the screen.
    o.transform().SetPosition(d.camera.pivot + d.camera.fightPose.position);
    o.transform().SetRotation(engine::math::Euler(d.camera.fightPose.rotation));
    cam.fieldOfView = d.camera.fightFov;
    for (const auto& stage : d.stages)
        for (const auto& u : stage.units)
            EXPECT_TRUE(inside({u.PositionX, 0.f, u.PositionZ}, 0.f)) << stage.name;
}

namespace {

// Without its own lists the unit list shows every player unit of each kind, lowest level
// first (a level added to units.json joins it); a list given is kept as the designers wrote it.
TEST(DesignerData, TheUnitListDefaultsToEveryPlayerUnitByLevel) {
    Json json = Json::parse(Slurp(designer::DefaultDataDir() / "ui.json"));
    // The keys are removed, not set to empty arrays: it is their absence that asks for the default
    // lists. The units they are built from are already in the copy of the shipped data.
    json["unitList"].erase("tanks");
    json["unitList"].erase("drones");
    DesignerData data = Shipped();
    ASSERT_EQ(designer::ParseDataFile("ui.json", json.dump(), "data/ui.json", data).ErrorText(), "");
    for (const auto& [kind, ids] : {std::pair{UnitType::Tank, &data.ui.unitList.tanks},
                                    std::pair{UnitType::Drone, &data.ui.unitList.drones}}) {
        // Three checks together show that the list is exactly the player units of this kind. The
        // count matches, each id is such a unit, and the levels strictly rise, so no id can appear
        // twice. With three player tanks, three different tanks must be all of them.
        size_t players = 0;
        for (const designer::UnitEntry& u : data.units)
            players += u.side == Team::Player && u.kind == kind;
        EXPECT_EQ(ids->size(), players);
        // Starting at 0 lets a level-1 unit come first. As the comparison is strict, two player
        // units of one kind with the same level would fail as well.
        int level = 0;
        for (const std::string& id : *ids) {
            const designer::UnitEntry* u = data.FindUnit(id);
            ASSERT_NE(u, nullptr) << id;
            EXPECT_EQ(u->kind, kind) << id;
            EXPECT_EQ(u->side, Team::Player) << id;
            EXPECT_GT(u->Data.Level, level) << id << " out of order";
            level = u->Data.Level;
        }
    }

    // Level 2 before level 1 is deliberately out of order, to tell a kept list from a sorted one.
    // The parse goes into the same data as before, so this also shows that a given list replaces
    // the earlier default and is not added to it.
    json["unitList"]["tanks"] = Json::array({"tank_02", "tank_01"});
    ASSERT_EQ(designer::ParseDataFile("ui.json", json.dump(), "data/ui.json", data).ErrorText(), "");
    EXPECT_EQ(data.ui.unitList.tanks, (std::vector<std::string>{"tank_02", "tank_01"}));
    // drone_01 is a known unit, so what is refused is its kind. The message gives the list and the
    // position in it.
    json["unitList"]["tanks"] = Json::array({"drone_01"});
    EXPECT_EQ(designer::ParseDataFile("ui.json", json.dump(), "data/ui.json", data).ErrorText(),
              "data/ui.json: unitList.tanks[0]: 'drone_01' is not a tank");
}

} // namespace
