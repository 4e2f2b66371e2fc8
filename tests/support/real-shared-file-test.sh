#!/usr/bin/env bash
# A data file another PC holds opens read-only in the real program on a real display: a
# copy of the program whose settings beside it name the data file as the last one opened
# starts under Xvfb; the file's folder holds a fresh lock of another host. The program
# must show its message box (captioned with the program's name; the text, who holds the
# file and since when, cannot be read from outside: the offscreen window tests check it),
# and once Enter has closed the box, its main window with 読み取り専用 and the file's name
# in the title, leaving the file and the other host's lock as they were. Then SIGTERM, as a
# logout or `kill` sends, ends it as its close box does (the question answered 終了); once
# the other host's lock is gone the file opens for writing with a lock of the program's own,
# and SIGTERM removes that lock.
#   real-shared-file-test.sh PATH/TO/ledora
# With LEDORA_SCREENSHOT=FILE.png set, the screen is saved there once the window shows.
# Exit 0 passed, 1 failed, 77 skipped (the reason is printed). Every wait has a deadline;
# everything started here is stopped by its process id on exit.
set -u
program=${1:?usage: real-shared-file-test.sh PATH/TO/ledora}

skip() { echo "SKIP: $*"; exit 77; }
fail() {
    echo "FAIL: $*"
    [ -s "${work:-/nonexistent}/ledora.err" ] && sed 's/^/  ledora: /' "$work/ledora.err" | tail -n 20
    exit 1
}

for tool in Xvfb openbox xprop xdotool; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done
[ -x "$program" ] || fail "no program at $program"

work=$(mktemp -d)
# shellcheck source=tests/support/real-display.sh
source "$(dirname "$0")/real-display.sh"
xvfb_pid="" wm_pid="" ledora_pid=""
cleanup() {
    stop_pids "$ledora_pid" "$wm_pid" "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT

start_display

# The settings file is the one beside the program, when its folder is writable; the
# single-instance socket and any other settings stay in this run's folder, so a copy of
# the program running elsewhere on the machine is not asked instead.
mkdir -p "$work/app" "$work/shared" "$work/config" "$work/tmp" "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
cp "$program" "$work/app/ledora"
data="$work/shared/shop.xml"
printf '[history]\r\nhistory1=%s\r\n' "$data" >"$work/app/ledora.ini"
cat >"$data" <<'EOF'
<?xml version="1.0" standalone="yes"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS>
<FIELD attrname="cate" fieldtype="string" WIDTH="10"/>
<FIELD attrname="name" fieldtype="string" WIDTH="40"/>
<FIELD attrname="num" fieldtype="i4"/>
<FIELD attrname="sday" fieldtype="dateTime"/>
<FIELD attrname="day" fieldtype="dateTime"/>
<FIELD attrname="pcode" fieldtype="string" WIDTH="20"/>
<FIELD attrname="addr" fieldtype="string" WIDTH="128"/>
<FIELD attrname="tel" fieldtype="string" WIDTH="20"/>
<FIELD attrname="lineheight" fieldtype="i4"/>
<FIELD attrname="Sum" fieldtype="bin.hex" SUBTYPE="Text"/>
<FIELD attrname="other" fieldtype="bin.hex" SUBTYPE="Text"/>
<FIELD attrname="memo" fieldtype="bin.hex" SUBTYPE="Text"/>
<FIELD attrname="honorifics" fieldtype="string" WIDTH="10"/>
<FIELD attrname="linecount" fieldtype="i4"/>
<FIELD attrname="line1" fieldtype="i4"/>
<FIELD attrname="line2" fieldtype="i4"/>
<FIELD attrname="line3" fieldtype="i4"/>
<FIELD attrname="line4" fieldtype="i4"/>
<FIELD attrname="line5" fieldtype="i4"/>
<FIELD attrname="SalesTax" fieldtype="r8"/>
</FIELDS><PARAMS DEFAULT_ORDER=""/></METADATA>
<ROWDATA><ROW name="Aoki" num="1" sday="20261201T10:00:00000" day="20261201T10:00:00000"/></ROWDATA>
</DATAPACKET>
EOF
cp "$data" "$work/shop.before"

# Another PC's lock, written just now: the file is in use there.
export TZ=UTC
now=$(date +%s)
stamp=$(date -d "@$now" +%Y-%m-%dT%H:%M:%S.000+00:00)
lock="$work/shared/.~lock.shop.xml#"
printf 'ledora-lock 1\nuser=hanako\nhost=counter-pc\npid=4242\nopened=%s\nrefreshed=%s\n' \
    "$stamp" "$stamp" >"$lock"
cp "$lock" "$work/lock.before"

# A home of its own and a session bus address that leads nowhere: without one, D-Bus would
# launch a bus of its own for the display, recorded in the real home, which outlives this
# test and holds up the next run's message box.
start_ledora() {
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" QT_QPA_PLATFORM=xcb LANG=C.UTF-8 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        "$work/app/ledora" >"$work/ledora.out" 2>"$work/ledora.err" &
    ledora_pid=$!
}
# Ended once gone or a zombie waiting for this shell to collect its status.
ended() { ! ps -o stat= -p "$ledora_pid" | grep -qv '^Z'; }
# The close box's question, answered 終了 (Tab from the default 保存して終了, then Enter).
exit_question() {
    local win
    for win in $(xdotool search --onlyvisible --pid "$ledora_pid" --name . 2>/dev/null); do
        xdotool getwindowname "$win" | grep -qF 終了確認 && { echo "$win"; return 0; }
    done
    return 1
}
quit_from_question() {
    local win
    win=$(exit_question | head -n 1)
    [ -n "$win" ] || return 0 # answered
    xdotool windowactivate --sync "$win" 2>/dev/null
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ] && xdotool key Tab Return
    ! exit_question
}
end_by_sigterm() {
    kill -TERM "$ledora_pid"
    wait_for 30 exit_question || fail "SIGTERM did not ask as the close box does"
    wait_for 20 quit_from_question || fail "the close box's question did not take 終了"
    wait_for 30 ended || fail "the program did not end after SIGTERM"
    wait "$ledora_pid"
    local status=$?
    ledora_pid=""
    [ "$status" -eq 0 ] || fail "the program ended on SIGTERM with status $status"
}
start_ledora

