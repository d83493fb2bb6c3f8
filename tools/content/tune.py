#!/usr/bin/env python3
"""Moves the stage steps of tools/content/steps.json until the bot's first-try win
rates sit on the curve: 70-95% (aim 85%) on ordinary stages, 40-70% (aim 55%) on every fifth
(boss) stage, 50-70% (aim 60%) on the last one.

    tools/content/tune.py SLOTFRONT [--rounds N] [--jobs J] [--seeds K]

Each round writes the data into a scratch copy of data/, runs `SLOTFRONT balance` on it
and moves each stage off its curve a step or two up its ladder (the bot wins it too often) or
down (too seldom); a stage whose win rate jumps across its band moves by one from then on.
Later stages feel the change in the coins the earlier ones pay, so a few rounds are needed.
"""
import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_content as mc  # noqa: E402


def aim(stage, last):
    if stage == last:
        return 0.60, 0.50, 0.70
    if mc.is_boss(stage):
        return 0.55, 0.40, 0.70
    return 0.85, 0.70, 0.95


def aim_ok(row, band):
    _, lo, hi = band
    return lo <= row["win_rate"] <= hi and 0 < row["max_tries"] <= 3


def run(binary, steps, jobs, seeds, scratch):
    data = os.path.join(scratch, "data")
    if os.path.exists(data):
        shutil.rmtree(data)
    shutil.copytree(os.path.join(HERE, "..", "..", "data"), data)
    mc.write_units(os.path.join(data, "units.json"), mc.catalogue())
    mc.write_stages(os.path.join(data, "stages.json"), mc.stages(steps))
    env = dict(os.environ, SLOTFRONT_DATA_DIR=data)
    out = os.path.join(scratch, "out")
    subprocess.run([binary, "balance", "--levels", str(len(steps)), "--seeds", str(seeds), "--jobs",
                    str(jobs), "--out", out], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(out, "balance.json")) as f:
        return json.load(f)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--rounds", type=int, default=6, help="rounds per block of stages")
    ap.add_argument("--block", type=int, default=5, help="stages tuned together")
    ap.add_argument("--from", dest="first", type=int, default=0, help="first stage to tune")
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--seeds", type=int, default=20)
    a = ap.parse_args()
    path = os.path.join(HERE, "steps.json")
    steps = json.load(open(path)) if os.path.exists(path) else mc.default_steps()
    last = len(steps) - 1
    scratch = tempfile.mkdtemp(prefix="slotfront-tune-")
    limits = [2] * len(steps)
    last_sign = [0] * len(steps)
    seen = [dict() for _ in steps]  # per stage: step -> win rates measured there
    frozen = set()
    try:
        # Block by block: a stage's coins shape every stage after it, so the stages before
        # the block stay as they are while the block settles.
        for first in range(a.first, len(steps), a.block):
            end = min(len(steps), first + a.block)
            for r in range(a.rounds):
                before = list(steps)
                rows = run(a.binary, steps[:end], a.jobs, a.seeds, scratch)
                bad = 0
                line = []
                for row in rows[first:end]:
                    s = row["level"]
                    target, lo, hi = aim(s, last)
                    w = row["win_rate"] if row["campaigns"] else 0.0
                    ok = lo <= w <= hi and 0 < row["max_tries"] <= 3
                    bad += not ok
                    line.append(f"{s}:{100 * w:.0f}/{row['max_tries']}")
                    seen[s].setdefault(steps[s], []).append(w)
                    if ok or not row["campaigns"] or s in frozen:
                        continue
                    # A cliff: one step too easy, the next too hard. Keep the one nearer the band.
                    easy = [k for k, v in seen[s].items() if sum(v) / len(v) > hi]
                    hard = [k for k, v in seen[s].items() if sum(v) / len(v) < lo]
                    cliff = [k for k in easy if k + 1 in hard]
                    if cliff:
                        k = cliff[0]
                        dist_easy = sum(seen[s][k]) / len(seen[s][k]) - hi
                        dist_hard = lo - sum(seen[s][k + 1]) / len(seen[s][k + 1])
                        steps[s] = k if dist_easy <= dist_hard else k + 1
                        frozen.add(s)
                        continue
                    # Steps double while the win rate stays on one side, and shrink once it
                    # crosses: the ladders are fine, a stage may be many steps off.
                    sign = 1 if w > hi else -1
                    if last_sign[s] == sign:
                        limits[s] = min(32, limits[s] * 2)
                    elif last_sign[s]:
                        limits[s] = max(1, limits[s] // 4)
                    last_sign[s] = sign
                    far = w in (0.0, 1.0)
                    steps[s] = max(1, steps[s] + sign * (limits[s] if far else max(1, limits[s] // 2)))
                    # Later stages in the block wait for this one when it was not reached by all.
                # What a stage showed before an earlier one moved no longer holds: the
                # campaigns that reach it are other ones now.
                moved = [k for k in range(first, end) if steps[k] != before[k]]
                if moved:
                    for k in range(moved[0] + 1, end):
                        seen[k].clear()
                        frozen.discard(k)
                print(f"stages {first}-{end - 1} round {r}: {bad} off | " + " ".join(line), flush=True)
                with open(path, "w") as f:
                    json.dump(steps, f)
                if bad == 0 or all(k in frozen or aim_ok(rows[k], aim(k, last)) for k in range(first, end)):
                    break
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
