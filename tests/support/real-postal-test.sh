#!/usr/bin/env bash
# Seven digits typed into the record list's 〒 editor fill the address, in the real program on
# a real display: a copy of the program whose settings beside it name a small data file
# starts under Xvfb, the side panel's button 一覧・編集 表示切替 shows the record list, and in
# an empty tab (わ) the keys go to 〒, where 1000001 typed key by key makes a record and fills
# its address; the caret waits after it for the block number (1-1). Ctrl+S saves, and the
# file, read back by ledora-datapacket, holds the code as typed and the filled address. Then
# a large office's own code (1008111) typed over the code of that record, whose address now
# holds text, only offers its address in a list (Esc leaves it): saved again, the address is
# the one written before, and the record that was in the file keeps its own.
#   real-postal-test.sh PATH/TO/ledora PATH/TO/ledora-datapacket
# With LEDORA_SCREENSHOT=FILE.png set, the screen is saved there before each save.
# Exit 0 passed, 1 failed, 77 skipped (the reason is printed). Every wait has a deadline;
# everything started here is stopped by its process id on exit.
set -u
program=${1:?usage: real-postal-test.sh PATH/TO/ledora PATH/TO/ledora-datapacket}
datapacket=${2:?usage: real-postal-test.sh PATH/TO/ledora PATH/TO/ledora-datapacket}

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
[ -x "$datapacket" ] || fail "no ledora-datapacket at $datapacket"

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

# The settings file is the one beside the program, when its folder is writable; HOME, the
# single-instance socket and any other settings stay in this run's folder.
mkdir -p "$work/app" "$work/home" "$work/shared" "$work/config" "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"
cp "$program" "$work/app/ledora"
data="$work/shared/shop.xml"
printf '[history]\r\nhistory1=%s\r\n' "$data" >"$work/app/ledora.ini"
# One record under あ, its address written; the tab わ is empty.
cat >"$data" <<'EOF'
<?xml version="1.0" encoding="utf-8" standalone="yes"?>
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
<ROWDATA><ROW cate="あ" name="青木" num="1" sday="20261201T10:00:00000" day="20261201T10:00:00000" pcode="100-0005" addr="東京都千代田区丸の内1-1"/></ROWDATA>
</DATAPACKET>
EOF

# A session bus address that leads nowhere: without one, D-Bus would launch a bus of its own
# for the display, which outlives this test and holds up the next program started.
HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" QT_QPA_PLATFORM=xcb LANG=C.UTF-8 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$work/app/ledora" >"$work/ledora.out" 2>"$work/ledora.err" &
ledora_pid=$!

# The program's visible windows, and the main one (its title names the file; xdotool's
# patterns are not sure to take UTF-8, so the names are compared here).
program_windows() { xdotool search --onlyvisible --pid "$ledora_pid" --name . 2>/dev/null; }
main_window() {
    local win
    for win in $(program_windows); do
        xdotool getwindowname "$win" | grep -qF shop.xml && { echo "$win"; return 0; }
    done
    return 1
}
# Keys go to the main window only once the window manager has made it active.
activate_main() {
    xdotool windowactivate --sync "$main" 2>/dev/null
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ]
}
# A window of the program's besides the main one: the list of offered towns.
offer_list() { program_windows | grep -qvx "$main"; }
no_offer_list() { ! offer_list; }

# The saved record `num`'s field, as ledora-datapacket prints it ("東京都…", or (null)).
field_of() {
    "$datapacket" dump "$data" 2>/dev/null | awk -v num="$1" -v field="$2" '
        function flush() { if (value["num"] == num && (field in value)) { print value[field]; found = 1 }
                           delete value }
        /^row / { flush() }
        /^  [^ ]+: / { name = $1; sub(/:$/, "", name); sub(/^ *[^:]*: /, ""); value[name] = $0 }
        END { flush(); exit !found }'
}
saved_as() { [ "$(field_of "$1" "$2")" = "$3" ]; }
save_and_wait() {
    [ -n "${LEDORA_SCREENSHOT:-}" ] && import -window root "${LEDORA_SCREENSHOT%.png}-$1.png"
    xdotool key ctrl+s
    wait_for 30 saved_as "$2" "$3" "$4" ||
        fail "after Ctrl+S record $2's $3 is $(field_of "$2" "$3" || echo "not there"), not $4"
}

wait_for 30 main_window || fail "no main window naming shop.xml showed"
main=$(main_window | head -n 1)
wait_for 20 activate_main || fail "the main window did not become active"

# The side panel's first button, 一覧・編集 表示切替, four pixels under the menu bar and 26
# high: the point is inside it for any menu bar from 7 to 33 pixels high.
xdotool mousemove --window "$main" 60 37 click 1
# The list shows with its tabs focused: the tab わ, empty; Tab past the search box, the
# empty grid, 名前 and 行 to 〒.
xdotool key --delay 50 Right Right Right Right Right Right Right Right Right Right
xdotool key --delay 50 Tab Tab Tab Tab Tab
xdotool type --delay 150 1000001
# The address filled, the caret after it: the block number follows.
xdotool type --delay 150 1-1
save_and_wait filled 2 addr '"東京都千代田区千代田1-1"'
saved_as 2 pcode '"1000001"' || fail "the code was saved as $(field_of 2 pcode), not as typed"
echo "PASS: 1000001 typed into 〒 filled 東京都千代田区千代田 and the block number followed"

# Back to 〒, the code typed over: the address holds text, so it is only offered.
xdotool key --delay 50 shift+Tab ctrl+a
xdotool type --delay 150 1008111
wait_for 20 offer_list || fail "no list offered the office's address"
xdotool key Escape
wait_for 20 no_offer_list || fail "Esc did not close the offered list"
save_and_wait kept 2 pcode '"1008111"'
saved_as 2 addr '"東京都千代田区千代田1-1"' ||
    fail "the written address became $(field_of 2 addr) when a code was typed over"
saved_as 1 addr '"東京都千代田区丸の内1-1"' ||
    fail "the record already in the file has the address $(field_of 1 addr)"
echo "PASS: a code typed for a record whose address holds text leaves the address as it was"
