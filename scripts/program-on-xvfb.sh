# Sourced by the scripts that start the main program on a virtual X server of their own (the
# idle benchmark, the manual's pictures). Sets `here`; the caller sets `build` before calling
# build_program.
#   build_program SKIP   builds the release build in $build unless SKIP is set, and checks that
#                        the program is there
#   copy_program         copies the program's folder to $work/program, so that the settings it
#                        writes beside itself are the caller's alone
#   start_x_server SIZE  starts Xvfb on a free display with one screen of SIZE (e.g. 1600x1200x24)
#                        and sets `display`
# `work` is a temporary folder that goes, with the program and the server, when the script ends;
# the caller puts the program's process id in `program`.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
server=""
program=""
cleanup()
{
    # The program and the server end by the signal, so their exit status is not zero: errexit
    # would otherwise stop the clean-up at the first wait.
    set +e
    [ -n "$program" ] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

build_program()
{
    if [ -z "${1:-}" ]; then
        cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF >/dev/null
        cmake --build "$build" --parallel "$(nproc)" >/dev/null
    fi
    [ -x "$build/Korvel/Korvel" ] || { echo "no program at $build/Korvel/Korvel"; exit 1; }
}

copy_program()
{
    mkdir -p "$work/program"
    cp -a "$build/Korvel/." "$work/program/"
}

start_x_server()
{
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    server=$!
    for _ in $(seq 1 100); do
        [ -s "$work/display" ] && break
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "the X server did not start:"; cat "$work/xvfb.log"; exit 1; }
    display=":$(head -n 1 "$work/display" | tr -d '[:space:]')"
}
