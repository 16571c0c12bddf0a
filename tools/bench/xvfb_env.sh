# Sourced by the benchmark scripts: a virtual X server on a display it picks
# itself, no sound card, a scratch store and no score server. Sets BENCH_WORK
# (a scratch folder) and removes it and the server on exit.
bench_start_xvfb() {
    BENCH_WORK=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$BENCH_WORK/display" \
        >"$BENCH_WORK/xvfb.log" 2>&1 &
    BENCH_XPID=$!
    trap 'kill "$BENCH_XPID" 2>/dev/null; wait 2>/dev/null; rm -rf "$BENCH_WORK"' EXIT
    local num=""
    for _ in $(seq 1 150); do
        num=$(tr -dc '0-9' <"$BENCH_WORK/display" 2>/dev/null || true)
        [ -n "$num" ] && break
        sleep 0.1
    done
    [ -n "$num" ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$num"
    export SDL_AUDIODRIVER=dummy
    export XDG_DATA_HOME="$BENCH_WORK/data"
    unset NUVO_SCORE_SERVER
}
