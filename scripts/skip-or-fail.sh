# Sourced by the test scripts that need a tool the machine may lack (a virtual X server, a
# screenshot taker). On a developer's machine a missing tool skips the test (exit 77, which ctest
# lists as skipped); on the build server (CI set, as .ci/run sets it) the set-up installs every
# tool, so a missing one is a broken set-up and fails the run instead of passing it unseen.
# scripts/run-shard.sh holds the cases of a test program to the same rule.

# True in a CI run: CI set to anything but nothing, 0 or false.
in_ci() {
    case "${CI:-}" in
        "" | 0 | false | FALSE | False) return 1 ;;
        *) return 0 ;;
    esac
}

# Usage: require_tool NAME
require_tool() {
    command -v "$1" >/dev/null 2>&1 && return 0
    if in_ci; then
        echo "$1 missing: a CI run must not skip this test"
        exit 1
    fi
    echo "$1 missing: skipped"
    exit 77
}

# The reasons a case may be skipped for by design, in a CI run too: what the machine is (one
# screen, no window manager in that run, a processor that does not tell), never what it lacks.
# Every other reason, however it is worded, means something the set-up should have provided.
by_design_reasons=(
    "one screen only"
    "the screen is smaller than the default window"
    "without a window manager nothing minimises a window"
    "the processor does not say which states are in use"
    "ThreadSanitizer stops a forked copy of a threaded program that starts threads"
)

# Usage: skip_by_design REASON; true when a case skipped for REASON may be skipped in a CI run.
skip_by_design() {
    local reason
    for reason in "${by_design_reasons[@]}"; do
        [ "$1" = "$reason" ] && return 0
    done
    return 1
}
