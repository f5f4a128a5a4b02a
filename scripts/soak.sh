#!/usr/bin/env bash
# The long forms of the soak and fault runs (CI runs their short forms as ordinary
# tests of test_soak_gui). Usage: scripts/soak.sh [normal|address]...
#
# normal  (budget about 8 minutes):
#   - 200 downloads of a whole two-chip settings file in a row, paced at the
#     bridge's 38400 baud, with the main window live: every write arrives, and the
#     heap in use after the last stays within 5 % of that after the second
#     (about 4 minutes);
#   - every file kind's save killed with SIGKILL at 200 random moments each, and
#     before each step of the file write (about 1.5 minutes);
#   - the hang-ups of the bridge and the TV shell, 10 times over (about 3 minutes).
# address (budget about 7 minutes): the 200 paced downloads under AddressSanitizer,
#   with LeakSanitizer's check after the last.
# Counts can be changed: KPA_SOAK_DOWNLOADS (200), KPA_SOAK_KILLS (200),
# KPA_SOAK_REPEAT (10).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/build_kind.sh"

kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(normal address)
downloads="${KPA_SOAK_DOWNLOADS:-200}"
kills="${KPA_SOAK_KILLS:-200}"
repeat="${KPA_SOAK_REPEAT:-10}"

for kind in "${kinds[@]}"; do
  echo "== $kind build"
  configure_kind "$kind"
  dir="$build_dir"
  cmake --build "$dir" -j "$(nproc)" --target test_soak_gui
  run=(env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 "$dir/tests/test_soak_gui")
  case "$kind" in
    normal)
      echo "== $downloads paced downloads, heap"
      KPA_SOAK_DOWNLOADS="$downloads" KPA_SOAK_PACED=1 "${run[@]}" --gtest_filter='DownloadSoak.*'
      echo "== killed saves, $kills moments per file kind"
      KPA_SOAK_KILLS="$kills" "${run[@]}" --gtest_filter='FileKinds/KilledSave.*'
      echo "== hang-ups, $repeat times"
      "${run[@]}" --gtest_filter='BridgeHangUp.*:ShellHangUp.*' --gtest_repeat="$repeat"
      ;;
    address)
      echo "== $downloads paced downloads, leaks"
      KPA_SOAK_DOWNLOADS="$downloads" KPA_SOAK_PACED=1 "${run[@]}" --gtest_filter='DownloadSoak.*'
      ;;
    *)
      echo "unknown build kind $kind (normal or address)" >&2
      exit 2
      ;;
  esac
done
echo "== soak runs passed"
