#!/usr/bin/env bash
# Sets up, builds and runs every test: a normal build, an AddressSanitizer+UBSan
# build and a ThreadSanitizer build. Usage: scripts/test.sh [normal|address|thread]...
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"

kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(normal address thread)
jobs="$(nproc)"

for kind in "${kinds[@]}"; do
  dir="$here/build-$kind"
  san=""
  [ "$kind" != "normal" ] && san="$kind"
  echo "== $kind build"
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKPA_SANITIZE="$san" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $kind tests"
  # TSan needs the address space layout it expects; setarch -R keeps it stable.
  runner=()
  [ "$kind" = "thread" ] && runner=(setarch "$(uname -m)" -R)
  (cd "$dir" && "${runner[@]}" ctest --output-on-failure -j "$jobs")
done
