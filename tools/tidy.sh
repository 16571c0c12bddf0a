#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the project's own sources, or over the
# files named, with the compile commands of a build folder, and ends with a
# count of warnings per check. Slow (a few minutes), so not part of CI.
# Usage: tools/tidy.sh [-p BUILD_DIR] [FILE...]   (BUILD_DIR defaults to build;
# TIDY_JOBS sets how many run at once)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
if [ "${1:-}" = "-p" ]; then
    build=${2:?usage: tools/tidy.sh [-p BUILD_DIR] [FILE...]}
    shift 2
fi
for tool in clang-tidy run-clang-tidy; do
    command -v "$tool" >/dev/null || { echo "tidy: $tool not found (apt-get install clang-tidy)" >&2; exit 1; }
done
if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi

if [ $# -gt 0 ]; then
    files=()
    for f in "$@"; do files+=("$(realpath "$f")"); done
else
    files=("$PWD/(aircraft|common|panel|platform|routes|shell|shift|tests|tools)/")
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# -Werror is for the compiler; clang's own warnings here are only reported.
run-clang-tidy -p "$build" -j "${TIDY_JOBS:-$(nproc)}" -quiet -extra-arg=-Wno-error "${files[@]}" 2>&1 |
    sed 's/\x1b\[[0-9;]*m//g' | grep -v '^clang-tidy-[0-9]* \|warnings generated\|^Suppressed' |
    tee "$log" || true
echo "tidy: warnings by check:"
grep -E '^/.*: (warning|error): ' "$log" | sort -u | grep -o '\[[a-z0-9.,-]*\]$' | sort | uniq -c |
    sort -rn
