#!/usr/bin/env bash
# The virtual-screen tests skip on a machine without their tools and fail a CI run instead.
# Each script runs here with a PATH on which no tool is found, once as on a developer's machine and
# once with CI=true as .ci/run sets it.
# Usage: skip-or-fail-test.sh SCRIPT...
set -u
bash="$(command -v bash)"
failed=0
for script in "$@"; do
    for ci in "" true; do
        env -i PATH=/nonexistent CI="$ci" "$bash" "$script" /nonexistent /nonexistent /nonexistent \
            >/dev/null 2>&1
        status=$?
        expected=77
        [ -n "$ci" ] && expected=1
        if [ "$status" -ne "$expected" ]; then
            echo "$script with CI='$ci' and no tools: exit $status, expected $expected"
            failed=1
        fi
    done
done
exit "$failed"
