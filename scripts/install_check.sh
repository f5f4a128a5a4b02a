#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what lands there: every file
# in its place, a clean .desktop file, and the installed program, started offscreen
# against the simulated bridge, up to its main window with the bridge's port open.
# Usage: scripts/install_check.sh BUILD_DIR (a build with the tests, for the bridge)
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
sim_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "install check: $*" >&2
  exit 1
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/kpa_cp lib/kpa_cp/kpa_cp lib/kpa_cp/libAtUsbHid.so "lib/kpa_cp/Default.cfg" "lib/kpa_cp/Default #2.cfg" \
            share/applications/kpa_cp.desktop share/icons/hicolor/32x32/apps/kpa_cp.png \
            lib/udev/rules.d/70-kpa-cp-bridges.rules lib/udev/rules.d/99-ftdi-latency.rules; do
  [ -e "$prefix/$file" ] || fail "$file is missing"
done
# The program looks for its library and its default files in its own folder,
# which is that of the link's target.
[ "$(readlink -f "$prefix/bin/kpa_cp")" = "$(readlink -f "$prefix/lib/kpa_cp/kpa_cp")" ] || fail "bin/kpa_cp does not lead to the program"
nm -D --defined-only "$prefix/lib/kpa_cp/libAtUsbHid.so" | grep -qw findHidDevice || fail "libAtUsbHid.so lacks its entry points"
validation="$(desktop-file-validate "$prefix/share/applications/kpa_cp.desktop" 2>&1)" || fail "$validation"
[ -z "$validation" ] || fail "$validation"

"$build/tests/sim/kpa_sim_peer" --com COM200 >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do
  grep -q '^KPA_COM_PORTS=' "$work/sim.out" && break
  sleep 0.05
done
ports="$(sed -n 's/^KPA_COM_PORTS=//p' "$work/sim.out")"
[ -n "$ports" ] || fail "the simulated bridge did not start"

# A port saved at the TV shell's speed: start-up opens it at the bridge's 38400
# baud and saves it so once it is open.
mkdir -p "$work/config/Orvexa" "$work/state" "$work/run"
chmod 700 "$work/run"
profile="$work/config/Orvexa/KPA_CP.ini"
printf '[KPA_CPDlg]\r\nPortInfo=Simulated bridge (COM200);115200;8;0;0;\r\n' >"$profile"
env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="kpa.startup.info=true" KPA_COM_PORTS="$ports" HOME="$work" \
  XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run" \
  "$prefix/bin/kpa_cp" >"$work/kpa_cp.out" 2>&1 &
program_pid=$!
# Whichever comes first, the window or the port, both must come.
deadline=$((SECONDS + 30))
until grep -q 'main window shown' "$work/kpa_cp.out" \
    && grep -q 'PortInfo=Simulated bridge (COM200);38400;8;0;0;' "$profile"; do
  kill -0 "$program_pid" 2>/dev/null || fail "the installed program ended early: $(cat "$work/kpa_cp.out")"
  [ "$SECONDS" -lt "$deadline" ] || fail "no main window with the port open within 30 s: $(cat "$work/kpa_cp.out")"
  sleep 0.1
done
echo "install check: the installed program came up against the simulated bridge"
