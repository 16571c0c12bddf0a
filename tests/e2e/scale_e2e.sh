#!/usr/bin/env bash
# End-to-end check that the window scales: on a 2200 x 1600 virtual screen
# the game's window is resized to 1.5 times and 2 times the field, and to a
# wider aspect. Pixel probes check that the picture fills the window (the
# field's own dark edge colours, no black bars) or is letterboxed, that the
# title sits where the scale puts it, and that a click on PLAY at the scaled
# position still leads to the options screen. Skips (exit 77) without the X tools.
# Usage: scale_e2e.sh path/to/nuvo [screenshot-dir]
set -u

BIN=${1:?usage: scale_e2e.sh path/to/nuvo [screenshot-dir]}
OUT=${2:-}
SKIP=77

# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/xvfb_lib.sh"
e2e_need_x_tools
e2e_make_work

fail() { e2e_fail e2e-scale-failed.png "$@"; }

e2e_start_xvfb 2200x1600
e2e_start_game 30

shot() { import -window "$WID" "$WORK/shot.png" 2>/dev/null; }
# Sum of the red, green and blue values (0-765) of one pixel of the last shot.
level() {
    convert "$WORK/shot.png" -format "%[fx:round(255*(p{$1,$2}.r+p{$1,$2}.g+p{$1,$2}.b))]" info:
}
# Pixels of the intro title's warm yellow in a box (w h x y) of the last shot.
title_px() { e2e_count_px "$1x$2+$3+$4" "(r>0.9 && g>0.7 && g<0.92 && b>0.3 && b<0.63)"; }
# Near-white pixels in a square of side $3 around x, y: a check box's face.
white_px() {
    e2e_count_px "$3x$3+$(($1 - $3 / 2))+$(($2 - $3 / 2))" "(r>0.93 && g>0.93 && b>0.93)"
}
# Field pixels $2 to window pixels at scale $1 (a decimal).
at() { awk "BEGIN{printf \"%d\", $2 * $1}"; }

# Resizes the window and waits until a shot of that size shows something
# that passes the probe.
resize_to() {
    local w=$1 h=$2
    xdotool windowsize "$WID" "$w" "$h"
    for _ in $(seq 1 40); do
        sleep 0.25
        kill -0 "$GPID" 2>/dev/null || fail "the game exited after a resize to ${w}x${h}"
        shot || continue
        read -r SW SH <<<"$(identify -format '%w %h' "$WORK/shot.png")"
        [ "$SW" = "$w" ] && [ "$SH" = "$h" ] && return 0
    done
    fail "the window did not become ${w}x${h} (shot ${SW:-?}x${SH:-?})"
}

# Retries a probe command on fresh shots for a while; fails with its message.
retry() {
    local what=$1
    shift
    for _ in $(seq 1 40); do
        kill -0 "$GPID" 2>/dev/null || fail "the game exited while waiting for $what"
        shot && MSG=$("$@") && return 0
        sleep 0.25
    done
    fail "$what: $MSG"
}

# The picture fills a w x h window when its corners and edge middles show the
# field's own dark colours rather than black bars.
filled() {
    local w=$1 h=$2 x y v
    for x in 3 $((w / 2)) $((w - 4)); do
        for y in 3 $((h / 2)) $((h - 4)); do
            v=$(level "$x" "$y")
            [ "${v:-0}" -gt 20 ] || { echo "black at $x,$y (level $v)"; return 1; }
        done
    done
}

# The intro's title where the scale puts it: around field (500, 140).
titled() {
    local k=$1 v
    v=$(title_px "$(at "$k" 400)" "$(at "$k" 120)" "$(at "$k" 300)" "$(at "$k" 80)")
    awk "BEGIN{exit !(${v:-0} > 12000 * $k * $k)}" || { echo "title ${v:-?} px"; return 1; }
    echo "title ${v} px"
}

# Black bars left and right of a field in the middle of a wider window.
letterboxed() {
    local x v
    for x in 100 1900; do
        v=$(level "$x" 500)
        [ "${v:-1}" -eq 0 ] || { echo "no bar at $x,500 (level $v)"; return 1; }
    done
    v=$(level 1000 500)
    [ "${v:-0}" -gt 20 ] || { echo "no picture in the middle"; return 1; }
}

# The options screen's "Night" box (field 702, 382) at 2x: a white face.
options_shown() {
    local v
    v=$(white_px 1404 764 28)
    awk "BEGIN{exit !(${v:-0} > 240)}" || { echo "check box face ${v:-?} px"; return 1; }
    echo "check box face ${v} px"
}

MSG=""
sleep 1
for k in 1.5 2; do
    W=$(at $k 1000)
    H=$(at $k 725)
    resize_to "$W" "$H"
    retry "the title at scale $k" titled "$k"
    echo "scale $k: $MSG"
    retry "a ${W}x${H} window filled" filled "$W" "$H"
    [ -n "$OUT" ] && cp "$WORK/shot.png" "$OUT/e2e-scale-$k.png"
    echo "${W}x${H}: the picture fills the window"
done

resize_to 2000 1000
retry "a 2000x1000 window letterboxed" letterboxed
[ -n "$OUT" ] && cp "$WORK/shot.png" "$OUT/e2e-scale-wide.png"
echo "2000x1000: letterboxed"

# At 2x a click on PLAY (field 500, 445) must open the options screen.
resize_to 2000 1450
retry "the title back at 2x" titled 2
xdotool mousemove --window "$WID" 1000 890 click 1
retry "the options screen after a click on the scaled PLAY" options_shown
[ -n "$OUT" ] && cp "$WORK/shot.png" "$OUT/e2e-scale-click.png"
echo "2x click on PLAY: options screen ($MSG)"

e2e_close_game
