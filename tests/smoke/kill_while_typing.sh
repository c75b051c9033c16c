#!/usr/bin/env bash
# Types a note into the real program, kills it with SIGKILL once the note is in the book (it is
# written two seconds after the last key; a loaded machine is given up to fifteen), and finds
# the note in a sound book.
set -u
velmora=$1
import=$2
. "$(dirname "$0")/program_session.sh"

start_program
wait_for_window
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The note box spans the window's width just above the bottom frames.
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT - 130)) click 1
sleep 0.3
text="kept through a crash"
xdotool type --delay 20 "$text"
sleep 2
for _ in $(seq 65); do
    case "$(sqlite3 "$book" "SELECT note FROM tblMain WHERE ID = 1" 2>/dev/null)" in
    *"$text"*) break ;;
    esac
    sleep 0.2
done
kill -KILL "$app"
wait "$app" 2>/dev/null

check=$(sqlite3 "$book" "PRAGMA integrity_check")
[ "$check" = ok ] || fail "integrity check: $check"
note=$(sqlite3 "$book" "SELECT note FROM tblMain WHERE ID = 1")
case "$note" in
*"$text"*) ;;
*) fail "note of the first paragraph is '$note'" ;;
esac
echo "PASS: '$note' kept through SIGKILL"
