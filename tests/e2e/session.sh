# What the keyboard scenarios share, sourced by each: the checks of what they need, the cleanup, the X server
# with its window manager, the editor started on a Wine-style prefix, and the waits on its windows.
# The sourcing script sets `name` (its scenario, for messages), `program` and `realSave` first.
# shellcheck shell=bash disable=SC2154 # name, program and realSave are the sourcing script's

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL ($name): $*" >&2
    exit 1
}

windows=0
case "$program" in *.exe) windows=1 ;; esac
# The window's language, VROK_LANGUAGE=cs (the default here) or en; the keys are the same in both. The titles
# of the main window and the dialog "Přidat věc" in it.

export VROK_LANGUAGE="${VROK_LANGUAGE:-cs}"
case "$VROK_LANGUAGE" in
cs) title="Vrok v1.01 CZ, překlad: Bretovan" addTitle="Přidat věc" ;;
en) title="Vrok v1.01" addTitle="Add item" ;;
*) fail "VROK_LANGUAGE is $VROK_LANGUAGE, not cs or en" ;;
esac
for tool in Xvfb xdotool evilwm; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup installs it)"
done
[ -f "$realSave" ] || skip "no real save at $realSave"
[ -x "$program" ] || fail "no program at $program"
[ -f "$(dirname "$program")/vrok2.inf" ] || fail "no vrok2.inf beside $program"
if [ "$windows" -eq 1 ]; then
    command -v wine >/dev/null || skip "wine is not installed"
    if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
        skip "a Windows program needs WINEPREFIX and DISPLAY set"
    fi
fi
appPaths='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\fallout2.exe'

work="$(mktemp -d)"
app=""
wm=""
xvfb=""
cleanup() {
    local status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        [ -s "$work/app.log" ] && { echo "--- editor output:" >&2; cat "$work/app.log" >&2; }
        # A picture of the screen as it was, beside the test's other output.
        if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
            import -window root "$PWD/keyboard-$name.png" 2>/dev/null &&
                echo "screen at the failure: $PWD/keyboard-$name.png" >&2
        fi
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

# Polls CMD until it succeeds; fails after SECONDS.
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

# The game's folder (a path of this system) in the registry the editor reads: the Wine prefix's under Wine, else
# a system.reg in PREFIX naming C:\Games\Fallout2.
registerGame() { # PREFIX GAME-FOLDER
    if [ "$windows" -eq 1 ]; then
        # The game's folder through drive Z:, which is the root of this system.
        wine reg add "$appPaths" /v Path /d "Z:${2//\//\\}" /f </dev/null >/dev/null 2>&1 ||
            fail "cannot write the registry"
    else
        cat >"$1/system.reg" <<'REG'
WINE REGISTRY Version 2
;; All keys relative to \\Machine

#arch=win32

[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe] 1700000000
#time=1da0f5c3e1a2b00
@="C:\\Games\\Fallout2\\fallout2.exe"
"Path"="C:\\Games\\Fallout2"
REG
    fi
}

# The X server (the one DISPLAY names for a Windows program), the window manager and the editor on PREFIX; returns
# once the main window has the focus, its id in `main`.
startEditor() { # PREFIX
    if [ "$windows" -eq 0 ]; then
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
        xvfb=$!
        waitFor 10 "the X server" test -s "$work/display"
        DISPLAY=":$(cat "$work/display")"
        export DISPLAY
    fi
    # Without a window manager nothing turns Alt+F4 into a close request.
    evilwm --fn fixed --bind mod1+F4=delete >"$work/wm.log" 2>&1 &
    wm=$!
    waitFor 10 "the window manager" eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

    mkdir -m 700 "$work/runtime"
    if [ "$windows" -eq 1 ]; then
        wine "$program" >"$work/app.log" 2>&1 &
    else
        HOME="$work" XDG_RUNTIME_DIR="$work/runtime" WINEPREFIX="$1" QT_QPA_PLATFORM=xcb \
            QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=120 "$program" >"$work/app.log" 2>&1 &
    fi
    app=$!
    waitFor 15 "the main window" windowOf "$title"
    main="$(windowOf "$title")"
    waitFor 5 "the main window to take the focus" focused "$main"
}

windowOf() { # the visible window of the editor with this exact title
    local found
    found="$(xdotool search --all --onlyvisible --pid "$app" --name "^$1\$" 2>/dev/null | head -1)"
    [ -n "$found" ] && echo "$found"
}
addDialog() { windowOf "$addTitle"; } # the dialog "Přidat věc", open
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
running() { kill -0 "$app" 2>/dev/null; }

# Waits until the program has used no processor time for a moment, that is until it has handled every key sent.
# Wine hands the close request of the window manager to the window ahead of keys not yet handled, so closing
# waits for them.
settle() {
    local last="" now quiet=0
    while [ "$quiet" -lt 4 ] && running; do
        now="$(awk '{ print $14 + $15 }' "/proc/$app/stat" 2>/dev/null || true)"
        if [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
        last="$now"
        sleep 0.15
    done
}

# After a close that asks nothing: no question shows, the program ends, with exit code 0.
endsWithoutQuestion() {
    for _ in $(seq 200); do
        running || break
        [ -z "$(windowOf Confirm)" ] || fail "a question after Save: $(xdotool getwindowname "$(windowOf Confirm)")"
        sleep 0.05
    done
    endsWithExitCode0
}

endsWithExitCode0() {
    waitFor 10 "the program to end" eval '! running'
    set +e
    wait "$app"
    local exitCode=$?
    set -e
    app=""
    [ "$exitCode" -eq 0 ] || fail "exit code $exitCode, not 0"
}
