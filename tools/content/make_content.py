#!/usr/bin/env python3
"""Writes the unit catalogue (data/units.json) and the stages (data/stages.json) from the
design below: one rule for how a unit grows with its level, one ladder of enemy armies per
stage, and each stage's setting (tools/content/steps.json): the ladder step it stands on and
how many of its units are veterans, as [step, veterans].

    tools/content/make_content.py [--steps FILE] [--out DIR]

tools/content/tune.py sets them, stage by stage, until the bot's win rates sit where the
curve wants them and writes them to tools/content/steps.json.
"""
import argparse
import functools
import itertools
import json
import math
import os

LEVELS = 10
# Health and damage per level: above 2 each (so health x damage more than 4x, what two
# units of the level below bring), so a merge never weakens an army. Damage grows a little
# faster than health, so the big armies of late stages fight no longer than the small ones.
HEALTH_GROWTH = 2.1
DAMAGE_GROWTH = 2.3

NAMES = {
    "Tank": ["Scout", "Ranger", "Striker", "Warden", "Bulwark", "Titan", "Colossus", "Juggernaut",
             "Leviathan", "Behemoth"],
    "Drone": ["Gnat", "Hornet", "Kestrel", "Falcon", "Harrier", "Condor", "Raptor", "Tempest",
              "Cyclone", "Stormcrow"],
}


# An enemy veteran: the same unit with more health. Veterans set a stage between two armies
# of its ladder, a finer step than one unit climbing a rung.
VETERAN_HEALTH = 1.5
# The first fight's enemy: a level-2 tank with less health, so the bot's army of two level-1
# units wins it about five times in six (a player always meets it merged, after the tutorial).
RECRUIT_HEALTH = 0.875
RECRUIT = "recruit"  # in place of a veteran flag
FIRST_FIGHT_LEVEL = 2


def unit_stats(kind, level, enemy, veteran=False):
    g, d = HEALTH_GROWTH ** (level - 1), DAMAGE_GROWTH ** (level - 1)
    if kind == "Tank":
        health, damage = 100 * g, 5 * d
        data = {"attackRange": round(2.2 + 0.04 * (level - 1), 2), "moveSpeed": 0.35,
                "rotateSpeed": 3.0, "attack": {"MinValue": 0.2, "MaxValue": 1.8}}
        body = [round(0.44 + 0.02 * (level - 1), 3), round(0.3 + 0.015 * (level - 1), 3),
                round(0.5 + 0.02 * (level - 1), 3)]
    else:
        health, damage = 70 * g, 4 * d
        data = {"attackRange": round(2.6 + 0.04 * (level - 1), 2), "moveSpeed": 0.55,
                "rotateSpeed": 4.0, "attack": {"MinValue": 0.15, "MaxValue": 1.35}}
        body = [round(0.4 + 0.02 * (level - 1), 3), 0.22, round(0.4 + 0.02 * (level - 1), 3)]
    if enemy:
        # The enemy's units are frailer than the player's: a one-on-one of equal units is
        # the player's, however the shots fall.
        health *= 0.6 * (RECRUIT_HEALTH if veteran == RECRUIT else VETERAN_HEALTH if veteran else 1.0)
    rank = "Recruit " if veteran == RECRUIT else "Veteran " if veteran else ""
    name = ("Hostile " if enemy else "") + rank + NAMES[kind][level - 1]
    out = {"UnitName": name, "Level": level,
           "MaxHealth": int(round(health)), "Damage": int(round(damage))}
    out.update(data)
    out["FXType"] = "Small" if level < 5 else "Medium"
    return out, body


def unit_id(kind, level, enemy, veteran=False):
    stem = "tank" if kind == "Tank" else "drone"
    rank = "_recruit" if veteran == RECRUIT else "_veteran" if veteran else ""
    return ("enemy_" if enemy else "") + f"{stem}_{level:02d}" + rank


