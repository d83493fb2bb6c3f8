#!/usr/bin/env python3
"""Sets each stage of tools/content/steps.json until the bot's campaigns meet the curve there:
first tries won 70-95% (aim 85%) on ordinary stages, 40-70% (aim 55%) on every fifth (boss)
stage, 50-70% (aim 60%) on the last one; no campaign needing more than three tries; median
fights of 12-30 s (and, where a setting allows, every fight within 10-30 s); merged armies
winning at least as often as the same armies unmerged.

    tools/content/tune.py SLOTFRONT [--from S] [--to S] [--seeds K] [--jobs J] [--tries N]

Stage by stage, first to last: a campaign is the same for a seed up to the stage it plays, so
once a stage is set, the ones before it stay set. Each try writes the data into a scratch copy
of data/, runs `SLOTFRONT balance --levels S+1` on it and reads stage S's row. A stage's
settings (ladder step, veterans) are ordered by the army's worth; the search brackets the band
(doubling its stride), halves the bracket, then tries the settings next to it: near the band
one setting more or less moves every fight, so neighbours of equal worth win differently. It
aims five points inside each band, and among settings on the curve it takes one whose fights
all end within 10-30 s (or, failing that, come nearest to it). A stage with no setting on the
curve has the stage before it tried at its runners-up on the curve (--backtrack), each with the
stage searched again; that stage may lie before --from.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_content as mc  # noqa: E402

MAX_TRIES = 3
FIGHT_S = (12.0, 30.0)  # the band of median fights
FIGHT_WINDOW_S = (10.0, 30.0)  # where every fight should end


def band(stage, last):
    if stage == last:
        return 0.60, 0.50, 0.70
    if mc.is_boss(stage):
        return 0.55, 0.40, 0.70
    return 0.85, 0.70, 0.95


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


# The search aims inside the band by this much: twenty campaigns are a small sample, and a
# stage on its band's edge leaves it for the next twenty.
MARGIN = 0.05


def misses(row, want, margin=0.0):
    """How far a stage's row is off the curve (narrowed by `margin` at both ends): 0 on it."""
    _, lo, hi = want
    lo, hi = lo + margin, hi - margin
    w = row["win_rate"] if row["campaigns"] else 0.0
    off = max(0.0, lo - w, w - hi)
    if not 0 < row["max_tries"] <= MAX_TRIES:
        off += 0.3
    if row["merge_samples"] and row["merged_win_rate"] < row["unmerged_win_rate"]:
        off += 0.2
    med = row["fight_median_s"]
    off += 0.02 * max(0.0, FIGHT_S[0] - med, med - FIGHT_S[1])
    return off


def tune_stage(a, steps, stage, last, scratch, log):
    options = mc.settings(stage)
    want = band(stage, last)
    cur = mc.setting(steps[stage])
    if cur in options:
        start = options.index(cur)
    else:
        worth = mc.army_worth(mc.compose(stage, *cur))
        start = min(range(len(options)), key=lambda k: abs(mc.army_worth(mc.compose(stage, *options[k])) - worth))
    seen = {}

    def measure(k):
        if k not in seen:
            trial = steps[:stage] + [list(options[k])]
            row = run(a.binary, trial, a.jobs, a.seeds, scratch)[stage]
            seen[k] = row
            log(f"  stage {stage} setting {options[k]} ({k}/{len(options)}): won {100 * row['win_rate']:.0f}%"
                f" tries {row['max_tries']} fight {row['fight_median_s']:.1f}s"
                f" ({row.get('fight_min_s', 0):.1f}-{row.get('fight_max_s', 0):.1f})"
                f" merged {100 * row['merged_win_rate']:.0f}/{100 * row['unmerged_win_rate']:.0f}"
                f" off {misses(row, want):.2f}")
        return seen[k]

    def side(k):
        w = measure(k)["win_rate"]
        return 1 if w > want[2] - MARGIN else -1 if w < want[1] + MARGIN else 0

    # Bracket: easy (won too often) below, hard above.
    k = start
    s = side(k)
    stride = 1
    easy = hard = None
    while s != 0 and len(seen) < a.tries:
        if s > 0:
            easy = k if easy is None else max(easy, k)
            if hard is not None:
                break
            nk = min(len(options) - 1, k + stride)
        else:
            hard = k if hard is None else min(hard, k)
            if easy is not None:
                break
            nk = max(0, k - stride)
        if nk == k:
            break
        k = nk
        stride *= 2
        s = side(k)
    # Halve the bracket.
    while s != 0 and easy is not None and hard is not None and hard - easy > 1 and len(seen) < a.tries:
        k = (easy + hard) // 2
        s = side(k)
        if s > 0:
            easy = k
        elif s < 0:
            hard = k
    # Neighbours, nearest first, until one meets the curve in every respect.
    centre = k if s == 0 else (easy if easy is not None else hard)
    ring = sorted(range(len(options)), key=lambda j: abs(j - centre))
    def long_tail(row):
        # Every fight of every campaign within 10-30 s, and nine in ten within --tail seconds,
        # where a setting allows: a player meets one campaign, and its longest fight is the
        # one remembered.
        outside = max(0.0, row.get("fight_max_s", 0.0) - FIGHT_WINDOW_S[1])
        outside += max(0.0, FIGHT_WINDOW_S[0] - row.get("fight_min_s", FIGHT_WINDOW_S[0]))
        return outside + max(0.0, row["fight_p90_s"] - a.tail)

    for j in ring[:2 * a.ring + 1]:
        if any(misses(r, want, MARGIN) == 0 and long_tail(r) == 0 for r in seen.values()) or len(seen) >= a.tries:
            break
        measure(j)
    # Still off: the worth that orders the settings misjudges some units (a high drone counts for
    # more than its health and damage say), so walk the veterans of each nearby ladder step on
    # their own, weakest to strongest, halving as above.
    def found():
        return any(misses(r, want) == 0 for r in seen.values())

    near = options[centre][0]
    ladder_steps = sorted({o[0] for o in options}, key=lambda n: abs(n - near))[:2 * a.columns + 1]
    for n in ladder_steps:
        if found() or len(seen) >= a.tries + a.column_tries:
            break
        column = sorted((j for j, o in enumerate(options) if o[0] == n), key=lambda j: options[j][1])
        lo, hi = 0, len(column) - 1
        while lo <= hi and not found() and len(seen) < a.tries + a.column_tries:
            mid = (lo + hi) // 2
            s = side(column[mid])
            if s > 0:
                lo = mid + 1
            elif s < 0:
                hi = mid - 1
            else:
                break
    # On the curve first; then fights within their window (what a player of any one campaign
    # meets) before the margin inside the band.
    ranked = sorted(seen, key=lambda j: (misses(seen[j], want), long_tail(seen[j]), misses(seen[j], want, MARGIN),
                                         abs(seen[j]["win_rate"] - want[0])))
    # The runners-up on the curve, for a later stage that finds none of its own (see main).
    others = [list(options[j]) for j in ranked[1:] if misses(seen[j], want) == 0]
    return list(options[ranked[0]]), seen[ranked[0]], others


