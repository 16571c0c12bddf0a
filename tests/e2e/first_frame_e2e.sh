#!/usr/bin/env bash
# The start-up benchmark's hook on the real game binary: with
# --exit-after-first-frame the game presents its first frame under a virtual X
# server, prints when that was, and exits with status 0 on its own.
# Skips (exit 77) when the X tools are not installed.
# Usage: first_frame_e2e.sh path/to/nuvo
set -u

BIN=${1:?usage: first_frame_e2e.sh path/to/nuvo}
SKIP=77

# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/xvfb_lib.sh"
e2e_need_x_tools
e2e_make_work

fail() { echo "FAIL: $* ($(tail -n 5 "$WORK/game.log" 2>/dev/null))"; exit 1; }

e2e_start_xvfb
before=$(date +%s%6N)
timeout 60 "$BIN" --exit-after-first-frame >"$WORK/game.log" 2>&1
STATUS=$?
after=$(date +%s%6N)
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
at=$(sed -n 's/^first-frame-us \([0-9]*\)$/\1/p' "$WORK/game.log")
[ -n "$at" ] || fail "no first-frame-us line"
[ "$at" -ge "$before" ] && [ "$at" -le "$after" ] || fail "first frame at $at, outside the run ($before to $after)"
echo "PASS"
