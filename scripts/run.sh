#!/usr/bin/env bash
# Builds a release build and starts the main program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"

build="${KORVEL_RUN_BUILD:-$here/build/release}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"
if [ -x "$build/Korvel/Korvel" ]; then
    exec "$build/Korvel/Korvel" "$@"
fi
echo "Everything is built, but the main program is not there yet."
