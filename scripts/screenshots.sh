#!/usr/bin/env bash
# Renders every window of the program into docs/screens/<name>.png: the real main
# window with its pages, against the simulated bridge, drawn offscreen with the
# fonts the set-up installs (see README.md, "Screens"); and the plot engine's two
# layouts, docs/graph_eq.png and docs/graph_qmf.png, which the graph test draws.
# Usage: scripts/screenshots.sh [build folder, default build-normal]; JOBS limits the build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-normal}"
out="$here/docs/screens"

bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target kpa_screens test_dsp_gui

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/screens" "$work/graphs"
# The offscreen platform says so each time a window asks to be raised.
(cd "$build" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR LC_ALL=C.UTF-8 \
  XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen KPA_SCREENS_DIR="$work/screens" \
  tests/screens/kpa_screens --gtest_brief=1 2> >(grep -v '^This plugin does not support' >&2))
(cd "$build" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR LC_ALL=C.UTF-8 \
  XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen KPA_RENDER_DIR="$work/graphs" \
  tests/test_dsp_gui --gtest_brief=1 --gtest_filter='GraphRendering.*')

# Only a complete run replaces the pictures, and none of a window that is gone stays.
mkdir -p "$out"
rm -f "$out"/*.png
cp "$work"/screens/*.png "$out"/
cp "$work"/graphs/graph_eq.png "$work"/graphs/graph_qmf.png "$here/docs/"
ls -l "$out"
du -ch "$out"/*.png | tail -1
