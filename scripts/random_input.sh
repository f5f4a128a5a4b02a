#!/usr/bin/env bash
# The random user on the real main window, longer than CI's minute, in the ASan build.
# Usage: scripts/random_input.sh [seconds] [seed]
#   seconds  how long to run (default 1800: half an hour)
#   seed     replays a run (the test prints the seed it used)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
seconds="${1:-1800}"
source "$here/scripts/build_kind.sh"
configure_kind address
dir="$build_dir"
cmake --build "$dir" -j "$(nproc)" --target test_random_input_gui
env QT_QPA_PLATFORM=offscreen KPA_SOURCE_DIR="$here" ASAN_OPTIONS=detect_leaks=1 \
  UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" KPA_RANDOM_INPUT_SECONDS="$seconds" \
  ${2:+KPA_RANDOM_INPUT_SEED="$2"} "$dir/tests/test_random_input_gui"
