/*
 * Turns the designers' JSON files into DesignerData, refusing values the game could not play with.
 * Each Parse function walks one file through Node, which carries the path used in messages, and
 * stores its result in the shared DesignerData. Order matters: layers come before projectiles and
 * units, whose masks name layers; projectiles come before units, which refer to them; the field
 * comes before the base, whose slots are checked against the ground and the enemy flag. The code
 * after a Fail relies on it not returning.
 */
#include "app/data/DataParsers.h"

#include "app/data/FieldRules.h"
#include "combat/Unit.h"
#include "engine/core/MessageText.h"
#include "game/GameConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace designer {

namespace {

// Indexed by Team, so the order must match the enum's values; the OneOf list for "Side" follows
// the same order.
const char* const kTeamNames[] = {"Enemy", "Player"};

// Bounds that keep every fight finite and its memory bounded. A fight is given up after 600 s
// of game time; a unit must be able to reach the far flag within a fifth of that.
constexpr float kMaxTravelSeconds = 120.f;
constexpr float kMaxUnitSize = 10.f;          // a unit's body, each way
constexpr float kMaxFieldSize = 100.f;        // the ground, flag triggers, the enemy area
constexpr float kMaxMoveSpeed = 20.f;         // units a second
constexpr float kMaxRotateSpeed = 30.f;       // past one whole turn step a frame it only overshoots
constexpr float kMaxAttackRange = 100.f;      // the field is a few units across
constexpr float kMaxFireInterval = 60.f;      // seconds between shots
constexpr float kMaxAltitude = 10.f;          // a drone's cruising height
constexpr float kMaxShotSpeed = 1000.f;       // units a second
constexpr float kMaxShotLifetime = 60.f;      // seconds in flight; bounds the shots alive at once
constexpr std::size_t kMaxUnitEntries = 1000; // the catalogue

// Each name sets the bit of its layer's index: layers 3 and 5 give 8 | 32 = 40. Naming a layer
// twice changes nothing. Indices stay within 0 to 31, as ParseLayers demands, so the shift fits
// the 32-bit mask.
std::uint32_t ReadMask(const Node& n, const LayerTable& layers) {
    if (n.size() == 0)
        n.Fail("must name at least one layer");
    std::uint32_t mask = 0;
    for (size_t i = 0; i < n.size(); ++i) {
        const Node e = n[i];
        const std::string name = e.String();
        const int index = layers.IndexOf(name);
        if (index < 0)
            e.Fail("unknown layer " + engine::Quoted(name));
        mask |= 1u << index;
    }
    return mask;
}

engine::Vec3 ReadSize(const Node& n, float max) {
    const engine::Vec3 v = n.Vec3();
    // Written as a negated "greater than" so that a NaN would fail too.
    if (!(v.x > 0.f && v.y > 0.f && v.z > 0.f))
        n.Fail("must have every size greater than 0");
    if (v.x > max || v.y > max || v.z > max)
        n.Fail("must have every size at most " + NumberText(max));
    return v;
}

Range ReadRange(const Node& n, float max) {
    n.AllowOnly({"MinValue", "MaxValue"});
    Range r;
    r.MinValue = n["MinValue"].FloatAbove(0.f, max);
    // MinValue is the floor for MaxValue, so it must be read first; a reversed range is refused
    // here and later code need not check for one.
    r.MaxValue = n["MaxValue"].FloatIn(r.MinValue, max);
    return r;
}

// The slowest a unit may move: from the back of its side to the far flag, a drone climbing
// to its highest cruising altitude first (at 2 x moveSpeed^2 a second), within the budget.
float SlowestMove(const UnitEntry& u) {
    const float distance = 2.f * Unit::maxZPos;
    const float climb = u.kind == UnitType::Drone ? u.flyRange.MaxValue : 0.f;
    // distance / v + climb / (2 v^2) = T, solved for v.
    const float t = kMaxTravelSeconds;
    // The positive root of T v^2 - distance v - climb / 2 = 0. With a distance of 10 and a climb
    // of 10, it is (10 + sqrt(100 + 2400)) / 240 = 0.25: 40 s of travel and 80 s of climbing make
    // up the 120. With no climb it comes down to distance / T.
    return (distance + std::sqrt(distance * distance + 2.f * t * climb)) / (2.f * t);
}

FXType ReadFx(const Node& n) {
    // The result is cast straight to the enum, so the names must stay in the order of FXType's
    // values.
    return FXType(n.OneOf({"Small", "Medium"}));
}

} // namespace

