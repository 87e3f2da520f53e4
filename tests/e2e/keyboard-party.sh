#!/usr/bin/env bash
# A party member's inventory edited end to end, by key presses alone, on the built editor on its own X server. Slot
# 01 of a game in a Wine-style prefix holds a copy of a real slot folder (SAVE.DAT, the current map's file, the
# party's protos). The keys: pick "01", Load, Tab to the owner box, Down to the first member, Tab to the inventory
# list, Down to a row the game lets go, Delete, Save, Alt+F4. Afterwards the map file must decompress to the map as
# the game would have it (the entry and its contents out, the member's inventory length one less) and to what
# vrok-edit writes for `--member 1 remove ROW` on a twin of the slot; its backup must be the map as loaded, and
# SAVE.DAT must be untouched, with no backup of its own.
#
# A Windows PROGRAM (a .exe) runs under Wine in the prefix WINEPREFIX names, on the X server DISPLAY names.
#
# Usage: keyboard-party.sh PROGRAM INSPECT EDIT SLOT-FOLDER
# Exits 77 (skipped) when the X server, xdotool, the window manager or the slot folder is missing.
set -euo pipefail

program="${1:?usage: keyboard-party.sh PROGRAM INSPECT EDIT SLOT-FOLDER}"
inspect="${2:?}"
edit="${3:?}"
realSlot="${4:?}"
realSave="$realSlot/SAVE.DAT"

name=party
# shellcheck source-path=SCRIPTDIR source=session.sh
. "$(dirname "$0")/session.sh"
[ -x "$inspect" ] || fail "no program at $inspect"
[ -x "$edit" ] || fail "no program at $edit"
command -v gzip >/dev/null || skip "gzip is not installed"
itemInfo="$(dirname "$program")/vrok2.inf"

# --- The game: the real slot folder, writable, in slot 01.
prefix="$work/prefix"
game="$prefix/drive_c/Games/Fallout2"
slot="$game/data/savegame/slot01"
mkdir -p "$slot"
cp -r "$realSlot"/. "$slot"
chmod -R u+w "$slot"
twin="$work/twin"
cp -r "$slot" "$twin"
registerGame "$prefix" "$game"
mapName="$("$inspect" party "$slot/SAVE.DAT" --catalog "$itemInfo" | awk -F'\t' '$1 == "map" { print $2 }')"
[ -n "$mapName" ] || fail "vrok-inspect party names no map file"
map="$slot/$mapName"
cp "$map" "$work/map.loaded"
gzip -dc "$map" >"$work/map.raw" || fail "the map file is not gzip"

# --- The row: the first member's first row without a hand or armour mark and without a script, not its last (so
# the entry ends where the next row's begins).
"$inspect" save "$slot/SAVE.DAT" --member 1 --catalog "$itemInfo" | tail -n +2 >"$work/rows.txt" ||
    fail "vrok-inspect save --member 1 failed"
mapfile -t offsets < <(cut -f1 "$work/rows.txt")
mapfile -t texts < <(cut -f2- "$work/rows.txt")
bytesAt() { od -An -tx1 -j "$1" -N4 "$work/map.raw" | tr -d ' \n'; }
row=-1
for ((r = 0; r + 1 < ${#offsets[@]}; r++)); do
    [[ ${texts[r]} == \[* ]] && continue
    [ "$(bytesAt $((offsets[r] + 68)))" = ffffffff ] || continue # the entry's script id
    row=$r
    break
done
[ "$row" -ge 0 ] || fail "no row of the first member the game lets go"
echo "removing the first member's row $row (\"${texts[row]}\")"

# --- The map as the game would have it: the entry cut out, the length at the member's record + 72 one less.
from=${offsets[row]}
to=${offsets[row + 1]}
lengthAt=$((offsets[0] - 128 + 72))
length=$((16#$(bytesAt "$lengthAt")))
{
    head -c "$from" "$work/map.raw"
    tail -c +$((to + 1)) "$work/map.raw"
} >"$work/map.expected"
# shellcheck disable=SC2059 # the format is the four bytes, most significant first
printf "$(printf '%08x' $((length - 1)) | sed 's/../\\x&/g')" |
    dd of="$work/map.expected" bs=1 seek="$lengthAt" conv=notrunc status=none

# --- The keys.
startEditor "$prefix"
downs() { for _ in $(seq "$1"); do echo Down; done; }
# Slot box: Down picks "01"; Tab: Load, Space presses it; Tab: the owner box, Down: the first member; Tab: the
# inventory list, whose first Down selects row 0.
xdotool key Down Tab space Tab Down
[ "$windows" -eq 1 ] && settle
# shellcheck disable=SC2046 # one key name a word
xdotool key Tab $(downs $((row + 1))) Delete
# Tab, Tab: past the exchange list to Save, Space presses it.
[ "$windows" -eq 1 ] && settle
xdotool key Tab Tab space
[ "$windows" -eq 1 ] && settle
xdotool key alt+F4
endsWithoutQuestion

# --- The files.
cmp -s "$realSave" "$slot/SAVE.DAT" || fail "SAVE.DAT was changed"
[ ! -e "$slot/SAVE.DAT.bak" ] || fail "SAVE.DAT has a backup, but it was not written"
cmp -s "$work/map.loaded" "$map.bak" || fail "the map's backup is not the map as loaded"
gzip -dc "$map" >"$work/map.written" || fail "the written map file is not gzip"
if ! cmp -s "$work/map.expected" "$work/map.written"; then
    echo "bytes that differ from the map the game would have (offset, expected, found; octal):" >&2
    cmp -l "$work/map.expected" "$work/map.written" | head -20 >&2 || true
    fail "the map file is not the map with the row removed"
fi
# What vrok-edit writes for the same edit, on the twin (its ROW counts from 1).
"$edit" "$twin/SAVE.DAT" --member 1 --catalog "$itemInfo" remove $((row + 1)) >"$work/edit.txt" 2>&1 ||
    fail "vrok-edit --member 1 remove $((row + 1)) failed: $(cat "$work/edit.txt")"
gzip -dc "$twin/$mapName" >"$work/map.edited" || fail "the map vrok-edit wrote is not gzip"
cmp -s "$work/map.edited" "$work/map.written" || fail "the map file is not what vrok-edit --member 1 remove writes"
cmp -s "$realSave" "$twin/SAVE.DAT" || fail "vrok-edit changed SAVE.DAT"
echo "PASS (party: the first member's row $row removed)"
