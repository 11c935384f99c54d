#!/usr/bin/env bash
# Copies the program's folder elsewhere and checks that the copy is whole: the dialog libraries the
# program loads are in it, no binary in it looks for libraries anywhere but in its own folder, every
# library the program and its libraries link is found in the copy or in the system's folders, never
# in the build tree, and the copy starts and loads every library.
# Usage: program-folder-test.sh PROGRAM BUILD_TREE DECK...
set -u
program="$1"
tree="$(cd "$2" && pwd -P)"
shift 2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
copy="$work/program"
cp -rp "$(dirname "$program")" "$copy"
copy="$(cd "$copy" && pwd -P)"
faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }

for deck in "$@"; do
    [ -f "$copy/lib$deck.so" ] || fault "lib$deck.so is missing from the program's folder"
done

binaries=("$copy/$(basename "$program")")
for library in "$copy"/*.so; do
    [ -f "$library" ] && binaries+=("$library")
done
[ "${#binaries[@]}" -gt 1 ] || fault "no shared library in the program's folder"

for binary in "${binaries[@]}"; do
    name="$(basename "$binary")"
    # The places the binary names for its libraries: only its own folder, as $ORIGIN.
    while read -r place; do
        case "$place" in
            '$ORIGIN' | '$ORIGIN/') ;;
            *) fault "$name looks for libraries in $place" ;;
        esac
    done < <(readelf -d "$binary" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]/\1/p' | tr ':' '\n')
    # Where the loader finds each library it links.
    while read -r line; do
        case "$line" in
            *"not found"*) fault "$name: $line" ;;
            *"=> $copy/"*) ;;
            *"=> $tree/"*) fault "$name takes a library from the build tree: $line" ;;
            *"=> /lib/"* | *"=> /lib64/"* | *"=> /usr/lib/"* | *"=> /usr/lib64/"*) ;;
            *"=> /"*) fault "$name takes a library from outside the copy and the system: $line" ;;
        esac
    done < <(ldd "$binary")
done

# The copy runs: started headless from a folder of its own, it loads its libraries and every dialog
# library and is still running a few seconds later (it is then ended).
run="$work/run"
mkdir -p "$run"
(cd "$run" && QT_QPA_PLATFORM=offscreen exec "$copy/$(basename "$program")" >"$work/run.log" 2>&1) &
pid=$!
sleep 4
if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null
else
    wait "$pid"
    fault "the copied program ended at once with status $?"
fi
if grep -E "cannot load|error while loading shared libraries" "$work/run.log"; then
    fault "the copied program did not find all its libraries"
fi

if [ "$faults" -ne 0 ]; then
    echo "$faults faults in the copy of $(dirname "$program")"
    exit 1
fi
echo "the copy of $(dirname "$program") is whole: ${#binaries[@]} binaries"