// An index without a name holds an empty string and is passed over, so an empty name is never
// found. Returns -1 for an unknown name, which callers must test before shifting by it.
int LayerTable::IndexOf(std::string_view name) const {
    for (int i = 0; i < 32; ++i)
        if (!names[size_t(i)].empty() && names[size_t(i)] == name)
            return i;
    return -1;
}

// For callers that cannot go on without the layer: it throws where IndexOf would return -1.
int LayerTable::Require(std::string_view name) const {
    const int i = IndexOf(name);
    if (i < 0)
        throw std::out_of_range("no physics layer named " + std::string(name));
    return i;
}

// The pointer leads into the units vector, so it lasts only until that vector is next changed.
// Null when no unit has the id.
const UnitEntry* DesignerData::FindUnit(std::string_view id) const {
    for (const UnitEntry& u : units)
        if (u.id == id)
            return &u;
    return nullptr;
}

// As with FindUnit, the pointer is good only until the projectiles vector changes, which is why
// ParseProjectiles tests it and does not keep it.
const ProjectileEntry* DesignerData::FindProjectile(std::string_view id) const {
    for (const ProjectileEntry& p : projectiles)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Layers the scene builders put objects on; the file must name every one of them.
static constexpr std::string_view kRequiredLayers[] = {
    "Ground", "Slot", "InactiveSlot", "PlayerUnit", "EnemyUnit", "PlayerFlag", "EnemyFlag"};

// Builds the table in a local and moves it into place at the end, so a bad file leaves the earlier
// layers as they were.
void ParseLayers(const Node& root, DesignerData& out) {
    root.AllowOnly({"layers", "collisions"});
    const Node layers = root["layers"];
    layers.ExpectObject();
    LayerTable table;
    for (const auto& [name, value] : layers.json().items()) {
        const Node n(value, layers.path() + "." + name);
        const int index = n.Int(0, 31);
        // Two names on one index would share a mask bit and could not be told apart, so the second
        // is refused.
        if (!table.names[size_t(index)].empty())
            n.Fail("layer " + std::to_string(index) + " is already named " + table.names[size_t(index)]);
        table.names[size_t(index)] = name;
    }
    // Looked up only so that a missing layer is reported against the file; the values were already
    // read above.
    for (std::string_view name : kRequiredLayers)
        (void)layers[name];
    const Node pairs = root["collisions"];
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Node p = pairs[i];
        if (!p.json().is_array() || p.json().size() != 2)
            p.Fail("must be a pair of layer names");
        // Collisions are kept as pairs of layer indices, in the file's order, so code that uses
        // them needs no name lookup.
        int idx[2];
        for (size_t k = 0; k < 2; ++k) {
            const Node e = p[k];
            const std::string name = e.String();
            idx[k] = table.IndexOf(name);
            if (idx[k] < 0)
                e.Fail("unknown layer " + engine::Quoted(name));
        }
        table.collisions.emplace_back(idx[0], idx[1]);
    }
    out.layers = std::move(table);
}

void ParseProjectiles(const Node& root, DesignerData& out) {
    root.AllowOnly({"projectiles"});
    const Node list = root["projectiles"];
    if (list.size() == 0)
        list.Fail("must hold at least one projectile");
    // Filled in place because the duplicate check searches the entries already added. A failure
    // midway therefore leaves a partial list, unlike in ParseLayers.
    out.projectiles.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        const Node n = list[i];
        n.AllowOnly({"id", "movementSpeed", "autoRemoveCountdown", "layerMask", "sparkSize"});
        ProjectileEntry p;
        p.id = n["id"].String();
        if (out.FindProjectile(p.id))
            n["id"].Fail(engine::Quoted(p.id) + " is used twice");
        p.movementSpeed = n["movementSpeed"].FloatAbove(0.f, kMaxShotSpeed);
        p.autoRemoveCountdown = n["autoRemoveCountdown"].FloatAbove(0.f, kMaxShotLifetime);
        // Resolved against the layers already stored, so ParseLayers must have run on the same
        // data.
        p.layerMask = ReadMask(n["layerMask"], out.layers);
        p.sparkSize = ReadFx(n["sparkSize"]);
        out.projectiles.push_back(std::move(p));
    }
}

