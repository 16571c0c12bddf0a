#!/usr/bin/env bash
# The game installs like any Linux game and runs from wherever its prefix is
# moved: installs the build into a scratch prefix, moves the prefix, checks
# the menu entry with desktop-file-validate and starts the installed game
# under a virtual X server until its first frame, on the data it installed.
# Without that data it must say so and exit, not crash.
# Skips (exit 77) when Xvfb or desktop-file-validate is not installed.
# Usage: install_e2e.sh path/to/build [cmake]
set -u

BUILD=${1:?usage: install_e2e.sh path/to/build [cmake]}
CMAKE=${2:-cmake}
SKIP=77

# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/xvfb_lib.sh"
e2e_need_x_tools Xvfb desktop-file-validate
e2e_make_work

fail() { e2e_fail "" "$@"; }

"$CMAKE" --install "$BUILD" --prefix "$WORK/first" >"$WORK/install.log" 2>&1 ||
    fail "cmake --install: $(tail -n 5 "$WORK/install.log")"
mv "$WORK/first" "$WORK/moved"
P="$WORK/moved"

for f in bin/nuvo share/nuvo/art/IntroBg/item.json share/nuvo/sounds/Crash.wav \
    share/nuvo/baked/IntroBg/intro.bmp share/applications/nuvo.desktop \
    share/icons/hicolor/scalable/apps/nuvo.svg; do
    [ -f "$P/$f" ] || fail "not installed: $f"
done
[ -x "$P/bin/nuvo" ] || fail "bin/nuvo is not executable"
ls "$P"/share/nuvo/sounds/music/*.wav >/dev/null 2>&1 || fail "no music installed"
desktop-file-validate "$P/share/applications/nuvo.desktop" >"$WORK/validate.log" 2>&1 ||
    fail "desktop-file-validate: $(cat "$WORK/validate.log")"

e2e_start_xvfb
unset NUVO_DATA_DIR
# From another folder, so nothing is found through the current one.
cd "$WORK" || fail "no scratch folder"
NUVO_DEBUG=1 timeout 60 "$P/bin/nuvo" --exit-after-first-frame >"$WORK/game.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the installed game exited with status $status"
grep -qxF "data: $P/share/nuvo" "$WORK/game.log" || fail "the game did not read the installed data"
if grep -E "^(NUVO: )?(art|sound): (no folder|cannot load|.*: missing)" "$WORK/game.log"; then
    fail "the installed game misses some of its data"
fi
grep -q '^first-frame-us ' "$WORK/game.log" || fail "no first frame"

mv "$P/share/nuvo" "$WORK/elsewhere"
timeout 60 "$P/bin/nuvo" --exit-after-first-frame >"$WORK/game.log" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "without its data the game exited with status $status, not 1"
grep -q "cannot find the game's data" "$WORK/game.log" || fail "no message about the missing data"
grep -qF "$P/share/nuvo" "$WORK/game.log" || fail "the message does not say where it looked"
echo "PASS"