def unit_entry(kind, level, enemy, veteran=False):
    stem = "tank" if kind == "Tank" else "drone"
    uid = unit_id(kind, level, enemy, veteran)
    nxt = None if enemy or level == LEVELS else f"{stem}_{level + 1:02d}"
    heavy = level >= 5
    if kind == "Tank":
        proj = ("enemy_" if enemy else "player_") + ("heavy_shell" if heavy else "shell")
    else:
        proj = ("enemy_" if enemy else "player_") + "bolt"
    data, body = unit_stats(kind, level, enemy, veteran)
    e = {"id": uid, "Kind": kind, "Side": "Enemy" if enemy else "Player", "Icon": f"icons/{stem}_{level:02d}.png",
         "TargetLayer": ["PlayerUnit" if enemy else "EnemyUnit"], "projectile": proj, "NextUnit": nxt,
         "Body": body}
    if kind == "Drone":
        e["flyRange"] = {"MinValue": 1.2, "MaxValue": 1.6}
    e["Data"] = data
    return e


def catalogue():
    # Entries 0 and 1 are the two units the shop sells.
    units = [unit_entry("Tank", 1, False), unit_entry("Drone", 1, False)]
    units += [unit_entry("Tank", k, False) for k in range(2, LEVELS + 1)]
    units += [unit_entry("Drone", k, False) for k in range(2, LEVELS + 1)]
    units += [unit_entry("Tank", k, True) for k in range(1, LEVELS + 1)]
    units += [unit_entry("Drone", k, True) for k in range(1, LEVELS + 1)]
    units += [unit_entry("Tank", k, True, True) for k in range(1, LEVELS + 1)]
    units += [unit_entry("Drone", k, True, True) for k in range(1, LEVELS + 1)]
    units.append(unit_entry("Tank", FIRST_FIGHT_LEVEL, True, RECRUIT))
    return units


@functools.lru_cache(maxsize=None)
def worth(kind, level, veteran=False):
    """A unit's weight in level-1 tanks (health x damage per second, square root)."""
    d, _ = unit_stats(kind, level, True, veteran)
    t, _ = unit_stats("Tank", 1, True)
    dps = d["Damage"] / (0.5 * (d["attack"]["MinValue"] + d["attack"]["MaxValue"]))
    dps1 = t["Damage"] / (0.5 * (t["attack"]["MinValue"] + t["attack"]["MaxValue"]))
    return math.sqrt(d["MaxHealth"] * dps / (t["MaxHealth"] * dps1))


def is_boss(stage):
    return stage % 5 == 4


