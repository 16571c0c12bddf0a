#!/usr/bin/env bash
# Memory benchmark: the game's peak resident memory in a shift against that of
# bare_window (the same window, renderer and mixer, empty), both under a
# virtual X server with the dummy audio driver. The game's own memory is the
# difference. The shift is the first crossing-runway campaign shift: the three
# departures are cleared to taxi (three read-backs), then it runs on.
# Usage: tools/bench/memory.sh [build dir] [seconds in the shift] (default: build, 30)
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
SECONDS_IN_SHIFT=${2:-30}

cmake --build "$BUILD" --target nuvo bare_window >/dev/null
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/xvfb_env.sh"
bench_start_xvfb

peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }

# The empty window, held as long as the game is measured.
"$BUILD/tools/bench/bare_window" --hold $((SECONDS_IN_SHIFT + 5)) >/dev/null &
BARE=$!
sleep $((SECONDS_IN_SHIFT + 3))
bare=$(peak_kb "$BARE")
wait "$BARE"

"$BUILD/nuvo" >"$BENCH_WORK/game.log" 2>&1 &
GAME=$!
WID=""
for _ in $(seq 1 100); do
    WID=$(xdotool search --name '^NUVO$' 2>/dev/null | head -n 1) && [ -n "$WID" ] && break
    sleep 0.1
done
[ -n "$WID" ] || { echo "no game window" >&2; kill "$GAME"; exit 1; }
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; sleep "${3:-0.8}"; }
sleep 1
click 500 445      # intro: PLAY
click 180 315 2    # CROSSING CAMPAIGN
# Each departure, then the panel's TAXI TO RUNWAY button (window pixels of
# this shift's layout).
click 467 352
click 343 336
click 660 470
click 788 600
click 815 320
click 690 302
sleep "$SECONDS_IN_SHIFT"
game=$(peak_kb "$GAME")
kill "$GAME"
wait "$GAME" 2>/dev/null || true

# What the sound items would take all loaded at once (the music streams aside);
# the player keeps only the recently played within a small budget.
all_sounds=$(find "$BUILD/sounds" -maxdepth 1 -name '*.wav' -printf '%s\n' | awk '{s+=$1} END {printf "%.1f", s/1048576}')
printf 'peak memory: empty window %.1f MB, game in a shift %.1f MB, the game itself %.1f MB (target <= 40)\n' \
    "$(echo "$bare / 1024" | bc -l)" "$(echo "$game / 1024" | bc -l)" "$(echo "($game - $bare) / 1024" | bc -l)"
printf 'every sound item loaded at once would take %s MB; the player holds at most 4 MB of them\n' "$all_sounds"
