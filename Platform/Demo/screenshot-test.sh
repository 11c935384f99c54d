#!/usr/bin/env bash
# Starts a program of the platform layer under a virtual X server, takes a screenshot of the whole
# screen and lets the program check the pixels it painted (it wrote where its windows lie to the
# layout file). A busy machine can be slow to paint, so a failed check is tried again on a fresh
# screenshot a few times before the test fails.
# Usage: screenshot-test.sh PROGRAM WORKDIR [SHOW ARGUMENTS...] [-- CHECK ARGUMENTS...]: the first
# arguments go to the showing run, those after "--" to the check after the screenshot and layout.
# Exits 77 (skipped) without xvfb-run or import, or fails in CI.
set -u
. "${0%/*}/../../scripts/skip-or-fail.sh"
program="$1"
work="${2:-$(mktemp -d)}"
shift 2 2>/dev/null || shift $#
show=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do show+=("$1"); shift; done
[ $# -gt 0 ] && shift
check=("$@")
require_tool xvfb-run
require_tool import
mkdir -p "$work"
rm -f "$work/layout.txt" "$work/shot.png" "$work/check.log" "$work/passed"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    program="$1"; work="$2"; count="$3"; shift 3
    show=("${@:1:$count}"); check=("${@:$((count + 1))}")
    QT_QPA_PLATFORM=xcb "$program" "${show[@]}" --layout "$work/layout.txt" >"$work/program.log" 2>&1 &
    pid=$!
    for i in $(seq 1 200); do
        [ -s "$work/layout.txt" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    for delay in 0.5 1 2 3 4; do
        sleep "$delay"
        import -window root "$work/shot.png"
        if QT_QPA_PLATFORM=offscreen "$program" --check "$work/shot.png" "$work/layout.txt" \
                "${check[@]}" >"$work/check.log" 2>&1; then
            touch "$work/passed"
            break
        fi
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit 0
' _ "$program" "$work" "${#show[@]}" "${show[@]}" "${check[@]}"

if [ ! -s "$work/layout.txt" ] || [ ! -s "$work/shot.png" ]; then
    echo "no layout or no screenshot; program output:"
    cat "$work/program.log" 2>/dev/null
    exit 1
fi
cat "$work/check.log" 2>/dev/null
[ -e "$work/passed" ]
