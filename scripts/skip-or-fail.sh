# Sourced by the test scripts that need a tool the machine may lack (a virtual X server, a
# screenshot taker). On a developer's machine a missing tool skips the test (exit 77, which ctest
# lists as skipped); on the build server (CI set, as .ci/run sets it) the set-up installs every
# tool, so a missing one is a broken set-up and fails the run instead of passing it unseen.
# Usage: require_tool NAME
require_tool() {
    command -v "$1" >/dev/null 2>&1 && return 0
    case "${CI:-}" in
        "" | 0 | false | FALSE | False)
            echo "$1 missing: skipped"
            exit 77
            ;;
        *)
            echo "$1 missing: a CI run must not skip this test"
            exit 1
            ;;
    esac
}