static UnitStats ReadStats(const Node& n) {
    n.AllowOnly({"UnitName", "Level", "MaxHealth", "Damage", "attackRange", "moveSpeed", "rotateSpeed",
                 "attack", "FXType"});
    UnitStats s;
    s.UnitName = n["UnitName"].String();
    s.Level = n["Level"].Int(1, 1000);
    // Health starts at 1 so that no unit enters a fight dead, while Damage may be 0. The upper
    // limit of a billion fits a 32-bit int, and so does the sum of two such values.
    s.MaxHealth = n["MaxHealth"].Int(1, 1000000000);
    s.Damage = n["Damage"].Int(0, 1000000000);
    s.attackRange = n["attackRange"].FloatAbove(0.f, kMaxAttackRange);
    s.moveSpeed = n["moveSpeed"].FloatAbove(0.f, kMaxMoveSpeed);
    s.rotateSpeed = n["rotateSpeed"].FloatAbove(0.f, kMaxRotateSpeed);
    s.attack = ReadRange(n["attack"], kMaxFireInterval);
    s.fxType = ReadFx(n["FXType"]);
    return s;
}

// Works in two passes: the first reads and checks each unit by itself, the second follows the
// NextUnit links, which may name units further down the list.
void ParseUnits(const Node& root, DesignerData& out) {
    root.AllowOnly({"units"});
    const Node list = root["units"];
    // This also makes the fixed indices 0 and 1 used below valid.
    if (list.size() < 2)
        list.Fail("must hold at least the buyable tank and drone");
    if (list.size() > kMaxUnitEntries)
        list.Fail("must hold at most " + std::to_string(kMaxUnitEntries) + " units");
    out.units.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        const Node n = list[i];
        n.AllowOnly({"id", "Kind", "Side", "Icon", "TargetLayer", "projectile", "NextUnit", "Body",
                     "flyRange", "Data"});
        UnitEntry u;
        u.id = n["id"].String();
        // A plain loop in place of FindUnit, because the message gives the index of the earlier
        // entry.
        for (size_t j = 0; j < out.units.size(); ++j)
            if (out.units[j].id == u.id)
                n["id"].Fail(engine::Quoted(u.id) + " is already used by units[" + std::to_string(j) + "]");
        u.kind = UnitType(n["Kind"].OneOf({"Tank", "Drone"}));
        u.side = Team(n["Side"].OneOf({"Enemy", "Player"}));
        u.Icon = n["Icon"].String();
        u.TargetLayer = ReadMask(n["TargetLayer"], out.layers);
        u.projectile = n["projectile"].String();
        if (!out.FindProjectile(u.projectile))
            n["projectile"].Fail("unknown projectile " + engine::Quoted(u.projectile));
        const Node next = n["NextUnit"];
        // A null ends the merge chain: NextUnit stays empty and the second pass skips it.
        if (!next.json().is_null())
            u.NextUnit = next.String();
        u.bodySize = ReadSize(n["Body"], kMaxUnitSize);
        // Drones must give a flyRange, and a tank that has one is refused, so a wrong Kind shows
        // up as an error.
        if (u.kind == UnitType::Drone)
            u.flyRange = ReadRange(n["flyRange"], kMaxAltitude);
        else if (n.Has("flyRange"))
            n["flyRange"].Fail("only drones fly");
        u.Data = ReadStats(n["Data"]);
        // Has to follow the reading of flyRange, since a drone's climb raises its slowest speed.
        // The message rounds up to three decimals so that the number it suggests passes: 0.08341
        // is shown as 0.084, where rounding down to 0.083 would fail again.
        if (const float slowest = SlowestMove(u); u.Data.moveSpeed < slowest)
            n["Data"]["moveSpeed"].Fail(
                "must be at least " + NumberText(std::ceil(slowest * 1000.f) / 1000.f) +
                " for this unit to reach the far flag within " + NumberText(kMaxTravelSeconds) + " s");
        out.units.push_back(std::move(u));
    }
    // Each list entry added exactly one unit, so the same index fits both out.units and the JSON
    // node to blame.
    auto buyable = [&](size_t i, UnitType kind, const char* what) {
        const UnitEntry& u = out.units[i];
        if (u.kind != kind || u.side != Team::Player || u.Data.Level != 1)
            list[i].Fail(std::string("must be the buyable level-1 player ") + what);
    };
    buyable(0, UnitType::Tank, "tank");
    buyable(1, UnitType::Drone, "drone");
    // Merge chains: the next unit is the same kind on the same side, one level up. Levels
    // rise strictly along a chain, so a chain cannot loop.
    for (size_t i = 0; i < out.units.size(); ++i) {
        // References and pointers into out.units are sound in this loop because nothing is added
        // to it any more.
        const UnitEntry& u = out.units[i];
        if (u.NextUnit.empty())
            continue;
        const Node n = list[i]["NextUnit"];
        const UnitEntry* next = out.FindUnit(u.NextUnit);
        if (!next)
            n.Fail("unknown unit " + engine::Quoted(u.NextUnit));
        // A level-2 player tank, for example, may only lead to a level-3 player tank.
        if (next->kind != u.kind || next->side != u.side || next->Data.Level != u.Data.Level + 1)
            n.Fail(engine::Quoted(u.NextUnit) + " must be a " + kTeamNames[size_t(u.side)] + " " +
                   (u.kind == UnitType::Tank ? "Tank" : "Drone") + " of level " +
                   std::to_string(u.Data.Level + 1));
    }
}

