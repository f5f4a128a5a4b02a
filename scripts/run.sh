#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKPA_BUILD_TESTS=OFF >/dev/null
cmake --build "$here/build" -j "$(nproc)" --target kpa_cp
exec "$here/build/kpa_cp" "$@"
