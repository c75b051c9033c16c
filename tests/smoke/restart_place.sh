#!/usr/bin/env bash
# Starts the real program in a real X server, turns two screen pages with PgDn, ends it with
# Ctrl+X, and starts it again: it must open on the page where the reader stopped.
set -u
velmora=$1
import=$2

. "$(dirname "$0")/../support/x-session.sh"

start_xvfb

start_openbox

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/velmor"
# Twelve paragraphs of one length, one to a printed page (3 to 14).
for n in $(seq 12); do printf 'Paragraph number %02d of the book.\n\n' "$n"; done >"$work/book.txt"
"$import" --first-page 3 --last-page 14 -o "$XDG_DATA_HOME/velmor/velmor.mdb" "$work/book.txt" \
    >/dev/null || fail "import failed"
ini="$XDG_CONFIG_HOME/velmor/velmor.ini"

app=
window=
title=
# Starts the program and waits for its window to show a page (a caption with a page number).
start() {
    (cd "$work" && exec "$velmora") >"$work/velmora.log" 2>&1 &
    app=$!
    pids+=($app)
    window=
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --name '^Velmora' 2>/dev/null | head -n1)
        [ -n "$window" ] && title=$(xdotool getwindowname "$window") && [ "$title" != Velmora ] &&
            break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window; log: $(cat "$work/velmora.log")"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
}
# Ends the program as a reader does, with File > Exit's Ctrl+X. A key that comes before the
# program has taken in its activation is no shortcut yet, so the key is sent again.
stop() {
    for _ in $(seq 5); do
        xdotool key --window "$window" ctrl+x 2>/dev/null
        for _ in $(seq 20); do kill -0 "$app" 2>/dev/null || break 2; sleep 0.1; done
    done
    kill -0 "$app" 2>/dev/null && fail "still running after Ctrl+X"
    wait "$app"
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    # The server drops the window a moment after the process ends; until then a search finds it.
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^Velmora' >/dev/null 2>&1 || break
        sleep 0.1
    done
}
# Presses PgDn and waits for the caption to change from the one given; sets title to the new one.
# As with Ctrl+X, a key that came too early is sent again, after a wait no page turn takes.
page_down() {
    for _ in $(seq 3); do
        xdotool key --window "$window" Next
        for _ in $(seq 20); do
            title=$(xdotool getwindowname "$window")
            [ "$title" != "$1" ] && return 0
            sleep 0.1
        done
    done
    return 1
}

start
first=$title
# The page box holds the focus at start; three paragraphs a page: 1-3, 4-6, 7-9.
page_down "$first" || fail "PgDn did not turn the page from '$first'"
second=$title
page_down "$second" || fail "the second PgDn did not turn the page from '$second'"
third=$title
stop

[ -f "$ini" ] || fail "no settings file at exit"
place=$(sed -n '/^\[Session\]/,/^\[/p' "$ini" | sed -n 's/^LastID=//p')
[ "$place" = 7 ] || fail "remembered '$place', expected 7"
keys=$(sed -n '/^\[Settings\]/,/^\[/p' "$ini" | grep -c '=')
[ "$keys" -eq 50 ] || fail "$keys settings keys, expected 50"

start
# The first page may show for a moment before the remembered one.
for _ in $(seq 50); do
    [ "$title" = "$third" ] && break
    sleep 0.1
    title=$(xdotool getwindowname "$window")
done
[ "$title" = "$third" ] || fail "opened on '$title', expected '$third'"
stop
echo "PASS: pages '$first', '$second', '$third'; reopened on '$title'"
