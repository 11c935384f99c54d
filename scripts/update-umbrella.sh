#!/usr/bin/env bash
# Rewrites Engine/Engine.h so that it includes every public engine header.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/Engine/Engine.h"
{
    echo "// The engine's umbrella header: every public header of the engine's plain classes."
    echo "// Regenerate with scripts/update-umbrella.sh when a header is added."
    echo "#pragma once"
    for dir in Foundation Scene Modeling Coloring; do
        [ -d "$here/Engine/$dir" ] || continue
        files=$(cd "$here/Engine/$dir" && ls *.h 2>/dev/null | LC_ALL=C sort) || true
        [ -n "$files" ] || continue
        echo
        for f in $files; do echo "#include \"$dir/$f\""; done
    done
} > "$out"
