#!/usr/bin/env bash
# Runs a real-X test program on several screen sizes side by side, each run on an X server of its
# own (xinput-test.sh), as many at once as the machine has processors (two to four), and reports
# every run. The windows test spends most of its time waiting: for the program to start, for the
# window manager to place a window and for the window to stand still, some 0.4 of a processor a
# run; one after another its screens took eleven minutes of a run on two processors. Together they
# still run alone, apart from the other tests (a window manager under a heavy load can take a
# restarted window before it has settled).
# Usage: xinput-side-by-side.sh TESTPROGRAM WORKDIR SCREEN FILTER [SCREEN FILTER...]. A screen's
# run works in WORKDIR/xwindows-SCREEN, its output in WORKDIR/xwindows-SCREEN.log. Exits 77
# (skipped) when every run skipped, 1 when a run failed.
set -u
here="${0%/*}"
tests="$1"
work="$2"
shift 2
lanes=$(nproc 2>/dev/null || echo 2)
[ "$lanes" -gt 4 ] && lanes=4
[ "$lanes" -lt 2 ] && lanes=2
mkdir -p "$work"

screens=()
running=0
while [ $# -ge 2 ]; do
    screen="$1"
    filter="$2"
    shift 2
    if [ "$running" -ge "$lanes" ]; then
        wait -n
        running=$((running - 1))
    fi
    rm -f "$work/xwindows-$screen.status"
    (
        "$here/xinput-test.sh" "$tests" "$work/xwindows-$screen" "$screen" "--gtest_filter=$filter" \
            >"$work/xwindows-$screen.log" 2>&1
        echo $? >"$work/xwindows-$screen.status"
    ) &
    running=$((running + 1))
    screens+=("$screen")
done
wait

failed=0
skipped=0
for screen in "${screens[@]}"; do
    status=$(cat "$work/xwindows-$screen.status" 2>/dev/null || echo 1)
    case "$status" in
        0)
            echo "== $screen: passed ($(grep -c '^\[       OK \]' "$work/xwindows-$screen.log") cases)"
            # The cases it skipped (scripts/run-shard.sh).
            grep '^shard: ' "$work/xwindows-$screen.log"
            ;;
        77)
            echo "== $screen: skipped"
            skipped=$((skipped + 1))
            ;;
        *)
            echo "== $screen: FAILED (exit $status)"
            cat "$work/xwindows-$screen.log"
            failed=1
            ;;
    esac
done
[ "$failed" -ne 0 ] && exit 1
[ "$skipped" -eq "${#screens[@]}" ] && exit 77
exit 0
