#!/usr/bin/env bash
# Makes the pictures of the manual (Document/*.png) with the program itself, so that they show
# the program as it is: starts a build of the program on a virtual X server of its own, with no
# settings of an earlier run, and uses it as a person does, by its keys: the remote controls are
# shown from the 表示 menu, a text part is made through ﾊﾟｰﾂ > 新規作成（ﾃｷｽﾄ）... (a word
# typed, 太字, size 140), centred with 編集 > ｾﾝﾀﾘﾝｸﾞ and raised twice with the modeling
# remote's Space key (膨張). Each window is then written, cut to its own edges, into Document/.
# Usage: scripts/manual-pictures.sh [BUILD]
#   BUILD: the build folder (default build/release, built first as scripts/run.sh builds it; with
#   KORVEL_PICTURES_NO_BUILD=1 it is taken as it is, a test build too).
# Needs Xvfb, xdotool and ImageMagick (scripts/setup.sh installs them).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/program-on-xvfb.sh"
build="${1:-${KORVEL_RUN_BUILD:-$here/build/release}}"
out="$here/Document"

for tool in Xvfb xdotool import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is missing (bash scripts/setup.sh installs it)"
        exit 1
    fi
done
build_program "${KORVEL_PICTURES_NO_BUILD:-}"

# A copy of the program's folder: the settings the program writes beside itself stay ours, and it
# starts as on a fresh machine.
copy_program
rm -f "$work/program/"*.ini "$work/program/"*.ini.lock

start_x_server 1600x1200x24
export DISPLAY="$display"

(cd "$work" && HOME="$work" QT_QPA_PLATFORM=xcb exec "$work/program/Korvel") \
    >"$work/program.log" 2>&1 &
program=$!

fail()
{
    {
        echo "$*"
        echo "program output:"
        tail -n 20 "$work/program.log"
    } >&2
    exit 1
}

# The shown window whose title matches the pattern, waiting for it up to 60 s.
window()
{
    local id=""
    for _ in $(seq 1 600); do
        kill -0 "$program" 2>/dev/null || fail "the program ended"
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    fail "no window \"$1\" came up"
}

# Waits until no window matches the pattern any more.
gone()
{
    for _ in $(seq 1 600); do
        [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ] && return 0
        sleep 0.1
    done
    fail "the window \"$1\" did not close"
}

# Waits until the program has done its work: its processor time stands still for a second.
idle()
{
    local last now still=0
    last="$(awk '{ print $14 + $15 }' "/proc/$program/stat")"
    for _ in $(seq 1 600); do
        sleep 0.25
        kill -0 "$program" 2>/dev/null || fail "the program ended"
        now="$(awk '{ print $14 + $15 }' "/proc/$program/stat")"
        if [ "$((now - last))" -le 1 ]; then still=$((still + 1)); else still=0; fi
        last="$now"
        [ "$still" -ge 4 ] && return 0
    done
    fail "the program did not come to rest"
}

# Keys pressed in a window, as a person presses them once the window has the keyboard.
keys()
{
    local target="$1"
    shift
    xdotool windowfocus --sync "$target"
    xdotool key --delay 120 "$@"
    idle
}

# Picks an item of a menu of the main window by its keys: Alt and the menu's letter, then the
# arrow key (Down from the first item, Up from the last one) pressed the given number of times.
menu()
{
    local letter="$1" arrow="$2" count="$3" presses=()
    for _ in $(seq 1 "$count"); do presses+=("$arrow"); done
    keys "$main" "alt+$letter" "${presses[@]}" Return
}

# Writes a window, cut to its edges, as a picture of the manual.
picture()
{
    xdotool windowraise "$1"
    sleep 0.5
    import -window "$1" "$work/shot.png"
    convert "$work/shot.png" -strip "$out/$2"
    echo "wrote Document/$2 ($(identify -format '%w x %h' "$out/$2"))"
}

main="$(window 'Korvelaine$')"
idle
# The pointer waits in the screen's far corner, over no window: a control under it would be drawn
# lit.
xdotool mousemove 1599 1199

# 表示: 原寸表示, 拡大表示, 縮小表示, ｳｲﾝﾄﾞｳにﾌｨｯﾄ, 選択ﾊﾟｰﾂの枠, then the four remote controls.
menu v Down 5
scene="$(window '^ｼｰﾝ ﾘﾓｺﾝ$')"
menu v Down 6
texture="$(window '^質感 ﾘﾓｺﾝ$')"
menu v Down 7
modeling="$(window '^ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ$')"
menu v Down 8
coloring="$(window '^ｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ$')"

# ﾊﾟｰﾂ > 新規作成（ﾃｷｽﾄ）..., the menu's first item.
menu p Down 0
text="$(window '^ﾃｷｽﾄの作成$')"
xdotool type --delay 120 "Logo"
# 太字, then past 斜体, 下線 and 縦書き to the size.
keys "$text" Tab space Tab Tab Tab Tab ctrl+a
xdotool type --delay 120 "140"
keys "$text" Return
gone '^ﾃｷｽﾄの作成$'
idle

# 編集 > ｾﾝﾀﾘﾝｸﾞ, the third item from the bottom.
menu e Up 3
# 膨張, the modeling remote's first function, twice.
keys "$modeling" space
keys "$modeling" space

picture "$main" main-window.png
picture "$modeling" remote-modeling.png
picture "$coloring" remote-coloring.png
picture "$texture" remote-texture.png
picture "$scene" remote-scene.png
