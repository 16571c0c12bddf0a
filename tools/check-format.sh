#!/usr/bin/env bash
# Checks every tracked C++ file against .clang-format; with --fix, formats
# them in place instead. Run by the test suite, so a badly formatted file
# fails CI. The style is the one Debian's clang-format (14) gives.
# Usage: tools/check-format.sh [--fix]
set -uo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if ! command -v "$CLANG_FORMAT" >/dev/null 2>&1; then
    echo "check-format: $CLANG_FORMAT not found; install it (tools/ensure-deps.sh --tests)" >&2
    exit 1
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check-format: not a git checkout, nothing tracked to check" >&2
    exit 77
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || { echo "check-format: no C++ files tracked"; exit 0; }
if [ "${1:-}" = "--fix" ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -P"$(nproc)" -n 16 "$CLANG_FORMAT" -i
    exit
fi

report=$(printf '%s\0' "${files[@]}" |
    xargs -0 -P"$(nproc)" -n 16 "$CLANG_FORMAT" --dry-run --Werror 2>&1)
if [ $? -ne 0 ]; then
    bad=$(grep -o '^[^:]*:[0-9]*:[0-9]*: error: code should be clang-formatted' <<<"$report" |
        cut -d: -f1 | sort -u)
    echo "$report" | head -n 40
    echo "check-format: these files need formatting:" $bad >&2
    echo "check-format: run tools/check-format.sh --fix (or clang-format -i FILE)" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
