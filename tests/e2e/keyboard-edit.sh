#!/usr/bin/env bash
# The built editor on its own X server, driven by key presses alone. A Wine-style prefix names the game's folder,
# whose slot 01 holds a copy of a real save. The keys walk the window's tab order: pick "01", Load, a weapon row of
# the inventory list, another weapon in the exchange list, Exchange, a new count in the count box, Change; then the
# window is closed with Alt+F4 (a small window manager turns it into the close request a desktop sends).
# Afterwards the file is checked byte by byte against the copy, and so is the backup a write leaves beside it.
#
# A Windows PROGRAM (a .exe) runs under Wine in the prefix WINEPREFIX names, on the X server DISPLAY names (one
# for a whole run: Wine's own processes stay on it); the game's entry goes into that prefix's registry.
#
# Usage: keyboard-edit.sh ENDING PROGRAM INSPECT SAVE
#   ENDING  save:   Save, then close: no question, the edits are in the file
#           yes:    close, answer the question with Enter: the edits are in the file
#           no:     close, answer with N: the file is untouched
#           escape: close, answer with Escape: the file is untouched
# Exits 77 (skipped) when the X server, xdotool, the window manager or the save is missing.
set -euo pipefail

ending="${1:?usage: keyboard-edit.sh save|yes|no|escape PROGRAM INSPECT SAVE}"
program="${2:?}"
inspect="${3:?}"
realSave="${4:?}"

name=$ending
# shellcheck source-path=SCRIPTDIR source=session.sh
. "$(dirname "$0")/session.sh"

# The signed 32-bit value at a byte offset, most significant byte first.
readBigEndian32() {
    local hex
    hex="$(od -An -tx1 -j "$2" -N4 "$1" | tr -d ' \n')"
    [ ${#hex} -eq 8 ] || fail "cannot read 4 bytes at $2 of $1"
    local value=$((16#$hex))
    [ "$value" -ge 2147483648 ] && value=$((value - 4294967296))
    echo "$value"
}

writeBigEndian32() {
    local hex
    hex="$(printf '%08x' $(($3 & 0xFFFFFFFF)))"
    printf '%b' "\\x${hex:0:2}\\x${hex:2:2}\\x${hex:4:2}\\x${hex:6:2}" |
        dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# --- The fixture: a prefix whose registry names C:\Games\Fallout2, with the save in slot 01.
prefix="$work/prefix"
save="$prefix/drive_c/Games/Fallout2/data/savegame/slot01/save.dat"
mkdir -p "$(dirname "$save")"
cp "$realSave" "$save"
chmod u+w "$save" # the shared saves carry no write bits
cp "$save" "$work/before.dat"
registerGame "$prefix" "$(dirname "$(dirname "$(dirname "$(dirname "$save")")")")"

# --- What to edit, taken from vrok-inspect: the first weapon row, and a weapon whose numbers differ from its own.
"$inspect" catalog >"$work/catalog.txt" || fail "vrok-inspect catalog failed"
"$inspect" save "$save" >"$work/rows-before.txt" || fail "vrok-inspect save failed on the copy"
windowStart=35584 # the save window's place in the file; rows name entry offsets within it

row=-1
entry=0
oldItem=0
index=0
while IFS=$'\t' read -r offset text; do
    [ "$offset" = name ] && continue
    item="$(readBigEndian32 "$save" $((windowStart + offset + 48)))"
    category="$(awk -F'\t' -v k="$item" '$1 == k { print $2 }' "$work/catalog.txt")"
    if [ "$category" = WEAPON ]; then
        row=$index
        entry=$offset
        oldItem=$item
        oldText="$text"
        break
    fi
    index=$((index + 1))
done <"$work/rows-before.txt"
[ "$row" -ge 0 ] || fail "no weapon in the inventory of $realSave"

at=$((windowStart + entry))
oldCount="$(readBigEndian32 "$save" "$at")"
oldField1="$(readBigEndian32 "$save" $((at + 92)))"
oldField2="$(readBigEndian32 "$save" $((at + 96)))"
newCount=$((oldCount + 2))

# The exchange list shows the WEAPON list of the catalog in its order.
IFS=',' read -r -a weapons <<<"$(awk -F'\t' '$1 == "list" && $2 == "WEAPON" { print $3 }' "$work/catalog.txt")"
pick=-1
for j in "${!weapons[@]}"; do
    read -r number1 number2 <<<"$(awk -F'\t' -v k="${weapons[$j]}" '$1 == k { print $4, $5 }' "$work/catalog.txt")"
    if [ "${weapons[$j]}" -ne "$oldItem" ] && [ "$number2" -ne 0 ] && [ "$number1" -ne "$oldField1" ] &&
        [ "$number2" -ne "$oldField2" ]; then
        pick=$j
        newItem=${weapons[$j]}
        newNumber1=$number1
        newNumber2=$number2
        break
    fi
done
[ "$pick" -ge 0 ] || fail "no weapon in the catalog whose numbers differ from the entry's"
oldDisplay="$(awk -F'\t' -v k="$oldItem" '$1 == k { print $3 }' "$work/catalog.txt")"
newDisplay="$(awk -F'\t' -v k="$newItem" '$1 == k { print $3 }' "$work/catalog.txt")"
rowPrefix="${oldText%%"$oldDisplay"*}"
echo "editing row $row (entry $entry, \"$oldText\"): item $oldItem -> $newItem, count $oldCount -> $newCount"

# --- The X server, the window manager, the editor.
startEditor "$prefix"

downs() { for _ in $(seq "$1"); do echo Down; done; }

# Slot box: Down from no entry picks "01". Tab: Load, Space presses it. Tab, Tab: past the owner box (the player)
# to the inventory list, whose first Down selects row 0. Tab: the exchange list. Tab, Tab, Tab: past Save and Info to Exchange. Tab four times: past Add,
# Change and Remove to the count box. Shift+Tab twice: back past Remove to Change.
# shellcheck disable=SC2046 # one key name a word
xdotool key Down Tab space Tab Tab $(downs $((row + 1))) Tab $(downs $((pick + 1))) Tab Tab Tab space Tab Tab Tab Tab \
    ctrl+a
xdotool type "$newCount"
xdotool key shift+Tab shift+Tab space
if [ "$ending" = save ]; then
    xdotool key shift+Tab shift+Tab shift+Tab shift+Tab space # Change -> Add -> Exchange -> Info -> Save
fi
[ "$windows" -eq 1 ] && settle
xdotool key alt+F4

case "$ending" in
save)
    # Nothing is left unsaved: the program ends without a question.
    endsWithoutQuestion
    ;;
yes | no | escape)
    waitFor 10 "the question \"Save changes?\" on closing" windowOf Confirm
    box="$(windowOf Confirm)"
    waitFor 5 "the question to take the focus" focused "$box"
    case "$ending" in
    yes) xdotool key Return ;;
    no) xdotool key n ;;
    escape) xdotool key Escape ;;
    esac
    endsWithExitCode0
    ;;
