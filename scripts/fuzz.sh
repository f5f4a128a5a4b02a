#!/usr/bin/env bash
# The long fuzz run, by hand only (CI runs just the seed corpora, as fuzz_seeds_<name>).
#
# Budget: every harness of tests/fuzz (or the ones named on the command line) runs for
# FUZZ_RUNS executions in all (default 1000000), started from its seed corpus and
# split over FUZZ_JOBS processes (default 6) that share one working corpus. An input
# that crashes, trips ASan/UBSan, runs longer than 1 s (-timeout=1) or takes more
# than 2 GB fails the run. The twelve harnesses take about an hour on 6 cores, most of
# it in the three replay harnesses (about 250 executions a second per process).
#
# Installs clang 14 and its fuzzer runtime when they are missing (apt, with sudo when
# not root), builds build-fuzz with -DKPA_FUZZ=ON, and keeps the working corpora in
# build-fuzz/fuzz-work/<name>/ and any failing input in build-fuzz/fuzz-work/<name>-crash-*.
# At the end it prints, per harness, the executions run and the edges and features
# (libFuzzer's cov:/ft:) that its seeds and working corpus reach together.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${FUZZ_RUNS:-1000000}"
jobs="${FUZZ_JOBS:-6}"
build="$here/build-fuzz"
work="$build/fuzz-work"

"$here/scripts/setup.sh" clang-14 libclang-rt-14-dev libfuzzer-14-dev

cc=clang; cxx=clang++
command -v clang++ >/dev/null || { cc=clang-14; cxx=clang++-14; }

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for h in "$here"/tests/fuzz/*_fuzz.cpp; do
    n="$(basename "$h" .cpp)"
    names+=("${n%_fuzz}")
  done
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=$cc CXX=$cxx cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKPA_FUZZ=ON \
  "${launcher[@]}" >/dev/null
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

per_job=$(( (runs + jobs - 1) / jobs ))
failed=()
summary=()
for n in "${names[@]}"; do
  bin="$build/tests/fuzz/fuzz_$n"
  seeds="$here/tests/fuzz/corpus/$n"
  mkdir -p "$work/$n"
  echo "== fuzz_$n: $jobs x $per_job runs"
  pids=()
  for j in $(seq 1 "$jobs"); do
    "$bin" -runs="$per_job" -timeout=1 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="$work/$n-crash-" "$work/$n" "$seeds" >"$work/$n.log.$j" 2>&1 &
    pids+=($!)
  done
  ok=1
  for pid in "${pids[@]}"; do wait "$pid" || ok=0; done
  total=0
  for j in $(seq 1 "$jobs"); do
    r=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$n.log.$j" | grep -o '[0-9]*$' || echo 0)
    total=$((total + ${r:-0}))
  done
  # One pass over everything found, to tell what the corpus covers as a whole.
  line=$("$bin" -runs=0 "$work/$n" "$seeds" 2>&1 | grep -m1 'INITED' || true)
  cov=$(echo "$line" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*' || true)
  ft=$(echo "$line" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*' || true)
  summary+=("$(printf '%-22s %9s runs  cov %5s  ft %6s' "fuzz_$n" "$total" "${cov:-?}" "${ft:-?}")")
  if [ "$ok" -eq 0 ] || [ "$total" -lt "$runs" ]; then
    failed+=("fuzz_$n (see $work/$n.log.*)")
  fi
done

printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "all harnesses ran clean"
