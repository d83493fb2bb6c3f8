#include "app/data/DataParsers.h"
#include "app/data/FieldRules.h"
#include "combat/Unit.h"
#include "engine/core/MessageText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace designer {

namespace {

constexpr std::size_t kMaxStageUnits = 240; // the largest field a fight's cost is measured at

// Height band of a unit in the fight: tanks on the ground, drones at their cruising altitudes.
Range Altitudes(const UnitEntry& u) {
    return u.kind == UnitType::Drone ? u.flyRange : Range{0.f, 0.f};
}

// How far to the side of its lane `searcher` finds `target` at the worst pair of heights:
// the search is a sphere of attackRange, so a height gap shortens the reach along the ground.
float SideReach(const UnitEntry& searcher, const UnitEntry& target) {
    const Range a = Altitudes(searcher), b = Altitudes(target);
    const float gap = std::max(std::abs(b.MaxValue - a.MinValue), std::abs(a.MaxValue - b.MinValue));
    const float r = searcher.Data.attackRange;
    return gap >= r ? 0.f : std::sqrt(r * r - gap * gap);
}

// An enemy is reachable when a buyable unit (what every army is made from) standing in the
// lane of an active slot finds it on its way forward. Empty when it is; otherwise why not.
std::string OutOfReach(const DesignerData& d, const UnitEntry& enemy, float x) {
    float reach = 0.f;
    for (size_t i = 0; i < std::min<size_t>(2, d.units.size()); ++i)
        reach = std::max(reach, SideReach(d.units[i], enemy));
    float nearest = std::numeric_limits<float>::infinity();
    for (const SlotEntry& s : d.base.slots)
        if (s.IsActive)
            nearest = std::min(nearest, std::abs(s.position.x - x));
    if (nearest <= reach + 1e-4f)
        return {};
    auto text = [](float v) { return NumberText(std::round(v * 100.f) / 100.f); };
    return "lies out of reach: the nearest active slot's lane is " + text(nearest) +
           " away, and no level-1 player unit finds a target further than " + text(reach) + " to its side";
}

} // namespace

void ParseStages(const Node& root, DesignerData& out) {
    root.AllowOnly({"stages"});
    const Node list = root["stages"];
    if (list.size() == 0)
        list.Fail("must hold at least one stage");
    const FlagEntry& target = out.Flag(Team::Player);
    // No stage holds more units than the enemy's half of the ground seats side by side
    // (checked before the units, whose overlap test grows with their square).
    float smallest = std::numeric_limits<float>::infinity();
    for (const UnitEntry& u : out.units)
        if (u.side == Team::Enemy)
            smallest = std::min(smallest, u.bodySize.x * u.bodySize.z);
    const std::size_t seats = std::min<std::size_t>(
        kMaxStageUnits,
        std::isfinite(smallest) ? std::size_t(out.field.groundSize.x * Unit::maxZPos / smallest) : 0);
    out.stages.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        const Node n = list[i];
        n.AllowOnly({"name", "units"});
        Stage stage;
        stage.name = n["name"].String();
        const Node units = n["units"];
        if (units.size() == 0)
            units.Fail("must hold at least one unit");
        if (units.size() > seats)
            units.Fail("must hold at most " + std::to_string(seats) + " units" +
                       (seats < kMaxStageUnits ? ", what the enemy's half of the field seats" : ""));
        std::vector<const UnitEntry*> entries;
        for (size_t k = 0; k < units.size(); ++k) {
            const Node u = units[k];
            u.AllowOnly({"unitID", "PositionX", "PositionZ"});
            StageUnit s;
            s.unitID = u["unitID"].String();
            const UnitEntry* entry = out.FindUnit(s.unitID);
            if (!entry)
                u["unitID"].Fail("unknown unit " + engine::Quoted(s.unitID));
            if (entry->side != Team::Enemy)
                u["unitID"].Fail(engine::Quoted(s.unitID) + " is a player unit");
            s.PositionX = u["PositionX"].Float();
            s.PositionZ = u["PositionZ"].Float();
            if (!(s.PositionZ > 0.f && s.PositionZ < Unit::maxZPos))
                u["PositionZ"].Fail("must lie between 0 and " + NumberText(Unit::maxZPos) +
                                    ", on the enemy's side");
            if (std::abs(s.PositionX) > 0.5f * out.field.groundSize.x)
                u["PositionX"].Fail("lies off the ground");
            if (!InsideFlagLanes(target, s.PositionX))
                u["PositionX"].Fail(
                    "lies outside the player flag's trigger; a unit in this lane can never take it");
            if (const std::string why = OutOfReach(out, *entry, s.PositionX); !why.empty())
                u["PositionX"].Fail(why);
            const engine::Vec3 pos{s.PositionX, 0.f, s.PositionZ};
            for (size_t j = 0; j < stage.units.size(); ++j) {
                const engine::Vec3 other{stage.units[j].PositionX, 0.f, stage.units[j].PositionZ};
                if (Overlap(pos, entry->bodySize, other, entries[j]->bodySize))
                    u.Fail("overlaps units[" + std::to_string(j) + "]");
            }
            stage.units.push_back(std::move(s));
            entries.push_back(entry);
        }
        out.stages.push_back(std::move(stage));
    }
}

} // namespace designer