*) fail "unknown ending $ending" ;;
esac

# --- The file: the same size, and exactly the edited entry's fields changed, or nothing at all.
cp "$work/before.dat" "$work/expected.dat"
if [ "$ending" = save ] || [ "$ending" = yes ]; then
    writeBigEndian32 "$work/expected.dat" "$at" "$newCount"
    writeBigEndian32 "$work/expected.dat" $((at + 48)) "$newItem"
    writeBigEndian32 "$work/expected.dat" $((at + 92)) "$newNumber1"
    writeBigEndian32 "$work/expected.dat" $((at + 96)) "$newNumber2"
fi
[ "$(stat -c %s "$save")" -eq "$(stat -c %s "$work/before.dat")" ] || fail "the file's size changed"
if ! cmp -s "$work/expected.dat" "$save"; then
    echo "bytes that differ from what was expected (offset, expected, found; octal):" >&2
    cmp -l "$work/expected.dat" "$save" | head -20 >&2 || true
    fail "the save file is not as expected"
fi

# The first write made the backup beside the save (the file as loaded, byte for byte) and the record of what it
# wrote. No write, neither.
if [ "$ending" = save ] || [ "$ending" = yes ]; then
    cmp -s "$work/before.dat" "$save.bak" || fail "the backup $save.bak is not the file as loaded"
    expectedFiles="save.dat save.dat.bak save.dat.written"
else
    expectedFiles="save.dat"
fi
slotFiles="$(find "$(dirname "$save")" -mindepth 1 -printf '%f\n' | sort | paste -sd ' ')"
[ "$slotFiles" = "$expectedFiles" ] || fail "the slot folder holds $slotFiles, not $expectedFiles"

# vrok-inspect lists the entry with the new item and count; every other row is as before.
"$inspect" save "$save" >"$work/rows-after.txt" || fail "vrok-inspect save failed after the edit"
cp "$work/rows-before.txt" "$work/rows-expected.txt"
if [ "$ending" = save ] || [ "$ending" = yes ]; then
    countPart=""
    [ "$newCount" -gt 1 ] && countPart=" x $newCount"
    awk -F'\t' -v OFS='\t' -v e="$entry" -v t="$rowPrefix$newDisplay$countPart" '$1 == e { $2 = t } { print }' \
        "$work/rows-before.txt" >"$work/rows-expected.txt"
fi
diff -u "$work/rows-expected.txt" "$work/rows-after.txt" >&2 || fail "vrok-inspect does not list what was expected"
echo "PASS ($ending)"
