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
