# Sourced by the end-to-end scripts: the X tools check, a scratch folder, a
# virtual X server on a display it picks itself, and the game on it.
# The caller sets BIN and SKIP and defines fail(); these set WORK, XPID,
# GPID and WID.

# Exits with $SKIP when a tool is missing: the ones named, else the X tools.
e2e_need_x_tools() {
    local tool tools=("$@")
    [ $# -gt 0 ] || tools=(Xvfb xdotool import convert)
    for tool in "${tools[@]}"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit "$SKIP"
        fi
    done
}

# A scratch folder, removed with the X server and the game on exit.
e2e_make_work() {
    WORK=$(mktemp -d)
    XPID=""
    GPID=""
    trap e2e_cleanup EXIT
}
e2e_cleanup() {
    [ -n "$GPID" ] && kill "$GPID" 2>/dev/null
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}

# Xvfb picks a free display number itself and reports it; the game's
# environment then points at it, with no sound card, a scratch store and
# no score server. $1, when given, is the screen size (default 1280x1024).
e2e_start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XPID=$!
    local num=""
    for _ in $(seq 1 150); do
        num=$(tr -dc '0-9' <"$WORK/display" 2>/dev/null)
        [ -n "$num" ] && break
        kill -0 "$XPID" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$num" ] || fail "Xvfb did not start: $(tail -n 3 "$WORK/xvfb.log")"

    export DISPLAY=":$num"
    export SDL_AUDIODRIVER=dummy
    export XDG_DATA_HOME="$WORK/data"  # the local store goes here, not into the real home
    export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"  # X and GL libraries keep their caches
    unset NUVO_SCORE_SERVER
}

# Starts the game and waits up to $1 seconds for its window.
e2e_start_game() {
    local seconds=$1
    "$BIN" >"$WORK/game.log" 2>&1 &
    GPID=$!
    WID=""
    for _ in $(seq 1 $((seconds * 10))); do
        WID=$(xdotool search --name '^NUVO$' 2>/dev/null | head -n 1)
        [ -n "$WID" ] && break
        kill -0 "$GPID" 2>/dev/null || fail "the game exited before its window appeared"
        sleep 0.1
    done
    [ -n "$WID" ] || fail "no window named NUVO within $seconds s"
}

# Fails the check: says why, shows the game's last output and keeps the last
# shot as $OUT/$1 when a screenshot folder was given.
e2e_fail() {
    local keep=$1
    shift
    echo "FAIL: $*"
    if [ -f "$WORK/game.log" ]; then
        echo "--- game output ---"
        tail -n 40 "$WORK/game.log"
    fi
    [ -n "${OUT:-}" ] && [ -f "$WORK/shot.png" ] && cp "$WORK/shot.png" "$OUT/$keep"
    exit 1
}

# Closes the game as a desktop does (SDL turns SIGTERM into its quit event);
# it must exit with status 0.
e2e_close_game() {
    kill -TERM "$GPID"
    local status=0
    wait "$GPID" || status=$?
    GPID=""
    [ "$status" -eq 0 ] || fail "exit status $status after closing"
    echo "PASS"
}

# Counts the pixels of the last shot ($WORK/shot.png) in a box ("WxH+X+Y",
# or "" for all of it) that pass an ImageMagick -fx test.
e2e_count_px() {
    local box=$1 test=$2
    if [ -n "$box" ]; then
        convert "$WORK/shot.png" -crop "$box" +repage -fx "$test" -format '%[fx:mean*w*h]' info:
    else
        convert "$WORK/shot.png" -fx "$test" -format '%[fx:mean*w*h]' info:
    fi
}
