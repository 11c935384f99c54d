#!/usr/bin/env bash
# The program at rest: starts the release build of the main program on a virtual X server of its
# own with the four remote controls shown (their settings files say Display=1), waits for its
# window and 10 s more, then reads the processor time the process used over 10 s without any
# input and prints it as a percentage of one processor. At rest it should stay at 2 % or below.
# Usage: bench/idle-cpu.sh [BUILD]  (default build/release, built first as scripts/run.sh builds
# it). Exits 77 without Xvfb.
set -euo pipefail
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb missing: skipped"; exit 77; }
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/program-on-xvfb.sh"
build="${1:-${KORVEL_RUN_BUILD:-$here/build/release}}"
build_program "${KORVEL_IDLE_NO_BUILD:-}"
# A fresh copy of the program's folder, so that the settings written beside the program are ours
# alone and the build's own folder keeps its settings.
copy_program
# Each remote at a place of its own beside the 960 x 720 main window, none covering another, so
# that every one of them is in view and paints as a user would see it.
place()
{
    printf '[Window]\nTop=%d\nLeft=%d\nDisplay=1\n' "$2" "$3" >"$work/program/$1.ini"
}
place DDEffect 0 960
place DDColor 0 1350
place DDAttribute 570 960
place DDScene 570 1420

start_x_server 1920x1200x24

(cd "$work" && HOME="$work" DISPLAY="$display" QT_QPA_PLATFORM=xcb exec "$work/program/Korvel") \
    >"$work/program.log" 2>&1 &
program=$!

# The main window is there once the X server lists a window of the program by its title.
shown=""
for _ in $(seq 1 300); do
    kill -0 "$program" 2>/dev/null || { echo "the program ended:"; cat "$work/program.log"; exit 1; }
    if command -v xwininfo >/dev/null 2>&1; then
        DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep -q 'Korvelaine\|無題' && shown=1
    else
        # Without xwininfo: the program has drawn once it has mapped windows; give it the time.
        sleep 5 && shown=1
    fi
    [ -n "$shown" ] && break
    sleep 0.1
done
[ -n "$shown" ] || { echo "no window came up"; exit 1; }
sleep 10
kill -0 "$program" 2>/dev/null || { echo "the program ended:"; cat "$work/program.log"; exit 1; }
if command -v xwininfo >/dev/null 2>&1; then
    mapped=0
    for id in $(DISPLAY="$display" xwininfo -root -children 2>/dev/null | grep 'ﾘﾓｺﾝ' | awk '{ print $1 }'); do
        DISPLAY="$display" xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' && mapped=$((mapped + 1))
    done
    echo "remote controls shown: $mapped"
fi

ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
hz="$(getconf CLK_TCK)"
start_ticks="$(ticks)"
start_time="$(date +%s.%N)"
sleep 10
end_ticks="$(ticks)"
end_time="$(date +%s.%N)"
awk -v t0="$start_ticks" -v t1="$end_ticks" -v s0="$start_time" -v s1="$end_time" -v hz="$hz" \
    'BEGIN { printf "processor time at rest, four remotes shown: %.1f %% of one processor\n", 100 * (t1 - t0) / hz / (s1 - s0) }'
