#!/usr/bin/env bash
# scripts/run builds only what it starts: the editor, and the demo save writer when there is no game to start on.
# A copy of the script runs in a scratch tree with cmake, setup, the editor and the demo writer stubbed, and every
# cmake call is checked.
#
# Usage: run-builds-what-it-starts.sh RUN_SCRIPT
set -euo pipefail

run="${1:?usage: run-builds-what-it-starts.sh RUN_SCRIPT}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -p "$work/tree/scripts" "$work/stubs" "$work/tree/build/default/bin"
cp "$run" "$work/tree/scripts/run"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/setup"
# The editor: says on which prefix it started.
cat >"$work/tree/build/default/bin/vrok" <<STUB
#!/bin/sh
echo "\$WINEPREFIX" >"$work/started"
STUB
# cmake: logs its arguments; building the demo writer leaves one that makes the game's folder.
cat >"$work/stubs/cmake" <<STUB
#!/bin/sh
echo "\$*" >>"$work/cmake.log"
case "\$*" in
*--target*vrok-make-demo*)
    printf '#!/bin/sh\nmkdir -p "\$1"\n' >"$work/tree/build/default/bin/vrok-make-demo"
    chmod +x "$work/tree/build/default/bin/vrok-make-demo" ;;
esac
STUB
chmod +x "$work/tree/scripts/run" "$work/tree/scripts/setup" "$work/tree/build/default/bin/vrok" "$work/stubs/cmake"

# Every build names its targets, and these are the ones.
check_builds() {
    local expected="$1"
    local builds
    builds="$(grep -e '--build' "$work/cmake.log" || true)"
    if grep -e '--build' "$work/cmake.log" | grep -qv -e '--target'; then
        fail "a build of everything: $(grep -e '--build' "$work/cmake.log" | grep -v -e '--target')"
    fi
    [ "$builds" = "$expected" ] || fail "builds were:
$builds
expected:
$expected"
}

# A game in the Wine registry: only the editor is built.
mkdir -p "$work/game"
cat >"$work/game/system.reg" <<'REG'
WINE REGISTRY Version 2

[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe] 1700000000
"Path"="C:\\Games\\Fallout2"
REG
PATH="$work/stubs:$PATH" WINEPREFIX="$work/game" "$work/tree/scripts/run" >/dev/null
[ "$(cat "$work/started")" = "$work/game" ] || fail "the editor did not start on the game's prefix"
check_builds "--build --preset default --target vrok"

# No game: the editor and the demo writer, nothing else.
rm -f "$work/cmake.log" "$work/started"
PATH="$work/stubs:$PATH" WINEPREFIX="$work/nothing" "$work/tree/scripts/run" >/dev/null
[ "$(cat "$work/started")" = "$work/tree/build/default/demo" ] || fail "the editor did not start on the demo"
check_builds "--build --preset default --target vrok
--build --preset default --target vrok-make-demo"
echo "scripts/run builds the editor, and the demo writer only for the demo"
