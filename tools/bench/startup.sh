#!/usr/bin/env bash
# Start-up benchmark: launch to first presented frame of the game against a
# bare SDL2 program that opens the same window, renderer and mixer
# (bare_window), both under a virtual X server with the dummy audio driver.
# Runs them in turns and prints each median and the ratio.
# Usage: tools/bench/startup.sh [build dir] [runs]   (default: build, 15)
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
RUNS=${2:-15}

cmake --build "$BUILD" --target nuvo bare_window >/dev/null
GAME="$BUILD/nuvo"
BARE="$BUILD/tools/bench/bare_window"

# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/xvfb_env.sh"
bench_start_xvfb

# Milliseconds from launch to the first frame the program reports.
first_frame_ms() {
    local t0 line
    t0=$(date +%s%6N)
    line=$(timeout 30 "$@" 2>/dev/null | grep -m1 '^first-frame-us ' || true)
    [ -n "$line" ] || { echo "no first frame from $*" >&2; exit 1; }
    echo "scale=2; (${line#first-frame-us } - $t0) / 1000" | bc
}
median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
fastest() { sort -n | head -n 1; }

# One warm-up each so both start from a warm file cache.
first_frame_ms "$BARE" >/dev/null
first_frame_ms "$GAME" --exit-after-first-frame >/dev/null
: >"$BENCH_WORK/bare" && : >"$BENCH_WORK/game"
for _ in $(seq 1 "$RUNS"); do
    first_frame_ms "$BARE" >>"$BENCH_WORK/bare"
    first_frame_ms "$GAME" --exit-after-first-frame >>"$BENCH_WORK/game"
done
for stat in median fastest; do
    bare=$($stat <"$BENCH_WORK/bare")
    game=$($stat <"$BENCH_WORK/game")
    printf 'launch to first frame, %-7s of %d: bare %6.1f ms, game %6.1f ms, ratio %.2f (target <= 1.30)\n' \
        "$stat" "$RUNS" "$bare" "$game" "$(echo "scale=4; $game / $bare" | bc)"
done
