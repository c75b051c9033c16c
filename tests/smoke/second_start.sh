#!/usr/bin/env bash
# A second start on the same book brings the running window to the front and ends; once the
# first program is gone (killed, leaving its socket behind), a new start runs as usual.
set -u
velmora=$1
import=$2
. "$(dirname "$0")/program_session.sh"

start_program
first=$app
wait_for_window
main=$window
xdotool windowminimize --sync "$main"
# The window manager names the next active window a moment after the window is unmapped.
active=$main
for _ in $(seq 50); do
    active=$(xdotool getactivewindow 2>/dev/null)
    [ "$active" != "$main" ] && break
    sleep 0.1
done
[ "$active" != "$main" ] || fail "still active after minimizing"

timeout 20 "$velmora" >"$work/second.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "second start ended with $status; log: $(cat "$work/second.log")"
active=
for _ in $(seq 50); do
    active=$(xdotool getactivewindow 2>/dev/null)
    [ "$active" = "$main" ] && break
    sleep 0.1
done
[ "$active" = "$main" ] || fail "the first window did not come to the front"
count=$(xdotool search --onlyvisible --name '^Velmora' | wc -l)
[ "$count" -eq 1 ] || fail "$count windows named Velmora"
kill -0 "$first" 2>/dev/null || fail "the first program ended"

kill -KILL "$first"
wait "$first" 2>/dev/null
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Velmora' >/dev/null 2>&1 || break
    sleep 0.1
done
[ -n "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "no socket left behind by the killed program"
start_program
wait_for_window
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+x
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "still running after Ctrl+X"
echo "PASS: the second start brought the first forward; after a crash a new start runs"
