#!/usr/bin/env bash
# "Přidat…" and "Odebrat" end to end, by key presses alone, on the built editor on its own X server. The game's
# folder (in a Wine-style prefix) has the game's own item data, made by vrok-make-demo from the item info file
# beside the program, and a copy of a real save in slot 01. The keys: pick "01", Load, then
#   add:    the first inventory row, Insert, part of an item's name typed into "Přidat věc", Enter;
#   remove: the second inventory row, Delete;
# then Save and Alt+F4. The file must be byte for byte what vrok-edit writes for the same edit on a twin of the game.
#
# A Windows PROGRAM (a .exe) runs under Wine in the prefix WINEPREFIX names, on the X server DISPLAY names.
#
# Usage: keyboard-add-remove.sh add|remove PROGRAM INSPECT EDIT MAKE_DEMO SAVE
# Exits 77 (skipped) when the X server, xdotool, the window manager or the save is missing.
set -euo pipefail

scenario="${1:?usage: keyboard-add-remove.sh add|remove PROGRAM INSPECT EDIT MAKE_DEMO SAVE}"
program="${2:?}"
inspect="${3:?}"
edit="${4:?}"
makeDemo="${5:?}"
realSave="${6:?}"

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL ($scenario): $*" >&2
    exit 1
}

windows=0
case "$program" in *.exe) windows=1 ;; esac
for tool in Xvfb xdotool evilwm; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup installs it)"
done
[ -f "$realSave" ] || skip "no real save at $realSave"
for file in "$program" "$inspect" "$edit" "$makeDemo"; do
    [ -x "$file" ] || fail "no program at $file"
done
itemInfo="$(dirname "$program")/vrok2.inf"
[ -f "$itemInfo" ] || fail "no vrok2.inf beside $program"
if [ "$windows" -eq 1 ]; then
    command -v wine >/dev/null || skip "wine is not installed"
    [ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ] || skip "a Windows program needs WINEPREFIX and DISPLAY set"
fi
appPaths='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\fallout2.exe'

work="$(mktemp -d)"
app=""
wm=""
xvfb=""
cleanup() {
    local status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -s "$work/app.log" ]; then
        echo "--- editor output:" >&2
        cat "$work/app.log" >&2
    fi
    for pid in "$app" "$wm" "$xvfb"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    [ "$windows" -eq 1 ] && wine reg delete "$appPaths" /f </dev/null >/dev/null 2>&1
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

waitFor() {
    local seconds="$1" what="$2"
    shift 2
    local tries=$((seconds * 20))
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "timed out waiting for $what"
        sleep 0.05
    done
}

# --- The game: its item data and the real save in slot 01; a twin of it for vrok-edit.
prefix="$work/prefix"
game="$prefix/drive_c/Games/Fallout2"
mkdir -p "$game"
"$makeDemo" "$game" "$itemInfo" >/dev/null || fail "vrok-make-demo failed"
save="$(find "$game" -ipath '*/savegame/slot01/save.dat' | head -1)"
[ -n "$save" ] || fail "no slot 01 in the demo game"
cp "$realSave" "$save"
chmod u+w "$save"
cp -r "$game" "$work/twin"
twinSave="$work/twin/${save#"$game"/}"
if [ "$windows" -eq 1 ]; then
    wine reg add "$appPaths" /v Path /d "Z:${game//\//\\}" /f </dev/null >/dev/null 2>&1 ||
        fail "cannot write the registry"
else
    cat >"$prefix/system.reg" <<'REG'
WINE REGISTRY Version 2
;; All keys relative to \\Machine

#arch=win32

[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe] 1700000000
#time=1da0f5c3e1a2b00
@="C:\\Games\\Fallout2\\fallout2.exe"
"Path"="C:\\Games\\Fallout2"
REG
fi

