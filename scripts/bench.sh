#!/usr/bin/env bash
# Builds the benchmarks in build-normal, runs each several times and prints the
# figures the README reports: the median over the runs (and their range) beside
# each goal. The goals are not gated: a shared or loaded machine misses them.
# Usage: scripts/bench.sh [runs]    (default 5 runs; about 2 minutes on an idle machine)
#        scripts/bench.sh --short   (one run; about 30 seconds)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
[ "$runs" = "--short" ] && runs=1
case "$runs" in ''|*[!0-9]*) echo "usage: $0 [runs|--short]" >&2; exit 2 ;; esac

source "$here/scripts/build_kind.sh"
configure_kind normal
dir="$build_dir"
targets=()
for src in "$here"/bench/*_bench.cpp; do
  name="$(basename "$src" .cpp)"
  targets+=("bench_${name%_bench}")
done
cmake --build "$dir" -j "${JOBS:-4}" --target "${targets[@]}"

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for target in "${targets[@]}"; do
  for run in $(seq 1 "$runs"); do
    echo "== $target, run $run of $runs" >&2
    (cd "$out" && QT_QPA_PLATFORM=offscreen "$dir/bench/$target" \
      --benchmark_out="$out/$target.$run.json" --benchmark_out_format=json >/dev/null 2>&1) ||
      echo "   $target failed" >&2
  done
done

echo "== Figures (median of $runs run(s); range in brackets), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$out" <<'PY'
import glob, json, statistics, sys
# (benchmark name, counter): goal text and whether lower is better than the limit.
goals = {
    ("StatusDownload/shown:1/iterations:5/real_time", "floor_ratio"): ("<= 1.10", 1.10),
    ("StatusDownload/shown:1/iterations:5/real_time", "refresh_ratio"): ("<= 1.10", 1.10),
    ("StatusDownload/shown:0/iterations:5/real_time", "floor_ratio"): ("<= 1.10", 1.10),
    ("StatusDownload/shown:0/iterations:5/real_time", "refresh_ratio"): ("<= 1.10", 1.10),
    ("MarkerDrag/iterations:3/real_time", "median_ms"): ("< 5", 5),
    ("MarkerDrag/iterations:3/real_time", "worst_ms"): ("< 5", 5),
    ("VolumeMasterKey/iterations:3/real_time", "median_ms"): ("< 5", 5),
    ("VolumeMasterKey/iterations:3/real_time", "worst_ms"): ("< 5", 5),
    ("StartUp/iterations:1/real_time", "ratio"): ("<= 2", 2),
    ("StartUp/iterations:1/real_time", "peak_mb"): ("< 80", 80),
    ("StartUp/iterations:1/real_time", "peak_mb_worst"): ("< 80", 80),
    ("SettingsBurst/38400/iterations:3/real_time", "line_limit_ratio"): ("<= 1.15", 1.15),
}
skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
        "family_index", "per_family_instance_index", "time_unit", "aggregate_name", "label",
        "error_occurred", "error_message"}
values = {}
for path in sorted(glob.glob(sys.argv[1] + "/*.json")):
    for b in json.load(open(path))["benchmarks"]:
        if b.get("error_occurred"):
            values.setdefault((b["name"], "error"), []).append(b.get("error_message", ""))
            continue
        counters = {k: v for k, v in b.items() if k not in skip and k not in ("real_time", "cpu_time")
                    and isinstance(v, (int, float))}
        # A benchmark with figures of its own is read by them, not by its loop time.
        if not counters:
            unit = b.get("time_unit", "ns")
            counters = {f"real_time ({unit})": b["real_time"], f"cpu_time ({unit})": b["cpu_time"]}
        for key, value in counters.items():
            values.setdefault((b["name"], key), []).append(value)
width = max(len(n) for n, _ in values) if values else 0
for (name, key), vs in values.items():
    if key == "error":
        print(f"{name:<{width}}  ERROR {vs[0]}")
        continue
    med = statistics.median(vs)
    line = f"{name:<{width}}  {key:<18} {med:>12.4g}  [{min(vs):.4g} .. {max(vs):.4g}]"
    if (name, key) in goals:
        text, limit = goals[(name, key)]
        line += f"  goal {text}: {'met' if med <= limit else 'MISSED'}"
    print(line)
PY
