# Shared by the real-window tests (sourced): a display of their own under Xvfb with a
# window manager, polling with a deadline, and stopping what was started by process id.
# The sourcing script sets $work (its folder) and defines skip() before starting one.

# wait_for SECONDS COMMAND...: polls until the command succeeds; false at the deadline.
wait_for() {
    local deadline=$((SECONDS + $1)); shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}

# stop_pids PID...: asks each to end, then waits up to 5 s each before killing it.
stop_pids() {
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    for pid in "$@"; do
        [ -n "$pid" ] && { timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -9 "$pid" 2>/dev/null; }
    done
}

display_ready() { [ -s "$work/display" ]; }
# The window manager is up once it names its check window on the root.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }

# Starts Xvfb and openbox, exports DISPLAY and sets xvfb_pid and wm_pid; skips the test
# when either does not come up. A window manager gives focus and the close box.
start_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_for 20 display_ready || skip "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$work/display")"
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_for 30 wm_ready || skip "the window manager did not start: $(tail -n 3 "$work/openbox.log")"
}
