#!/usr/bin/env bash
# Save-file speed: our MS-NRBF codec (bench_nrbf, Release) against Mono's BinaryFormatter
# (tools/nrbf-peer), each writing and reading the 24-slot progress record in memory.
# Prints both and the ratios, and exits with status 1 unless Mono / ours >= 50 each way.
# Each side reports the best of several runs, which is the figure least disturbed by load.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SLOTFRONT_BENCH_BUILD:-$root/build/bench-nrbf}
record=$root/tests/fixtures/nrbf/gd_24slots.dat

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLOTFRONT_TESTS=OFF -DSLOTFRONT_BENCH=ON >/dev/null
cmake --build "$build" --target bench_nrbf >/dev/null
bash "$root/tools/nrbf-peer/build.sh" "$build/nrbf-peer"

ours=$("$build/bench/bench_nrbf" --benchmark_filter=Progress24 --benchmark_repetitions=7 --benchmark_format=json 2>/dev/null)
theirs=""
for _ in 1 2 3; do
  theirs+=$(mono "$build/nrbf-peer/peer.exe" bench "$record" 20000)$'\n'
done

python3 - "$ours" "$theirs" <<'PY'
import json, sys
ours = {}
for b in json.loads(sys.argv[1])["benchmarks"]:
    if b.get("run_type") == "iteration":
        name = b["run_name"]
        ours[name] = min(ours.get(name, float("inf")), b["real_time"])
runs = [json.loads(line) for line in sys.argv[2].splitlines() if line.strip()]
mono = {"write": min(r["write_ns"] for r in runs), "read": min(r["read_ns"] for r in runs)}
rows = [("write", ours["BM_WriteProgress24"], mono["write"]), ("read", ours["BM_ReadProgress24"], mono["read"])]
print(f"24-slot progress record ({runs[0]['bytes']} bytes), in memory, best of several runs")
print(f"{'':8}{'ours':>12}{'Mono':>12}{'Mono/ours':>12}")
for name, a, b in rows:
    print(f"{name:8}{a:>9.0f} ns{b:>9.0f} ns{b / a:>11.1f}x")
missed = [name for name, a, b in rows if b / a < 50]
if missed:
    print(f"target missed ({', '.join(missed)}): Mono / ours must be at least 50; bench/run times it as interleaved rounds")
    sys.exit(1)
PY
