#!/usr/bin/env bash
# Types a note into the real program and ends it half a second later by SIGTERM, SIGINT and
# SIGHUP in turn: each time the note is in the book, the settings are written and the program
# ends as File > Exit ends it.
set -u
velmora=$1
import=$2
. "$(dirname "$0")/program_session.sh"

settings="$XDG_CONFIG_HOME/velmor/velmor.ini"
for signal in TERM INT HUP; do
    rm -f "$settings"
    start_program
    wait_for_window
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The note box spans the window's width just above the bottom frames.
    xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT - 130)) click 1
    sleep 0.3
    text=" ended by $signal"
    xdotool type --delay 20 "$text"
    sleep 0.5
    kill -"$signal" "$app"
    status=
    for _ in $(seq 100); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app" 2>/dev/null && fail "still running 10 s after SIG$signal"
    wait "$app"
    status=$?
    [ "$status" -eq 0 ] || fail "SIG$signal: the program ended with $status; log: $(cat "$work/velmora.log")"
    note=$(sqlite3 "$book" "SELECT note FROM tblMain WHERE ID = 1")
    case "$note" in
    *"$text"*) ;;
    *) fail "SIG$signal: note of the first paragraph is '$note'" ;;
    esac
    [ -s "$settings" ] || fail "SIG$signal: no settings written"
    echo "SIG$signal: '$note' kept, settings written"
done
echo "PASS: the note being typed and the settings survive SIGTERM, SIGINT and SIGHUP"
