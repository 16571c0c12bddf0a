#!/usr/bin/env bash
# End-to-end click-through of the menu screens on the real game binary under a
# virtual X server: intro -> PLAY -> options screen, tick "Night", back with
# MENU to the intro. Pixel probes decide which screen shows. Skips (exit 77)
# when the X tools are not installed.
# Usage: screens_e2e.sh path/to/nuvo [screenshot-dir]
set -u

BIN=${1:?usage: screens_e2e.sh path/to/nuvo [screenshot-dir]}
OUT=${2:-}
SKIP=77
# Window pixels of the controls used (they follow the screens' layout).
PLAY_X=500 PLAY_Y=445          # intro: PLAY
NIGHT_X=702 NIGHT_Y=382        # options: the "Night" box
MENU_X=870 MENU_Y=643          # options: MENU

# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/xvfb_lib.sh"
e2e_need_x_tools
e2e_make_work

fail() { e2e_fail e2e-screens-failed.png "$@"; }

e2e_start_xvfb
e2e_start_game 30

shot() { import -window "$WID" "$WORK/shot.png" 2>/dev/null; }
# Pixels of the intro title's warm yellow in the whole window.
title_px() { e2e_count_px "" "(r>0.9 && g>0.7 && g<0.92 && b>0.3 && b<0.63)"; }
# Pixels of a check box's green tick in a 16 x 16 square at x, y.
tick_px() { e2e_count_px "16x16+$(($1 - 8))+$(($2 - 8))" "(g>r+0.2 && g>b+0.15)"; }
# Near-white pixels there: the face of a check box.
white_px() { e2e_count_px "14x14+$(($1 - 7))+$(($2 - 7))" "(r>0.93 && g>0.93 && b>0.93)"; }
# Waits until the probe command's value passes the awk test, or fails.
wait_for() {
    local what=$1 test=$2
    shift 2
    local v=""
    for _ in $(seq 1 40); do
        sleep 0.25
        kill -0 "$GPID" 2>/dev/null || fail "the game exited while waiting for $what"
        shot || continue
        v=$("$@")
        awk "BEGIN{v=${v:-0}; exit !($test)}" && { echo "$what: $v"; return 0; }
    done
    fail "$what not seen (last probe ${v:-?})"
}
click() {
    xdotool mousemove --window "$WID" "$1" "$2" click 1
}

wait_for "intro title" "v > 15000" title_px
click $PLAY_X $PLAY_Y
wait_for "options screen (a check box)" "v > 60" white_px $NIGHT_X $NIGHT_Y
wait_for "night box clear" "v < 3" tick_px $NIGHT_X $NIGHT_Y
[ -n "$OUT" ] && cp "$WORK/shot.png" "$OUT/e2e-options.png"
click $NIGHT_X $NIGHT_Y
wait_for "night box ticked" "v >= 6" tick_px $NIGHT_X $NIGHT_Y
click $MENU_X $MENU_Y
wait_for "intro again (no check box)" "v < 10" white_px $NIGHT_X $NIGHT_Y
wait_for "intro title again" "v > 15000" title_px

e2e_close_game
