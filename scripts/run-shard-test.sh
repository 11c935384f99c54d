#!/usr/bin/env bash
# scripts/run-shard.sh on a test program of its own (run-shard-fake.cpp): a run or a shard that
# selects no case fails; skipped cases are named, and fail a CI run unless skipped by design
# (however a missing tool or font is worded); cases skipped by a global environment are named by
# its reason; a run that ends in the middle of a case fails, names the cases of its shard that did
# not run, and runs them again until each has ended.
# Usage: run-shard-test.sh RUNNER FAKE
set -u
runner="$1"
fake="$2"
failed=0
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

# shard VARIABLES... -- ARGUMENTS...: runs the fake under the runner with only these variables
# set (and PATH), its output in $out; sets status.
shard() {
    local variables=()
    while [ "$1" != "--" ]; do variables+=("$1"); shift; done
    shift
    env -i PATH="$PATH" "${variables[@]}" bash "$runner" "$fake" "$@" >"$out" 2>&1
    status=$?
}
problem() {
    echo "$1"
    sed 's/^/    | /' "$out"
    failed=1
}
expect_status() {
    if [ "$status" -ne "$2" ]; then problem "$1: exit $status, expected $2"; fi
}
expect_line() {
    if ! grep -qxF -- "$2" "$out"; then problem "$1: no line '$2'"; fi
}
expect_no_line() {
    if grep -qE -- "$2" "$out"; then problem "$1: a line matching '$2'"; fi
}
# The cases the runner named as not run, after its first such list.
not_run() {
    awk '/cases of the shard that did not run \([0-9]+\):$/ { on = 1; next } on && /^    / { print substr($0, 5); next } { on = 0 }' "$out" |
        paste -sd' '
}

shard -- --gtest_filter='Passing.*:Sizes/*'
expect_status "a run of passing cases" 0
expect_line "a run of passing cases" "[  PASSED  ] 6 tests."
expect_no_line "a run of passing cases" "^shard: "

shard -- --gtest_filter='Nothing.*'
expect_status "a filter that selects nothing" 1
expect_line "a filter that selects nothing" \
    "shard: run-shard-fake: no case ran (exit 0): the filter or the shard selects none, or the program did not start"

# Three cases (the disabled one aside) in four shards: the last shard has none.
for index in 0 1 2 3; do
    shard GTEST_TOTAL_SHARDS=4 GTEST_SHARD_INDEX=$index GTEST_FILTER='Passing.*' --
    expect_status "shard $index of four of three cases" $((index == 3 ? 1 : 0))
done

for ci in "" 0 true; do
    shard ${ci:+CI=$ci} -- --gtest_filter='Skipping.*'
    missing=""
    [ "$ci" = true ] && missing=": a CI run must not skip it"
    expect_status "skipped cases with CI='$ci'" "$([ "$ci" = true ] && echo 1 || echo 0)"
    expect_line "skipped cases with CI='$ci'" \
        "shard: run-shard-fake: skipped Skipping.ForAMissingTool: xclip is not installed (scripts/setup.sh installs it)$missing"
    expect_line "skipped cases with CI='$ci'" \
        "shard: run-shard-fake: skipped Skipping.ForAMissingFont: Noto Sans CJK JP is not installed$missing"
    expect_line "skipped cases with CI='$ci'" "shard: run-shard-fake: skipped Skipping.ByDesign: one screen only"
    expect_line "skipped cases with CI='$ci'" \
        "shard: run-shard-fake: skipped Skipping.ForAToolWordedOtherwise: no xdotool on this machine$missing"
done
# A tool missing is a CI failure however the reason words it.
shard CI=true -- --gtest_filter='Skipping.ForAToolWordedOtherwise:Passing.*'
expect_status "a missing tool worded otherwise in a CI run" 1

# Every case skipped by a global environment: named by its reason, not as a run of no case; a
# CI run fails, unless the reason is by design.
for ci in "" true; do
    shard ${ci:+CI=$ci} FAKE_GLOBAL_SKIP="Xvfb is absent" -- --gtest_filter='Passing.*'
    expect_status "a global skip with CI='$ci'" "$([ "$ci" = true ] && echo 1 || echo 0)"
    missing=""
    [ "$ci" = true ] && missing=": a CI run must not skip them"
    expect_line "a global skip with CI='$ci'" \
        "shard: run-shard-fake: every case skipped by the global set-up: Xvfb is absent$missing"
    expect_no_line "a global skip with CI='$ci'" "no case ran"
done
shard CI=true FAKE_GLOBAL_SKIP="one screen only" -- --gtest_filter='Passing.*'
expect_status "a global skip by design in a CI run" 0
# A case skipped by design passes a CI run.
shard CI=true -- --gtest_filter='Skipping.ByDesign:Passing.*'
expect_status "a case skipped by design in a CI run" 0

# A failed check fails the run; every case ended, so none is named as not run.
shard -- --gtest_filter='Failing.*:Passing.*'
expect_status "a failed check" 1
expect_no_line "a failed check" "did not run"

# A case that ends the process: the shard fails, names the rest, and runs them again.
for end in abort exit; do
    shard FAKE_END=$end -- --gtest_filter='Ending.*'
    expect_status "a run ended by $end" 1
    expect_line "a run ended by $end" \
        "shard: run-shard-fake: Ending.TheProcess began and never ended: the run ended in it (exit $([ $end = abort ] && echo 134 || echo 0))"
    [ "$(not_run)" = "Ending.Between Ending.Again Ending.Last" ] ||
        problem "a run ended by $end: named '$(not_run)' as not run"
    expect_line "a run ended by $end" "[       OK ] Ending.Last (0 ms)"
    expect_line "a run ended by $end" "[  PASSED  ] 3 tests."
done
# Ended again in the cases run again: those after it run once more.
shard FAKE_END=abort FAKE_END_AGAIN=abort -- --gtest_filter='Ending.*'
expect_status "a run ended twice" 1
expect_line "a run ended twice" "shard: run-shard-fake: Ending.Again began and never ended: the run ended in it (exit 134)"
expect_line "a run ended twice" "shard: run-shard-fake: cases of the shard that did not run (1):"
expect_line "a run ended twice" "[  PASSED  ] 1 test."

# In a shard, the cases named are the shard's own: of Before, TheProcess, Between, Again, Last and
# the three sizes (the disabled case is not dealt), the second of two shards takes every other.
shard GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=1 FAKE_END=abort -- --gtest_filter='Ending.*:Sizes/*'
expect_status "a shard ended in a case" 1
[ "$(not_run)" = "Ending.Again Sizes/Sized.Case/0 Sizes/Sized.Case/2" ] ||
    problem "a shard ended in a case: named '$(not_run)' as not run"
expect_line "a shard ended in a case" "[  PASSED  ] 3 tests."
exit "$failed"
