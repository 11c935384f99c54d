#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# through ctest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"

build="${KORVEL_TEST_BUILD:-$here/build/test}"
# ccache keeps compiled objects between builds of any checkout on this machine: paths are taken
# relative to the checkout, and the build folder's own path is left out of the debug information's
# key, so that a clone in another folder finds the objects another checkout compiled.
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=true
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_SANITIZE=ON \
      -DKORVEL_TESTS=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 || status=$?
# The cases the test programs skipped, which each shard names in its output (scripts/run-shard.sh).
skipped="$(grep -h '^shard: .*: skipped ' "$build/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u || true)"
if [ -n "$skipped" ]; then
    echo "Cases skipped:"
    echo "$skipped"
fi
[ "$status" -eq 0 ] || exit "$status"

# The renderer's parallel loops once more under ThreadSanitizer, in a second, small build: the
# engine and the renderer's tests only, built with clang.
tsan="${KORVEL_TSAN_BUILD:-$here/build/tsan}"
cmake -S "$here" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TSAN=ON \
      -DKORVEL_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$tsan" --parallel "$(nproc)" --target EngineRenderTests
export TSAN_OPTIONS="halt_on_error=1 abort_on_error=0 ignore_noninstrumented_modules=1"
ctest --test-dir "$tsan" --output-on-failure --parallel "$(nproc)" --timeout 600