def runners_up(a, steps, stage, last, scratch, log, wanted):
    """Settings of `stage` next to its current one that are on the curve too, nearest first."""
    options = mc.settings(stage)
    cur = mc.setting(steps[stage])
    if cur not in options:
        return []
    centre = options.index(cur)
    want = band(stage, last)
    found = []
    ring = sorted((j for j in range(len(options)) if j != centre), key=lambda j: abs(j - centre))
    for j in ring[:2 * a.ring]:
        if len(found) >= wanted:
            break
        row = run(a.binary, steps[:stage] + [list(options[j])], a.jobs, a.seeds, scratch)[stage]
        log(f"  stage {stage} runner-up {options[j]}: won {100 * row['win_rate']:.0f}% tries {row['max_tries']}"
            f" off {misses(row, want):.2f}")
        if misses(row, want) == 0:
            found.append(list(options[j]))
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--from", dest="first", type=int, default=1, help="first stage to set (0 is the tutorial's)")
    ap.add_argument("--to", dest="end", type=int, default=None, help="last stage to set")
    ap.add_argument("--jobs", type=int, default=10)
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--tries", type=int, default=24, help="balance runs per stage at most")
    ap.add_argument("--ring", type=int, default=8, help="neighbours on each side tried near the band")
    ap.add_argument("--columns", type=int, default=3, help="ladder steps on each side walked by veterans")
    ap.add_argument("--column-tries", type=int, default=16, help="further balance runs for that walk")
    ap.add_argument("--tail", type=float, default=FIGHT_S[1],
                    help="seconds nine fights in ten should end within, where a setting allows (a tighter"
                         " limit keeps the longest fights of whole campaigns nearer 30 s)")
    ap.add_argument("--backtrack", type=int, default=3,
                    help="runners-up of a stage tried when the next stage finds no setting on the curve")
    a = ap.parse_args()
    path = os.path.join(HERE, "steps.json")
    steps = json.load(open(path)) if os.path.exists(path) else mc.default_steps()
    last = len(steps) - 1
    end = last if a.end is None else a.end
    scratch = tempfile.mkdtemp(prefix="slotfront-tune-")
    try:
        log = lambda m: print(m, flush=True)  # noqa: E731
        before = []  # the last stage's runners-up on the curve
        for stage in range(a.first, end + 1):
            steps[stage], row, others = tune_stage(a, steps, stage, last, scratch, log)
            # No setting on the curve: the campaigns reach this stage as the stage before left
            # them (a boss met with too few coins needs too many tries whatever it fields), so
            # try that stage's runners-up, each with this stage searched again.
            if misses(row, band(stage, last)) > 0 and stage > 0 and len(before) < a.backtrack:
                more = runners_up(a, steps, stage - 1, last, scratch, log, a.backtrack - len(before))
                before += [x for x in more if x not in before]
            for alternative in before[:a.backtrack]:
                if misses(row, band(stage, last)) == 0:
                    break
                kept = steps[stage - 1]
                steps[stage - 1] = alternative
                log(f"stage {stage}: off the curve; stage {stage - 1} tried at {alternative}")
                setting, trial, trial_others = tune_stage(a, steps, stage, last, scratch, log)
                if misses(trial, band(stage, last)) < misses(row, band(stage, last)):
                    steps[stage], row, others = setting, trial, trial_others
                else:
                    steps[stage - 1] = kept
            print(f"stage {stage}: {steps[stage]} won {100 * row['win_rate']:.0f}% tries {row['max_tries']}"
                  f" off {misses(row, band(stage, last)):.2f}"
                  f" fights {row.get('fight_min_s', 0):.1f}-{row.get('fight_max_s', 0):.1f}", flush=True)
            before = others
            with open(path, "w") as f:
                json.dump(steps, f)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
