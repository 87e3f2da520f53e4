#!/usr/bin/env bash
# tools/make-catalog fails aloud when its output cannot be written: a cut vrok2.inf or a lost line must not look
# like a made catalog.
#
# Usage: make-catalog-output.sh MAKE_CATALOG
set -euo pipefail

tool="${1:?usage: make-catalog-output.sh MAKE_CATALOG}"
# Python's buffering follows the environment (PYTHONUNBUFFERED): the tool must fail aloud without its help.
run() { env -i PATH="$PATH" LANG=C.UTF-8 "$tool" "$@"; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

printf 'pid\tcategory\tname\tnumber1\tnumber2\n1\tARMOR\tLeather Armor\t0\t0\n2\tWEAPON\tKnife\t0\t-1\n' \
    >"$work/items.tsv"

# Into a file, as always.
run "$work/items.tsv" "$work/vrok2.inf" >"$work/out" 2>"$work/err" || fail "a plain run exits $?"
[ "$(cat "$work/out")" = "$work/vrok2.inf: 2 items" ] || fail "a plain run says: $(cat "$work/out")"
[ "$(od -An -c "$work/vrok2.inf" | tr -d ' \n')" = 'ARMOR"LeatherArmor"00\r\nWEAPON"Knife"0-1\r\n' ] ||
    fail "the catalog made is: $(od -c "$work/vrok2.inf")"

# Its report into a full disk.
status=0
run "$work/items.tsv" "$work/vrok2.inf" >/dev/full 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "stdout into /dev/full exits $status"
[ "$(cat "$work/err")" = "Cannot write the output: No space left on device" ] ||
    fail "stdout into /dev/full says: $(cat "$work/err")"

# The catalog itself into a full disk.
status=0
run "$work/items.tsv" /dev/full >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "the catalog into /dev/full exits $status"
[ "$(cat "$work/err")" = "Cannot write the output: No space left on device" ] ||
    fail "the catalog into /dev/full says: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "the catalog into /dev/full still reports: $(cat "$work/out")"
echo "make-catalog output: ok"
