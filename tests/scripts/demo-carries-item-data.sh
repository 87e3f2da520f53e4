#!/usr/bin/env bash
# The demo game of scripts/run carries the game's own item data, made from the item info file alone: the catalog
# vrok-inspect makes from the demo's master.dat is that file, byte for byte, and the slots are where they were.
#
# Usage: demo-carries-item-data.sh MAKE_DEMO VROK_INSPECT ITEM_INFO
set -euo pipefail

make_demo="${1:?usage: demo-carries-item-data.sh MAKE_DEMO VROK_INSPECT ITEM_INFO}"
inspect="${2:?}"
item_info="${3:?}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The item info file is copied away, so nothing beside the tree's own file is read.
cp "$item_info" "$work/items.inf"
"$make_demo" "$work/game" "$work/items.inf"
[ -f "$work/game/master.dat" ] || fail "no master.dat in the demo game"
for slot in 01 02 03; do
    [ -f "$work/game/data/savegame/slot$slot/save.dat" ] || fail "no save in slot $slot"
done
"$inspect" make-catalog "$work/game" >"$work/made.inf" || fail "vrok-inspect make-catalog failed on the demo game"
cmp "$work/made.inf" "$item_info" || fail "the demo's items are not those of $item_info"

# A broken item info file is refused, and no demo is made from it.
printf 'WEAPON "Knife" 0\r\n' >"$work/broken.inf"
if "$make_demo" "$work/broken" "$work/broken.inf" 2>"$work/err"; then
    fail "a broken item info file made a demo"
fi
grep -q "cannot read the items of" "$work/err" || fail "no message for a broken item info file: $(cat "$work/err")"
echo "the demo game carries the items of $item_info"
