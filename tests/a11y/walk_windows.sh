#!/usr/bin/env bash
# Starts the real program in a real X server with a window manager and a private session bus
# with the accessibility bus on it, then reads every window over AT-SPI (walk_windows.py).
set -u
velmora=$1
import=$2
walker=$3
python=/usr/bin/python3
for tool in dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 77; }
done
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "at-spi-bus-launcher missing"; exit 77; }
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    { echo "python3-gi with Atspi missing"; exit 77; }

. "$(dirname "$0")/../support/x-session.sh"

start_xvfb

# A session bus of the test's own; without one there is nothing to check.
exec 4>"$work/bus"
dbus-daemon --session --nofork --nopidfile --print-address=4 >"$work/dbus.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/bus" ] && break; sleep 0.1; done
[ -s "$work/bus" ] || { echo "SKIP: the session bus did not start"; exit 77; }
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
"$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 || { echo "SKIP: the accessibility bus did not start"; exit 77; }

start_openbox

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/velmor"
printf 'Down the Rabbit-Hole\n\nCHAPTER I. Start\n\nAlice was beginning\nto get very tired.\n\nCHAPTER II. Pool\n\nAlice swam.\n\nThe end.\n' >"$work/book.txt"
"$import" --first-page 3 --last-page 5 -o "$XDG_DATA_HOME/velmor/velmor.mdb" "$work/book.txt" \
    >/dev/null || fail "import failed"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
(cd "$work" && exec "$velmora") >"$work/velmora.log" 2>&1 &
app=$!
pids+=($app)
window=
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Velmora - ' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window; log: $(cat "$work/velmora.log")"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

timeout 240 "$python" "$walker" "$app"
status=$?
[ "$status" -eq 124 ] && fail "the walk took too long"
exit "$status"
