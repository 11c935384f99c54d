#!/usr/bin/env bash
# Starts the main program under a virtual X server from a temporary copy of its folder (it writes
# its settings and undo folder there), takes a screenshot of the whole screen and checks that the
# white 720 x 480 sheet shows beside the grey hatch.
# Usage: screenshot-test.sh PROGRAM CHECKER [WORKDIR]. Exits 77 (skipped) without xvfb-run or
# import, or fails in CI.
set -u
. "${0%/*}/../../scripts/skip-or-fail.sh"
program="$1"
checker="$2"
work="${3:-$(mktemp -d)}"
require_tool xvfb-run
require_tool import
rm -rf "$work"
mkdir -p "$work/program"
# The executable and the libraries beside it, but no settings of an earlier run.
cp -p "$(dirname "$program")"/Korvel "$work/program/"
cp -p "$(dirname "$program")"/*.so "$work/program/" 2>/dev/null || true

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    work="$1"; checker="$2"
    cd "$work"
    QT_QPA_PLATFORM=xcb "$work/program/Korvel" >"$work/program.log" 2>&1 &
    pid=$!
    # The first sheet is rendered before the window shows; give it time under the sanitizers,
    # and on a busy machine try a fresh screenshot again before giving up.
    for i in $(seq 1 12); do
        sleep 0.25
        kill -0 "$pid" 2>/dev/null || break
    done
    for delay in 1 2 3 4 5; do
        sleep "$delay"
        import -window root "$work/shot.png"
        if QT_QPA_PLATFORM=offscreen "$checker" "$work/shot.png" >"$work/check.log" 2>&1; then
            touch "$work/passed"
            break
        fi
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit 0
' _ "$work" "$checker"

if [ ! -s "$work/shot.png" ]; then
    echo "no screenshot; program output:"
    cat "$work/program.log" 2>/dev/null
    exit 1
fi
cat "$work/check.log" 2>/dev/null
[ -e "$work/passed" ]
