#!/usr/bin/env bash
# Fails when a game file includes a header of a layer above its own, or of
# the layer beside it (routes and panel know only what lies below them). The
# layers, bottom up, as the CMake targets link them:
#   platform -> common -> aircraft -> routes | panel -> shift -> shell
# Usage: tools/check-layers.sh
set -uo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([platform]=0 [common]=1 [aircraft]=2 [routes]=3 [panel]=3 [shift]=4 [shell]=5)

bad=0
while IFS= read -r -d '' file; do
    own=${file%%/*}
    while IFS= read -r line; do
        target=$(sed -E 's/^#include "([^/"]+)\/.*/\1/' <<<"$line")
        [ -n "${rank[$target]+x}" ] || continue
        if [ "$target" != "$own" ] && [ "${rank[$target]}" -ge "${rank[$own]}" ]; then
            echo "$file: $line (layer $own may include only the layers below it)"
            bad=1
        fi
    done < <(grep -E '^#include "[a-z_]+/' "$file")
done < <(find platform common aircraft routes panel shift shell -name '*.h' -print0 -o -name '*.cpp' -print0)

if [ $bad -ne 0 ]; then
    echo "check-layers: includes that run upward or sideways (see above)" >&2
    exit 1
fi
echo "check-layers: every include runs downward"