# --- What to add: the first drug the player does not carry, typed by its name without the item number; the
# dialog then selects the first item whose display text holds that, in item-number order.
"$inspect" catalog >"$work/catalog.txt" || fail "vrok-inspect catalog failed"
"$inspect" save "$save" >"$work/rows.txt" || fail "vrok-inspect save failed on the copy"
rows=$(($(wc -l <"$work/rows.txt") - 1))
[ "$rows" -ge 3 ] || fail "too few rows in $realSave"
item=""
while IFS=$'\t' read -r number category display _; do
    [ "$category" = DRUG ] || continue
    grep -qF "$display" "$work/rows.txt" && continue
    item=$number
    typed=${display% (*}
    break
done <"$work/catalog.txt"
[ -n "$item" ] || fail "no drug the player does not carry"
item="$(awk -F'\t' -v t="$typed" '$1 ~ /^[0-9]+$/ && index(tolower($3), tolower(t)) { print $1; exit }' \
    "$work/catalog.txt")"

# --- The X server, the window manager, the editor.
if [ "$windows" -eq 0 ]; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    waitFor 10 "the X server" test -s "$work/display"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
fi
evilwm --fn fixed --bind mod1+F4=delete >"$work/wm.log" 2>&1 &
wm=$!
waitFor 10 "the window manager" eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
mkdir -m 700 "$work/runtime"
if [ "$windows" -eq 1 ]; then
    wine "$program" >"$work/app.log" 2>&1 &
else
    HOME="$work" XDG_RUNTIME_DIR="$work/runtime" WINEPREFIX="$prefix" QT_QPA_PLATFORM=xcb \
        QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=120 "$program" >"$work/app.log" 2>&1 &
fi
app=$!

windowOf() {
    local found
    found="$(xdotool search --all --onlyvisible --pid "$app" --name "^$1\$" 2>/dev/null | head -1)"
    [ -n "$found" ] && echo "$found"
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
running() { kill -0 "$app" 2>/dev/null; }
settle() {
    local last="" now quiet=0
    while [ "$quiet" -lt 4 ] && running; do
        now="$(awk '{ print $14 + $15 }' "/proc/$app/stat" 2>/dev/null || true)"
        if [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
        last="$now"
        sleep 0.15
    done
}

waitFor 15 "the main window" windowOf "Vrok v1.01 CZ, překlad: Bretovan"
main="$(windowOf "Vrok v1.01 CZ, překlad: Bretovan")"
waitFor 5 "the main window to take the focus" focused "$main"

# Slot box: Down picks "01"; Tab: Load, Space presses it; Tab: the inventory list, Down selects row 0.
xdotool key Down Tab space Tab Down
case "$scenario" in
add)
    xdotool key Insert
    waitFor 10 "the dialog \"Přidat věc\"" windowOf "Přidat věc"
    waitFor 5 "the dialog to take the focus" focused "$(windowOf "Přidat věc")"
    xdotool type --delay 30 "$typed"
    [ "$windows" -eq 1 ] && settle
    xdotool key Return
    expected=(add "$item" 1)
    ;;
remove)
    xdotool key Down Delete
    expected=(remove 2)
    ;;
*) fail "unknown scenario $scenario" ;;
esac
# Back in the inventory list: Tab, Tab to Save, Space presses it.
[ "$windows" -eq 1 ] && settle
xdotool key Tab Tab space
[ "$windows" -eq 1 ] && settle
xdotool key alt+F4
for _ in $(seq 200); do
    running || break
    [ -z "$(windowOf Confirm)" ] || fail "a question after Save"
    sleep 0.05
done
waitFor 10 "the program to end" eval '! running'
set +e
wait "$app"
exitCode=$?
set -e
app=""
[ "$exitCode" -eq 0 ] || fail "exit code $exitCode, not 0"

# --- What vrok-edit writes for the same edit, on the twin.
"$edit" "$twinSave" --game "$work/twin" "${expected[@]}" >"$work/edit.txt" 2>&1 ||
    fail "vrok-edit ${expected[*]} failed: $(cat "$work/edit.txt")"
cmp -s "$realSave" "$save" && fail "the save was not written"
if ! cmp -s "$twinSave" "$save"; then
    echo "bytes that differ from what vrok-edit wrote (offset, expected, found; octal):" >&2
    cmp -l "$twinSave" "$save" | head -20 >&2 || true
    fail "the save is not what vrok-edit ${expected[*]} writes"
fi
echo "PASS ($scenario: ${expected[*]})"