static TeamColors ReadTeam(const Node& n) {
    n.AllowOnly({"BackgroundColor", "HealthbarColor"});
    return TeamColors{n["BackgroundColor"].Color(), n["HealthbarColor"].Color()};
}

void ParseTeams(const Node& root, DesignerData& out) {
    root.AllowOnly({"Enemy", "Player"});
    // Each team goes straight into its slot in out.teams, so a fault in the second leaves the
    // first already replaced.
    out.teams[size_t(Team::Enemy)] = ReadTeam(root["Enemy"]);
    out.teams[size_t(Team::Player)] = ReadTeam(root["Player"]);
}

// Fills a local layout and stores it whole at the end. ParseBase reads both the ground and the
// enemy flag from it.
void ParseField(const Node& root, DesignerData& out) {
    root.AllowOnly({"groundSize", "flags", "enemyControllerPosition", "enemyArea"});
    FieldLayout f;
    f.groundSize = ReadSize(root["groundSize"], kMaxFieldSize);
    const Node flags = root["flags"];
    flags.AllowOnly({"Enemy", "Player"});
    for (Team team : {Team::Enemy, Team::Player}) {
        const Node n = flags[kTeamNames[size_t(team)]];
        n.AllowOnly({"position", "triggerSize"});
        FlagEntry& flag = f.flags[size_t(team)];
        const engine::Vec2 p = n["position"].Vec2();
        // The file gives positions on the ground as two numbers, x and z; the height is set to 0.
        flag.position = {p.x, 0.f, p.y};
        flag.triggerSize = ReadSize(n["triggerSize"], kMaxFieldSize);
        // Opposing units without a target stop once |z| reaches the stop line, a step or so
        // past it; the trigger must take them in right there.
        const float stop = team == Team::Enemy ? Unit::maxZPos : -Unit::maxZPos;
        // The trigger's depth must span this band. With a stop line at 5 the band is 4.95 to 5.1:
        // a flag at z = 5 with a depth of 0.4 covers 4.8 to 5.2 and passes, while a depth of 0.1
        // ends at 5.05 and fails.
        const float near = std::abs(stop) - 0.05f, far = std::abs(stop) + 0.1f;
        const float lo = std::abs(flag.position.z) - 0.5f * flag.triggerSize.z;
        const float hi = std::abs(flag.position.z) + 0.5f * flag.triggerSize.z;
        // The signs are compared first because lo and hi come from absolute values; without that,
        // a flag at the wrong end of the field would pass.
        if ((flag.position.z > 0.f) != (stop > 0.f) || lo > near || hi < far)
            n.Fail("trigger must take in units stopping at z = " + NumberText(stop));
    }
    f.enemyControllerPosition = root["enemyControllerPosition"].Vec3();
    const Node area = root["enemyArea"];
    area.AllowOnly({"center", "size", "color"});
    f.enemyAreaCenter = area["center"].Vec3();
    f.enemyAreaSize = ReadSize(area["size"], kMaxFieldSize);
    f.enemyAreaColor = area["color"].Color();
    out.field = f;
}