# The program's windows on the screen whose name matches the pattern.
windows_named() { xdotool search --onlyvisible --pid "$ledora_pid" --name "$1" 2>/dev/null; }
# Compared here by name: xdotool's pattern ^Ledora$ also matches the main window once its
# title holds Japanese ("Ledora - shop.xml (読み取り専用)"), so the box would never seem gone.
message_box() {
    local win
    for win in $(windows_named .); do
        [ "$(xdotool getwindowname "$win")" = Ledora ] && echo "$win"
    done
    return 0
}
message_shown() { [ -n "$(message_box)" ]; }
message_gone() { [ -z "$(message_box)" ]; }
# xdotool's patterns are not sure to take UTF-8: the names are compared here.
read_only_window() {
    local win
    for win in $(windows_named .); do
        xdotool getwindowname "$win" | grep -qF 読み取り専用 && { echo "$win"; return 0; }
    done
    return 1
}

wait_for 30 message_shown || fail "no message box captioned Ledora showed at the start"
box=$(message_box | head -n 1)
[ -n "${LEDORA_SCREENSHOT:-}" ] && import -window root "${LEDORA_SCREENSHOT%.png}-message.png"

# Enter goes to the box only once the window manager has made it active; on a busy
# machine that may take more than one try.
enter_on_box() {
    xdotool windowactivate --sync "$box" 2>/dev/null
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$box" ] && xdotool key Return
    message_gone
}
wait_for 20 enter_on_box || fail "Enter did not close the message box"
wait_for 30 read_only_window || fail "the main window's title did not say 読み取り専用"
title=$(xdotool getwindowname "$(read_only_window | head -n 1)")
echo "title: $title"
case "$title" in
*shop.xml*) ;;
*) fail "the title does not name the file: $title" ;;
esac
[ -n "${LEDORA_SCREENSHOT:-}" ] && import -window root "$LEDORA_SCREENSHOT"

cmp -s "$data" "$work/shop.before" || fail "the data file opened read-only was changed"
cmp -s "$lock" "$work/lock.before" || fail "the other host's lock was replaced"
echo "PASS: a file another PC holds opens read-only with the holder named"

# SIGTERM (a logout, `kill`) ends the program as its close box does.
end_by_sigterm
cmp -s "$lock" "$work/lock.before" || fail "the other host's lock was touched on SIGTERM"

# Once the other PC has let go, the file opens for writing and our lock stands beside it
# until SIGTERM, which removes it.
rm -f "$lock"
start_ledora
our_lock() { grep -qx "pid=$ledora_pid" "$lock"; }
wait_for 30 our_lock || fail "no lock of the program's own beside the file it opened"
end_by_sigterm
[ ! -e "$lock" ] || fail "SIGTERM left the lock behind: $(cat "$lock")"
cmp -s "$data" "$work/shop.before" || fail "the data file was changed by opening and ending"
echo "PASS: SIGTERM ends the program as its close box does and removes its lock"
