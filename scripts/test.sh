#!/usr/bin/env bash
# Sets up, builds and runs every test: a normal build, an AddressSanitizer+UBSan
# build and a ThreadSanitizer build. Usage: scripts/test.sh [normal|address|thread]...
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
source "$here/scripts/build_kind.sh"

kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(normal address thread)
jobs="$(nproc)"

for kind in "${kinds[@]}"; do
  echo "== $kind build"
  configure_kind "$kind"
  dir="$build_dir"
  cmake --build "$dir" -j "$jobs"
  echo "== $kind tests"
  # TSan needs the address space layout it expects; setarch -R keeps it stable.
  runner=()
  [ "$kind" = "thread" ] && runner=(setarch "$(uname -m)" -R)
  (cd "$dir" && "${runner[@]}" ctest --output-on-failure -j "$jobs")
  # The port must reopen for a normal user too (an exclusive tty left behind would
  # refuse it); CI runs as root, so this one runs again as nobody.
  if [ "$kind" = "normal" ] && [ "$(id -u)" -eq 0 ] && [ -x "$dir/tests/test_link" ]; then
    echo "== reopen as an unprivileged user"
    (cd /tmp && setpriv --reuid=nobody --regid=nogroup --clear-groups \
      env QT_QPA_PLATFORM=offscreen HOME=/tmp XDG_CONFIG_HOME=/tmp/kpa-nobody-config \
      "$dir/tests/test_link" --gtest_filter='SerialPortReopen.*')
  fi
  if [ "$kind" = "normal" ]; then
    echo "== install check"
    bash "$here/scripts/install_check.sh" "$dir"
  fi
done
