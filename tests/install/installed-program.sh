#!/usr/bin/env bash
# Installs Velmora into a temporary prefix the program cannot write (as a system-wide install
# is), starts it from its desktop entry in a real X server with an empty home, writes a note,
# quits with Ctrl+X, starts again and finds the note, which lives in the user's copy of the book.
# Usage: installed-program.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*" >&2
    [ -f "$tmp/app.log" ] && sed 's/^/  program: /' "$tmp/app.log" >&2
    [ -n "${display:-}" ] && import -display ":$display" -window root "$PWD/velmora-failed.png" 2>/dev/null &&
        echo "  screenshot: $PWD/velmora-failed.png" >&2
    exit 1
}
for tool in Xvfb openbox xdotool xprop sqlite3; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

tmp=$(mktemp -d)
pids=()
locked=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    for path in "${locked[@]}"; do
        chattr -i "$path" 2>/dev/null || true
        chmod u+w "$path" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
installed="$prefix/share/velmor/velmor.mdb"
[ -f "$installed" ] || skip "no sample book was installed (its text was missing at configure time)"
entry="$prefix/share/applications/velmora.desktop"
# The command the desktop menu runs, without field codes such as %f.
read -r -a command <<<"$(sed -n 's/^Exec=//p' "$entry" | sed 's/ *%[a-zA-Z]//g')"
[ "${#command[@]}" -gt 0 ] || fail "no Exec line in $entry"

# Make the installed tree really unwritable, for root too: preferably a read-only bind mount
# seen only by the program; otherwise write permission (an ordinary user) or the immutable flag.
# shellcheck disable=SC2016 # expanded by the inner shell
read_only='mount --bind "$0" "$0" && mount -o remount,bind,ro "$0"'
runner=()
# shellcheck disable=SC2016
if unshare -rm sh -c "$read_only"' && ! touch "$0/w" 2>/dev/null' "$prefix" 2>/dev/null; then
    runner=(unshare -rm sh -c "$read_only"' && shift && exec "$@"' "$prefix" _)
elif locked=("$(dirname "$installed")" "$installed") && [ "$(id -u)" -ne 0 ]; then
    chmod a-w "${locked[@]}"
elif chattr +i "${locked[@]}" 2>/dev/null; then
    :
else
    skip "cannot make the installed book unwritable for root here"
fi

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
pids+=("$!")
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
display=$(tr -d '\n' <"$tmp/display")
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=":$display"
openbox >"$tmp/openbox.log" 2>&1 &
pids+=("$!")
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

home="$tmp/home"
mkdir -p "$home" "$tmp/runtime"
chmod 700 "$tmp/runtime"
book="$home/.local/share/velmor/velmor.mdb"

# Starts the program and waits for its main window, answering (OK) every message box on the
# way; sets app (its pid), main (its window) and boxes (how many boxes were answered).
start() {
    env -C "$home" -u QT_QPA_PLATFORM -u SESSION_MANAGER HOME="$home" \
        XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
        XDG_RUNTIME_DIR="$tmp/runtime" PATH="$prefix/bin:$PATH" \
        "${runner[@]}" "${command[@]}" >>"$tmp/app.log" 2>&1 &
    app=$!
    pids+=("$app")
    boxes=0
    main=
    for _ in $(seq 300); do
        kill -0 "$app" 2>/dev/null || fail "the program ended before its window appeared"
        for w in $(xdotool search --onlyvisible --name Velmora 2>/dev/null); do
            name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
            if [ "$name" = Velmora ]; then
                xdotool windowactivate --sync "$w" key Return
                boxes=$((boxes + 1))
                sleep 0.5
            elif [[ "$name" == "Velmora - "* ]]; then
                main=$w
            fi
        done
        [ -n "$main" ] && break
        sleep 0.2
    done
    [ -n "$main" ] || fail "the main window did not appear"
    xdotool windowactivate --sync "$main"
    sleep 0.5
}

# Quits with Ctrl+X (File > Exit) and checks that the program ended well.
quit() {
    xdotool windowactivate --sync "$main" key ctrl+x
    for _ in $(seq 150); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.2
    done
    kill -0 "$app" 2>/dev/null && fail "the program did not end on Ctrl+X"
    status=0
    wait "$app" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

note() { sqlite3 -readonly "$1" 'SELECT note FROM tblMain WHERE ID=1'; }

text="A note kept across starts 42"
start
[ "$boxes" -eq 1 ] || fail "expected one message (where the copy is), got $boxes"
[ -f "$book" ] || fail "no copy of the book in $book"
xdotool key Tab # from the page text to the note box
xdotool type --delay 20 "$text"
quit
[ "$(note "$book")" = "$text" ] || fail "the note in the copy is '$(note "$book")'"
[ -z "$(note "$installed")" ] || fail "the installed book was written"
[ "$(ls -A "$(dirname "$book")")" = velmor.mdb ] || fail "stray files beside the copy: $(ls -A "$(dirname "$book")")"

# The second start opens the copy (candidate 1) without a word and shows the note.
start
[ "$boxes" -eq 0 ] || fail "the second start showed $boxes message(s)"
xdotool key Tab ctrl+End
xdotool type --delay 20 " again"
quit
[ "$(note "$book")" = "$text again" ] || fail "the note in the copy is '$(note "$book")' after the second start"
echo "PASS: the note was kept in $book"
