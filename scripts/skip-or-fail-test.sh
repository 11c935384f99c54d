#!/usr/bin/env bash
# The virtual-screen tests skip on a machine without their tools and fail a CI run instead.
# Each script runs here with a PATH on which no tool is found, once as on a developer's machine and
# once with CI=true as .ci/run sets it; and .ci/run is checked to set it.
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

# .ci/run itself sets CI: a copy of it whose test script only notes the variable is run from an
# environment without CI.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
copy="$(mktemp -d)"
mkdir -p "$copy/.ci" "$copy/scripts"
cp "$root/.ci/run" "$copy/.ci/run"
printf '#!/usr/bin/env bash\nprintf "%%s" "${CI:-}" > "%s/seen"\n' "$copy" > "$copy/scripts/test.sh"
env -u CI "$bash" "$copy/.ci/run" >/dev/null 2>&1
seen="$(cat "$copy/seen" 2>/dev/null || true)"
if [ "$seen" != true ]; then
    echo ".ci/run runs the tests with CI='$seen', expected true"
    failed=1
fi
rm -rf "$copy"
exit "$failed"
