#!/usr/bin/env bash
# Runs a GoogleTest program, or one shard of it (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX), for ctest
# and sees that its cases did run, which the program's exit status alone does not say:
# - a run in which no case ran fails (a filter or a shard that selects nothing passes otherwise);
# - every case skipped is named, with its reason, on a line "shard: PROGRAM: skipped CASE: REASON";
#   in a CI run (CI set, scripts/skip-or-fail.sh), where the set-up installs every tool and font a
#   case needs, a skipped case fails the run instead, however its reason is worded, unless the
#   reason is one of the few by design (skip_by_design: what the machine is, not what it lacks);
# - cases skipped all at once by a global test environment (which runs none of them) are named
#   by the environment's reason, not as a run in which no case ran; in a CI run that fails too;
# - a run that ends before its cases are done (a crash, an exit in the middle of a case) names
#   the cases of the shard that did not run, and runs them again in a process of their own, the
#   case that ended the run left out, so that every case of the shard has its verdict.
# The program's own output passes through as it comes; the lines of this script follow it.
# Usage: run-shard.sh PROGRAM [ARGUMENTS...]
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/skip-or-fail.sh"
program="$1"
shift
name="${program##*/}"
work="$(mktemp -d "${TMPDIR:-/tmp}/korvel-shard.XXXXXX")"
trap 'rm -rf "$work"' EXIT

say() { echo "shard: $name: $*"; }

# Runs the program with the arguments given, its output both shown and kept in $work/log, and
# sums up the log: lines "ended NAME", "skipped NAME<TAB>REASON", "started NAME" (a case begun and
# not ended), "ran COUNT", "summary" when the program printed the end of its run, and
# "globalskip REASON" when a global test environment skipped every case.
run() {
    "$program" "$@" 2>&1 | tee "$work/log"
    status=${PIPESTATUS[0]}
    awk '
        function case_name(line) {
            line = substr(line, 14)
            sub(/[ ,].*/, "", line)
            return line
        }
        /^\[ RUN      \] / {
            current = case_name($0); runs++; reason = ""; skipping = 0
            next
        }
        /^\[       OK \] |^\[  FAILED  \] |^\[  SKIPPED \] / {
            n = case_name($0)
            if (current != "" && n == current) {
                print "ended " n
                if ($0 ~ /^\[  SKIPPED \] /) print "skipped " n "\t" reason
                current = ""
            }
            next
        }
        /^\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran\./ { summary = 1; next }
        current != "" && /: Skipped$/ { skipping = 1; next }
        current != "" && skipping && NF > 0 { reason = reason (reason == "" ? "" : " ") $0 }
        # A skip outside every case: a global test environment'"'"'s, which runs none of them. Its
        # reason runs up to the next line of the framework'"'"'s (the reason may come twice).
        current == "" && runs == 0 && /: Skipped$/ { global = 1; next }
        global && /^\[/ { global = 0 }
        global && NF > 0 && $0 != last { greason = greason (greason == "" ? "" : " ") $0; last = $0 }
        END {
            if (greason != "") print "globalskip " greason
            if (current != "") print "started " current
            print "ran " runs + 0
            if (summary) print "summary"
        }
    ' "$work/log" >"$work/sum"
    return "$status"
}

# The cases the program gives this shard, one a line: those its filter selects (--gtest_list_tests
# lists them whatever the shard), less the disabled ones, every GTEST_TOTAL_SHARDS-th from
# GTEST_SHARD_INDEX as GoogleTest deals them out.
shard_cases() {
    local disabled=0
    case "${GTEST_ALSO_RUN_DISABLED_TESTS:-0}" in 0 | "") ;; *) disabled=1 ;; esac
    for argument in "$@"; do
        case "$argument" in --gtest_also_run_disabled_tests | --gtest_also_run_disabled_tests=1) disabled=1 ;; esac
    done
    "$program" "$@" --gtest_list_tests 2>/dev/null |
        awk -v total="${GTEST_TOTAL_SHARDS:-1}" -v index_="${GTEST_SHARD_INDEX:-0}" \
            -v disabled="$disabled" '
            /^[^ #]+\.(  #.*)?$/ { suite = $1; next }
            /^  [^ ]/ && suite != "" {
                if (!disabled && (suite ~ /^DISABLED_|\/DISABLED_/ || $1 ~ /^DISABLED_|\/DISABLED_/))
                    next
                n = suite $1
                if (count++ % total == index_) print n
            }
        '
}

# Names the cases the last run skipped; in a CI run, where nothing a case needs may be missing,
# a case skipped for anything but a reason by design fails the run.
report_skips() {
    local skipped reason
    while IFS=$'\t' read -r skipped reason; do
        skipped="${skipped#skipped }"
        if in_ci && ! skip_by_design "$reason"; then
            say "skipped $skipped: $reason: a CI run must not skip it"
            failed=1
        else
            say "skipped $skipped: $reason"
        fi
    done < <(grep '^skipped ' "$work/sum")
}

failed=0
run "$@"
status=$?
[ "$status" -ne 0 ] && failed=1

report_skips

ran=$(sed -n 's/^ran //p' "$work/sum")
global="$(sed -n 's/^globalskip //p' "$work/sum")"
if [ "$ran" -eq 0 ] && [ -n "$global" ]; then
    if in_ci && ! skip_by_design "$global"; then
        say "every case skipped by the global set-up: $global: a CI run must not skip them"
        exit 1
    fi
    say "every case skipped by the global set-up: $global"
    exit "$failed"
fi
if [ "$ran" -eq 0 ]; then
    say "no case ran (exit $status): the filter or the shard selects none, or the program did not start"
    exit 1
fi

if [ "$status" -ne 0 ] || ! grep -q '^summary$' "$work/sum"; then
    # Ended before its cases were done, or failed: the shard's cases that have no verdict.
    grep '^ended ' "$work/sum" | sed 's/^ended //' | sort >"$work/ended"
    shard_cases "$@" >"$work/cases"
    crashed="$(sed -n 's/^started //p' "$work/sum")"
    [ -n "$crashed" ] && say "$crashed began and never ended: the run ended in it (exit $status)"
    grep -vxF -f "$work/ended" "$work/cases" | grep -vxF "${crashed:-/}" >"$work/left"
    if ! grep -q '^summary$' "$work/sum"; then
        failed=1
        [ -z "$crashed" ] && say "the program ended before its cases were done (exit $status)"
    fi
    # Run again in a process of their own until each has ended, a case that ends the run again
    # left out in turn.
    while [ -s "$work/left" ]; do
        say "cases of the shard that did not run ($(wc -l <"$work/left")):"
        sed 's/^/    /' "$work/left"
        say "running them again"
        cp "$work/left" "$work/again"
        filter="$(paste -sd: "$work/again")"
        (
            unset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX
            run "$@" "--gtest_filter=$filter"
        )
        again=$?
        [ "$again" -ne 0 ] && failed=1
        report_skips
        grep '^ended ' "$work/sum" | sed 's/^ended //' | sort >"$work/ended"
        crashed="$(sed -n 's/^started //p' "$work/sum")"
        [ -n "$crashed" ] && say "$crashed began and never ended: the run ended in it (exit $again)"
        grep -vxF -f "$work/ended" "$work/again" | grep -vxF "${crashed:-/}" >"$work/left"
        # A run that ends its cases without starting any new one stops the loop.
        if cmp -s "$work/left" "$work/again"; then
            say "they did not run again either"
            failed=1
            break
        fi
    done
fi
exit "$failed"
