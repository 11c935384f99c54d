#!/usr/bin/env bash
# Shows the colouring remote under a virtual X server, takes a screenshot of the whole screen and
# lets the program compare the window with the stored picture (within a small tolerance).
# Usage: screenshot-test.sh PROGRAM REFERENCE WORKDIR. Exits 77 (skipped) without xvfb-run or import.
# KORVEL_UPDATE_SCREENSHOT=1 writes the window's picture as the new reference instead.
set -u
program="$1"
reference="$2"
work="$3"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run missing: skipped"; exit 77; }
command -v import >/dev/null 2>&1 || { echo "import missing: skipped"; exit 77; }
mkdir -p "$work"
rm -f "$work/layout.txt" "$work/shot.png"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    program="$1"; work="$2"
    QT_QPA_PLATFORM=xcb "$program" --layout "$work/layout.txt" >"$work/program.log" 2>&1 &
    pid=$!
    for i in $(seq 1 100); do
        [ -s "$work/layout.txt" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    sleep 0.5
    import -window root "$work/shot.png"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit 0
' _ "$program" "$work"

if [ ! -s "$work/layout.txt" ] || [ ! -s "$work/shot.png" ]; then
    echo "no layout or no screenshot; program output:"
    cat "$work/program.log" 2>/dev/null
    exit 1
fi
QT_QPA_PLATFORM=offscreen "$program" --check "$work/shot.png" "$work/layout.txt" "$reference" "$work"
