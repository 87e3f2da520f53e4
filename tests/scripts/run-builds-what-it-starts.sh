#!/usr/bin/env bash
# scripts/run builds only what it starts and asks the editor's own lookup whether there is a game: the editor, the
# lookup (vrok-inspect), and the demo save writer only when the lookup finds no game anywhere and no PATH is given.
# A copy of the script runs in a scratch tree with cmake, setup, the editor and the demo writer stubbed, the real
# vrok-inspect beside the editor, and every cmake call is checked.
#
# Usage: run-builds-what-it-starts.sh RUN_SCRIPT VROK_INSPECT
set -euo pipefail

run="${1:?usage: run-builds-what-it-starts.sh RUN_SCRIPT VROK_INSPECT}"
inspect="${2:?usage: run-builds-what-it-starts.sh RUN_SCRIPT VROK_INSPECT}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -p "$work/tree/scripts" "$work/stubs" "$work/tree/build/default/bin" "$work/home"
cp "$run" "$work/tree/scripts/run"
cp "$inspect" "$work/tree/build/default/bin/vrok-inspect"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/setup"
# The editor: says on which prefix and with which arguments it started.
cat >"$work/tree/build/default/bin/vrok" <<STUB
#!/bin/sh
printf '%s|%s\n' "\$WINEPREFIX" "\$*" >"$work/started"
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

# Runs scripts/run in the scratch tree on the home $1 and the prefix $2, with the remaining arguments.
start() {
    local home="$1" prefix="$2"
    shift 2
    rm -f "$work/cmake.log" "$work/started"
    PATH="$work/stubs:$PATH" HOME="$home" WINEPREFIX="$prefix" "$work/tree/scripts/run" "$@" >/dev/null
}

started() {
    cat "$work/started"
}

only_the_editor="--build --preset default --target vrok vrok-inspect"
with_the_demo="$only_the_editor
--build --preset default --target vrok-make-demo"

# A game in the Wine registry: the editor, on that prefix.
mkdir -p "$work/game/drive_c/Games/Fallout2"
cat >"$work/game/system.reg" <<'REG'
WINE REGISTRY Version 2

[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe] 1700000000
"Path"="C:\\Games\\Fallout2"
REG
start "$work/home" "$work/game"
[ "$(started)" = "$work/game|" ] || fail "the editor did not start on the game's prefix: $(started)"
check_builds "$only_the_editor"

# A Steam player without any Wine registry entry: the editor, not the demo.
steam="$work/steamhome/.local/share/Steam"
mkdir -p "$steam/steamapps/common/Fallout 2"
printf '"AppState"\n{\n\t"appid"\t\t"38410"\n\t"installdir"\t\t"Fallout 2"\n}\n' \
    >"$steam/steamapps/appmanifest_38410.acf"
: >"$steam/steamapps/common/Fallout 2/fallout2.exe"
start "$work/steamhome" "$work/nothing"
[ "$(started)" = "$work/nothing|" ] || fail "a Steam player got the demo: $(started)"
check_builds "$only_the_editor"

# No game anywhere: the demo, and its writer built.
start "$work/home" "$work/nothing"
[ "$(started)" = "$work/tree/build/default/demo|" ] || fail "the editor did not start on the demo: $(started)"
check_builds "$with_the_demo"

# The language option alone is no PATH: still the demo, the option passed on.
for option in "--language en" "--language=cs"; do
    # shellcheck disable=SC2086 # the option's words
    start "$work/home" "$work/nothing" $option
    [ "$(started)" = "$work/tree/build/default/demo|$option" ] || fail "$option did not start on the demo: $(started)"
done

# A PATH is passed on as it is, and the editor, not the demo, says what it finds there.
start "$work/home" "$work/nothing" "$work/my games/Fallout 2" --unknown
[ "$(started)" = "$work/nothing|$work/my games/Fallout 2 --unknown" ] || fail "the arguments were not passed on: $(started)"
check_builds "$only_the_editor"
echo "scripts/run asks the editor's lookup, passes its arguments on, and builds the demo writer only for the demo"
