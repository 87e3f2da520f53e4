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

name=$scenario
# shellcheck source-path=SCRIPTDIR source=session.sh
. "$(dirname "$0")/session.sh"
for file in "$inspect" "$edit" "$makeDemo"; do
    [ -x "$file" ] || fail "no program at $file"
done
itemInfo="$(dirname "$program")/vrok2.inf"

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
registerGame "$prefix" "$game"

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
startEditor "$prefix"

# Slot box: Down picks "01"; Tab: Load, Space presses it; Tab, Tab: past the owner box (the player) to the
# inventory list, Down selects row 0.
xdotool key Down Tab space Tab Tab Down
case "$scenario" in
add)
    xdotool key Insert
    waitFor 10 "the dialog \"Přidat věc\"" addDialog
    waitFor 5 "the dialog to take the focus" focused "$(addDialog)"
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
endsWithoutQuestion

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
