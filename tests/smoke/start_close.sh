#!/usr/bin/env bash
# Starts the real program in a real X server on a small book, checks the first page's caption,
# closes it with Ctrl+X and checks that the settings were written at exit.
set -u
velmora=$1
import=$2

. "$(dirname "$0")/../support/x-session.sh"

start_xvfb

start_openbox

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/velmor"
printf 'Down the Rabbit-Hole\n\nCHAPTER I. Start\n\nAlice was beginning\nto get very tired.\n\nThe end.\n' >"$work/book.txt"
"$import" --first-page 3 --last-page 3 -o "$XDG_DATA_HOME/velmor/velmor.mdb" "$work/book.txt" >/dev/null || fail "import failed"

(cd "$work" && exec "$velmora") >"$work/velmora.log" 2>&1 &
app=$!
pids+=($app)
window=
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Velmora' 2>/dev/null | head -n1)
    [ -n "$window" ] && title=$(xdotool getwindowname "$window") && [ "$title" != Velmora ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window; log: $(cat "$work/velmora.log")"
expected="Velmora - Section: Top  p.3"
[ "$title" = "$expected" ] || fail "title '$title', expected '$expected'"
# The program's own icon, not the toolkit's generic one: uninstalled, the one built in.
icon=$(xprop -id "$window" -notype _NET_WM_ICON 2>/dev/null | head -c 200)
iconWidth=0
# xprop draws an icon as "Icon (16 x 16):" and a picture of it.
[[ "$icon" =~ Icon\ \(([0-9]+)\ x\ [0-9]+\) ]] && iconWidth=${BASH_REMATCH[1]}
[ "$iconWidth" -gt 0 ] || fail "the window has no icon of its own: '$icon'"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
# A key that comes before the program has taken in its activation is no shortcut yet: send it
# again while the program runs.
for _ in $(seq 5); do
    xdotool key --window "$window" ctrl+x 2>/dev/null
    for _ in $(seq 20); do kill -0 "$app" 2>/dev/null || break 2; sleep 0.1; done
done
kill -0 "$app" 2>/dev/null && fail "still running after Ctrl+X"
wait "$app"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"

ini="$XDG_CONFIG_HOME/velmor/velmor.ini"
[ -f "$ini" ] || fail "no settings file at exit"
keys=$(sed -n '/^\[Settings\]/,/^\[/p' "$ini" | grep -c '=')
[ "$keys" -eq 50 ] || fail "$keys settings keys, expected 50"
echo "PASS: '$title', $keys settings keys, a $iconWidth-pixel icon"
