# Sourced by the smoke tests that run the program itself: a real X server with openbox, a home
# of its own and a small book. Everything started is ended by its process id when the script
# exits.
for tool in sqlite3; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 77; }
done

. "$(dirname "${BASH_SOURCE[0]}")/../support/x-session.sh"
start_xvfb
start_openbox

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/velmor"
book="$XDG_DATA_HOME/velmor/velmor.mdb"
printf 'Down the Rabbit-Hole\n\nCHAPTER I. Start\n\nAlice was beginning\nto get very tired.\n\nThe end.\n' >"$work/book.txt"
"$import" --first-page 3 --last-page 3 -o "$book" "$work/book.txt" >/dev/null || fail "import failed"

# Starts the program in the background; its process id goes to $app.
start_program() {
    (cd "$work" && exec "$velmora") >>"$work/velmora.log" 2>&1 &
    app=$!
    pids+=($app)
}

# Waits for the program's main window (its caption names the section once the book is open);
# its id goes to $window.
wait_for_window() {
    window=
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --name '^Velmora - ' 2>/dev/null | head -n1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window; log: $(cat "$work/velmora.log")"
    # The window manager may still be placing it: its size is read once it holds still.
    local last= now=
    for _ in $(seq 50); do
        now=$(xdotool getwindowgeometry "$window" 2>/dev/null | tr -d '\n')
        [ -n "$now" ] && [ "$now" = "$last" ] && return 0
        last=$now
        sleep 0.2
    done
}
