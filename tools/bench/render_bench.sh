#!/usr/bin/env bash
# Drawing figures of the game window against a plain SDL2 program drawing the
# same draw list in the same window (bare_draw), measured in one run:
#   - CPU per second on the intro, in a running shift and paused, against the
#     bare loop drawing the shift's list at the display's rate;
#   - update plus draw of a frame over a simulated hour of the shift, against
#     a bare draw of the background, the aircraft and the texts alone;
#   - the worst frame of that hour after its first second.
# Runs under $DISPLAY, or under its own Xvfb when there is none (or with --xvfb).
#
#   tools/bench/render_bench.sh [BUILD_DIR] [--minutes M] [--seconds S] [--xvfb]
#
# The virtual display rasterises in software; LP_NUM_THREADS (default 4)
# bounds its threads for both programs, which keeps a shared machine's noise
# out of the frame times.
set -u

HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=build
MINUTES=60
SECONDS_EACH=10
OWN_X=""
while [ $# -gt 0 ]; do
    case $1 in
        --minutes) MINUTES=$2; shift ;;
        --seconds) SECONDS_EACH=$2; shift ;;
        --xvfb) OWN_X=yes ;;
        *) BUILD=$1 ;;
    esac
    shift
done
cmake --build "$BUILD" --target render_bench bare_draw >/dev/null || exit 1
GAME="$BUILD/tools/bench/render_bench"
BARE="$BUILD/tools/bench/bare_draw"

SKIP=1
fail() {
    echo "render_bench: $*" >&2
    exit 1
}
# shellcheck source-path=SCRIPTDIR
. "$HERE/../../tests/e2e/xvfb_lib.sh"
e2e_make_work
if [ -z "${DISPLAY:-}" ] || [ -n "$OWN_X" ]; then
    e2e_start_xvfb 1280x1024
fi
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$WORK/data"
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}

echo "display $DISPLAY, LP_NUM_THREADS=$LP_NUM_THREADS, $SECONDS_EACH s per CPU phase, $MINUTES min hour"
# CPU: the game's own loop (with vsync, as it runs), then the bare loop.
"$GAME" --seconds "$SECONDS_EACH" --minutes 0 --drawlist "$WORK/list.txt" >"$WORK/game_cpu" ||
    fail "render_bench failed"
"$BARE" "$WORK/list.txt" --seconds "$SECONDS_EACH" --frames 0 >"$WORK/bare_cpu" ||
    fail "bare_draw failed"
# Frame times, without waiting for the display.
SDL_RENDER_VSYNC=0 "$GAME" --seconds 0 --minutes "$MINUTES" --drawlist "$WORK/list2.txt" \
    >"$WORK/game_hour" || fail "render_bench (hour) failed"
SDL_RENDER_VSYNC=0 "$BARE" "$WORK/list2.txt" --seconds 0 --frames 1200 >"$WORK/bare_frames" ||
    fail "bare_draw (frames) failed"

cat "$WORK"/game_cpu "$WORK"/bare_cpu "$WORK"/game_hour "$WORK"/bare_frames >"$WORK/all"
get() { awk -v k="$1" '$1 == k { print $2; exit }' "$WORK/all"; }
row() {  # figure, game value, baseline value, target ratio
    awk -v n="$1" -v g="$2" -v b="$3" -v t="$4" 'BEGIN {
        r = b > 0 ? g / b : 0
        printf "%-44s %9.4f %9.4f %7.3f  %s %s\n", n, g, b, r, "target <=", t
    }'
}
echo
printf "%-44s %9s %9s %7s\n" "figure" "game" "baseline" "ratio"
BCPU=$(get bare_cpu_loop)
row "CPU s/s, running shift (vs bare loop)" "$(get game_cpu_shift)" "$BCPU" 0.4
row "CPU s/s, intro menu (vs bare loop)" "$(get game_cpu_menu)" "$BCPU" 0.05
row "CPU s/s, paused shift (vs bare loop)" "$(get game_cpu_paused)" "$BCPU" 0.05
row "ms, update + draw of a frame (vs bare bg+aircraft+texts)" "$(get frame_ms_mean)" \
    "$(get bare_subset_ms)" 1.2
WORST=$(get frame_ms_worst_after_first_second)
awk -v w="$WORST" 'BEGIN { printf "%-44s %9.3f %9s %7.3f  target < 8 ms\n", "ms, worst frame after the first second", w, "8 ms", w / 8 }'
echo
echo "bare loop: $(get bare_fps) frames/s over $(get bare_calls) draw calls; bare whole list $(get bare_full_ms) ms/frame"
echo "bare frames back to back, worst (the machine's own noise): whole list $(get bare_full_ms_worst) ms," \
    "bg+aircraft+texts $(get bare_subset_ms_worst) ms, clear and present alone $(get bare_clear_present_ms_worst) ms"
echo "hour: $(get hour_frames) ticks, $(get hour_drawn) frames drawn; frame median $(get frame_ms_median) ms," \
    "99th percentile $(get frame_ms_p99) ms, $(get frames_8ms_or_more) of 8 ms or more;" \
    "first second's worst $(get frame_ms_worst_first_second) ms; $(get hour_aircraft_at_end) aircraft at the end"
