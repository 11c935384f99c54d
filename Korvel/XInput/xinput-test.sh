#!/usr/bin/env bash
# Runs the real-X tests on a virtual X server of its own: Xvfb picks a free display number and
# stays as it is between the tests (no reset when the last program leaves it),
# the test program starts the real program on it and drives it through the XTest extension.
# The screenshots of each step stay in WORKDIR. SCREEN is the server's screen size (1600x1200 when
# not given); the arguments after it go to the test program. KORVEL_XINPUT_TOOLS names further
# programs the tests start (a window manager).
# Usage: xinput-test.sh TESTPROGRAM WORKDIR [SCREEN [ARGUMENTS...]]. Exits 77 (skipped) without
# Xvfb or a tool named, or fails in CI.
set -u
. "${0%/*}/../../scripts/skip-or-fail.sh"
tests="$1"
work="$2"
screen="${3:-1600x1200}"
shift $(($# < 3 ? $# : 3))
require_tool Xvfb
for tool in ${KORVEL_XINPUT_TOOLS:-}; do
    require_tool "$tool"
done
rm -rf "$work"
mkdir -p "$work"

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "the X server did not start:"
    cat "$work/xvfb.log"
    exit 1
fi
display=":$(head -n 1 "$work/display" | tr -d '[:space:]')"
echo "X server on $display"

# The test itself runs offscreen; only the program it starts goes to the X server. The runner
# fails a run of no case and a CI run that skipped a case for a missing tool or font.
DISPLAY="$display" KORVEL_XINPUT_WORK="$work" QT_QPA_PLATFORM=offscreen \
    bash "${0%/*}/../../scripts/run-shard.sh" "$tests" "$@"
status=$?
if [ "$status" -ne 0 ] && [ -s "$work/program.log" ]; then
    echo "program output:"
    tail -n 50 "$work/program.log"
fi
exit "$status"
