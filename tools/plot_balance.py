#!/usr/bin/python3
"""Plots a balance report: win rates, fight lengths, and coins against prices per level.

Usage: tools/plot_balance.py balance.json balance.png
(Debian's python3 with python3-matplotlib: the script names /usr/bin/python3.)
balance.json is what `slotfront balance --out DIR` writes.
"""
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main(argv):
    if len(argv) != 3 or argv[1] in ("-h", "--help"):
        print(__doc__.strip(), file=sys.stderr if len(argv) != 2 else sys.stdout)
        return 0 if len(argv) == 2 else 2
    try:
        with open(argv[1], encoding="utf-8") as f:
            rows = json.load(f)
        levels = [r["level"] for r in rows]
        get = lambda key: [r[key] for r in rows]  # noqa: E731
        win, merged, unmerged = get("win_rate"), get("merged_win_rate"), get("unmerged_win_rate")
        median, p90 = get("fight_median_s"), get("fight_p90_s")
        # Reports written before the shortest and longest fights were kept have none.
        shortest = [r.get("fight_min_s") for r in rows]
        longest = [r.get("fight_max_s") for r in rows]
        coin, value, price = get("coin_before"), get("army_value"), get("tank_price")
    except (OSError, ValueError, KeyError, TypeError) as e:
        print(f"plot_balance: {argv[1]}: {e}", file=sys.stderr)
        return 1

    fig, (top, middle, bottom) = plt.subplots(3, 1, figsize=(10, 11), sharex=True)
    top.plot(levels, [100 * w for w in win], "o-", label="first tries")
    # null where no army could be split: a gap in the line
    pct = lambda ws: [float("nan") if w is None else 100 * w for w in ws]  # noqa: E731
    top.plot(levels, pct(merged), "--", label="merged army")
    top.plot(levels, pct(unmerged), ":", label="same army unmerged")
    top.axhspan(70, 95, color="green", alpha=0.08)
    top.set_ylabel("win rate (%)")
    top.set_ylim(-5, 105)
    top.legend(loc="lower left")
    top.set_title("Balance per level")

    middle.plot(levels, median, "o-", label="median")
    middle.plot(levels, p90, "--", label="90th percentile")
    if all(x is not None for x in shortest + longest):
        middle.fill_between(levels, shortest, longest, color="grey", alpha=0.2, label="shortest to longest")
    middle.axhspan(12, 30, color="green", alpha=0.08)
    middle.axhline(10, color="green", linewidth=0.6)
    middle.set_ylabel("fight length (s)")
    middle.legend(loc="upper left")

    bottom.semilogy(levels, [max(c, 1) for c in coin], "o-", label="coins before the fight")
    bottom.semilogy(levels, [max(v, 1) for v in value], "--", label="army value")
    bottom.semilogy(levels, [max(p, 1) for p in price], ":", label="next tank's price")
    bottom.set_ylabel("coins")
    bottom.set_xlabel("level")
    bottom.legend(loc="upper left")

    fig.tight_layout()
    fig.savefig(argv[2], dpi=90)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