// Needs ParseField to have run, because slots are held against the field's ground size and enemy
// flag.
void ParseBase(const Node& root, DesignerData& out) {
    root.AllowOnly({"slotSize", "slots"});
    BaseLayout b;
    b.slotSize = ReadSize(root["slotSize"], kMaxUnitSize);
    const Node list = root["slots"];
    if (list.size() == 0)
        list.Fail("must hold at least one slot");
    if (list.size() > size_t(GameConstants::MAX_SLOT_COUNT))
        list.Fail("must hold at most " + std::to_string(GameConstants::MAX_SLOT_COUNT) + " slots");
    const FlagEntry& target = out.Flag(Team::Enemy);
    bool anyActive = false;
    for (size_t i = 0; i < list.size(); ++i) {
        const Node n = list[i];
        n.AllowOnly({"position", "IsActive"});
        SlotEntry s;
        const Node pos = n["position"];
        const engine::Vec2 p = pos.Vec2();
        s.position = {p.x, 0.f, p.y};
        s.IsActive = n["IsActive"].Bool();
        anyActive = anyActive || s.IsActive;
        // Vec2's second number is z here. Both ends are excluded, so a slot centre lies neither on
        // the middle line nor on the stop line.
        if (!(p.y < 0.f && p.y > -Unit::maxZPos))
            pos.Fail("z must lie between -" + NumberText(Unit::maxZPos) + " and 0, on the player's side");
        // The ground is taken as centred on x = 0: a width of 6 allows centres from -3 to 3. Only
        // the centre is tested, not the slot's edges.
        if (std::abs(p.x) > 0.5f * out.field.groundSize.x)
            pos.Fail("x lies off the ground");
        if (!InsideFlagLanes(target, p.x))
            pos.Fail("x lies outside the enemy flag's trigger; a unit in this lane can never take it");
        // Comparing with the slots already accepted covers each pair once, and the message blames
        // the later of the two.
        for (size_t j = 0; j < b.slots.size(); ++j)
            if (Overlap(s.position, b.slotSize, b.slots[j].position, b.slotSize))
                pos.Fail("overlaps slots[" + std::to_string(j) + "]");
        b.slots.push_back(s);
    }
    // With every slot inactive the player would have nowhere to put a unit.
    if (!anyActive)
        list.Fail("must have at least one active slot");
    out.base = std::move(b);
}

static CameraPose ReadPose(const Node& n) {
    n.AllowOnly({"position", "rotation"});
    return CameraPose{n["position"].Vec3(), n["rotation"].Vec3()};
}

static float ReadFov(const Node& n) {
    const float v = n.FloatAbove(0.f);
    // A perspective view depends on the tangent of half this angle, which has no finite value at
    // 180 degrees.
    if (v >= 180.f)
        n.Fail("must be below 180");
    return v;
}

void ParseCamera(const Node& root, DesignerData& out) {
    root.AllowOnly({"pivot", "default", "fight", "defaultFov", "fightFov", "nearClip", "farClip", "screen"});
    CameraSetup c;
    c.pivot = root["pivot"].Vec3();
    c.defaultPose = ReadPose(root["default"]);
    c.fightPose = ReadPose(root["fight"]);
    c.defaultFov = ReadFov(root["defaultFov"]);
    c.fightFov = ReadFov(root["fightFov"]);
    c.nearClip = root["nearClip"].FloatAbove(0.f);
    // Read after nearClip, which is its lower bound, so the depth range between the two cannot be
    // empty or reversed.
    c.farClip = root["farClip"].FloatAbove(c.nearClip);
    const Node screen = root["screen"];
    screen.AllowOnly({"width", "height"});
    c.screenWidth = screen["width"].Int(1, 16384);
    c.screenHeight = screen["height"].Int(1, 16384);
    out.camera = c;
}

} // namespace designer