def unit_cap(stage):
    # The first three stages bring one, two and three units (a gentle start, with a fixed
    # count). Then room for four, and for one more every second stage, up to twelve
    # (thirteen with a boss): the more places, the smaller each step of the ladder.
    if stage < FIXED_COUNTS:
        return stage + 1
    return min(12, 4 + stage // 2)


FIXED_COUNTS = 3


def rung_unit(rung):
    # The line one place climbs: drone 1, tank 1, drone 2, tank 2, ...
    return ("Drone" if rung % 2 else "Tank", (rung + 1) // 2)


@functools.lru_cache(maxsize=None)
def ladder(stage):
    """Every army of a stage's ladder, weakest first: each step takes the smallest rise in
    worth there is, a new drone in an empty place or one place a rung up. No step makes an
    army weaker, and no step is bigger than it must be, so the tuner can set a stage's
    difficulty finely."""
    cap = unit_cap(stage)
    rungs = []
    armies = [()]
    while True:
        options = []
        if len(rungs) < cap:
            options.append((worth(*rung_unit(1)), len(rungs)))
        for i, r in enumerate(rungs):
            if r < 2 * LEVELS:
                options.append((worth(*rung_unit(r + 1)) - worth(*rung_unit(r)), i))
        if not options:
            break
        _, i = min(options)
        if i == len(rungs):
            rungs.append(1)
        else:
            rungs[i] += 1
        armies.append(tuple(sorted(rungs, reverse=True)))
    return armies


def compose(stage, step, veterans=0):
    """The enemy army of a stage: (kind, level, veteran) triples, strongest first. A boss stage
    adds its boss to the escort the ladder gives; the first `veterans` units of the escort,
    weakest first, are veterans."""
    if stage == 0:
        # The first fight: one tank (veterans -1: the recruit).
        if veterans < 0:
            return [("Tank", FIRST_FIGHT_LEVEL, RECRUIT)]
        return [("Tank", min(LEVELS, max(1, int(step))), veterans > 0)]
    armies = ladder(stage)
    first = stage + 1 if stage < FIXED_COUNTS else 1  # every place taken
    rungs = sorted(armies[min(max(first, int(step)), len(armies) - 1)])
    army = [rung_unit(r) + (i < veterans,) for i, r in enumerate(rungs)]
    if is_boss(stage) and boss_level(stage):
        army.append(("Tank", boss_level(stage), False))
    return sorted(army, key=lambda u: (-u[1], u[0], not u[2]))


def army_worth(army):
    return sum(worth(*u) for u in army)


def boss_level(stage):
    # The boss is a tank of its own on top of the ladder's escort, a level more every
    # seven stages, so the escort's steps stay small.
    # The last stage repeats while the player's army keeps growing: no boss there but a full
    # army, so its fights stay long once the army outgrows it (0: no boss).
    if stage == LAST_STAGE:
        return 0
    return min(LEVELS, 2 + stage // 7)


STAGES = 40  # the shipped stages; default_steps makes that many
LAST_STAGE = STAGES - 1


def settings(stage):
    """Every (step, veterans) a stage can take, weakest army first."""
    if stage == 0:
        out = [(n, v) for n in range(1, LEVELS + 1) for v in (0, 1)] + [(FIRST_FIGHT_LEVEL, -1)]
    else:
        out = [(n, v) for n in range(1, len(ladder(stage))) for v in range(len(ladder(stage)[n]) + 1)]
    return sorted(set(out), key=lambda sv: (army_worth(compose(stage, *sv)), sv))


def step_for(stage, strength):
    """The setting whose army is worth closest to `strength` (level-1 tanks)."""
    return min(settings(stage), key=lambda sv: abs(math.log(army_worth(compose(stage, *sv)) / strength)))


# Enemy lanes: five, centred on the player's grid (its columns stand at x -1.2, -0.4, 0.4),
# so every enemy comes within reach of the grid; rows a unit's length apart.
COLUMNS = [-0.4, 0.4, -1.2, 1.2, -2.0]
ROWS = [1.2, 1.9, 2.6]
FIRST_FIGHT_SPOT = [(COLUMNS[3], ROWS[2])]


def layout(stage, army):
    # Tanks in front, drones behind them; the strongest in the middle of each row. The first
    # fight's one tank starts far off, on the flank, so the player sees it come.
    tanks = [u for u in army if u[0] == "Tank"]
    drones = [u for u in army if u[0] == "Drone"]
    spots = FIRST_FIGHT_SPOT if stage == 0 else [(x, z) for z in ROWS for x in COLUMNS]
    placed = []
    for i, u in enumerate(tanks + drones):
        x, z = spots[i]
        placed.append({"unitID": unit_id(u[0], u[1], True, u[2]), "PositionX": x, "PositionZ": z})
    return placed


def setting(entry):
    # A stage's entry in steps.json: [step, veterans] (or a bare step, no veterans).
    return (entry, 0) if isinstance(entry, int) else tuple(entry)


def stages(steps):
    out = []
    for i, s in enumerate(steps):
        name = f"Stage {i + 1}" + (" (boss)" if is_boss(i) and boss_level(i) else "")
        out.append({"name": name, "units": layout(i, compose(i, *setting(s)))})
    return out


def default_steps(n=STAGES):
    return [list(step_for(i, (1.0 + 1.3 * i) * (1.3 if is_boss(i) else 1.0))) for i in range(n)]


def write_units(path, units):
    with open(path, "w") as f:
        f.write('{\n  "units": [\n')
        f.write(",\n".join("    " + json.dumps(u) for u in units))
        f.write("\n  ]\n}\n")


def write_stages(path, st):
    with open(path, "w") as f:
        f.write('{\n  "stages": [\n')
        f.write(",\n".join("    " + json.dumps(s) for s in st))
        f.write("\n  ]\n}\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--steps", default=os.path.join(here, "steps.json"))
    ap.add_argument("--out", default=os.path.join(here, "..", "..", "data"))
    a = ap.parse_args()
    if os.path.exists(a.steps):
        with open(a.steps) as f:
            steps = json.load(f)
    else:
        steps = default_steps()
    write_units(os.path.join(a.out, "units.json"), catalogue())
    write_stages(os.path.join(a.out, "stages.json"), stages(steps))


if __name__ == "__main__":
    main()
