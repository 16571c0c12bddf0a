#!/usr/bin/env bash
# End-to-end check of the real game binary: under a virtual X server it must
# open its window on the intro (a picture that is not blank, with the title's
# colour), move to another screen when PLAY is clicked, and exit with status
# 0 when asked to close. Skips (exit 77) when the X tools are not installed.
# Usage: run_e2e.sh path/to/nuvo [screenshot-dir]
set -u

BIN=${1:?usage: run_e2e.sh path/to/nuvo [screenshot-dir]}
OUT=${2:-}
SKIP=77
# Where the intro's PLAY button is, in window pixels.
PLAY_X=500
PLAY_Y=445

# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/xvfb_lib.sh"
e2e_need_x_tools
e2e_make_work

fail() { e2e_fail e2e-failed.png "$@"; }

e2e_start_xvfb
e2e_start_game 60

# Pixel probes: the window must show a picture (several colours, not all dark).
# Retry a while: the first frames may still be loading.
ok=""
for _ in $(seq 1 40); do
    sleep 0.5
    import -window "$WID" "$WORK/shot.png" 2>/dev/null || continue
    read -r W H COLOURS MEAN <<<"$(convert "$WORK/shot.png" -format '%w %h %k %[fx:mean]' info:)"
    if [ "${COLOURS:-0}" -ge 16 ] && awk "BEGIN{exit !(${MEAN:-0} > 0.04)}"; then
        ok=yes
        break
    fi
done
[ -n "$OUT" ] && cp "$WORK/shot.png" "$OUT/e2e-window.png" 2>/dev/null
[ -n "$ok" ] || fail "the window stays blank (size ${W:-?}x${H:-?}, ${COLOURS:-0} colours, mean ${MEAN:-?})"
[ "$W" -ge 1000 ] && [ "$H" -ge 725 ] || fail "window is ${W}x${H}, smaller than 1000x725"
echo "window ${W}x${H}: ${COLOURS} colours, mean brightness ${MEAN}"

# The intro: its warm yellow title must be there.
TITLE=$(convert "$WORK/shot.png" -fx "(r>0.9 && g>0.7 && g<0.92 && b>0.3 && b<0.63)" \
    -format '%[fx:mean*w*h]' info:)
awk "BEGIN{exit !(${TITLE:-0} > 2000)}" || fail "no intro title colour on screen (${TITLE:-0} px)"
echo "intro title colour: ${TITLE} px"

# A click on its first button (PLAY) must lead to another screen.
cp "$WORK/shot.png" "$WORK/before.png"
xdotool mousemove --window "$WID" "$PLAY_X" "$PLAY_Y" click 1
changed=""
for _ in $(seq 1 20); do
    sleep 0.5
    kill -0 "$GPID" 2>/dev/null || fail "the game exited after a click"
    import -window "$WID" "$WORK/shot.png" 2>/dev/null || continue
    DIFF=$(compare -metric RMSE "$WORK/before.png" "$WORK/shot.png" null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/')
    if awk "BEGIN{exit !(${DIFF:-0} > 0.08)}"; then
        changed=yes
        break
    fi
done
[ -n "$OUT" ] && cp "$WORK/shot.png" "$OUT/e2e-after-click.png" 2>/dev/null
[ -n "$changed" ] || fail "the screen did not change after clicking PLAY (difference ${DIFF:-?})"
echo "after the click: difference ${DIFF}"

e2e_close_game
