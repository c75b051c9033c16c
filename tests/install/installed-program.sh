#!/usr/bin/env bash
# Installs Velmora into a temporary prefix, starts it from its desktop entry in a real X server
# with an empty home, writes a note, quits with Ctrl+X, starts again and finds the note, which
# lives in the user's copy of the book: the installed book is never written, not even by root,
# who could. Run as root, it does this as root and then as an ordinary user (nobody, through
# setpriv, with a home of its own); otherwise as the user running it.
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
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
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

# The tree stays writable for whoever installed it: the program must leave it alone anyway.
chmod 755 "$tmp"
before=$(sha256sum "$installed")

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

# Starts the program and waits for its main window, answering (OK) every message box on the
# way; sets app (its pid), main (its window) and boxes (how many boxes were answered).
start() {
    env -C "$home" -u QT_QPA_PLATFORM -u SESSION_MANAGER HOME="$home" \
        XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
        XDG_RUNTIME_DIR="$home/runtime" PATH="$prefix/bin:$PATH" \
        "${as_user[@]}" "${command[@]}" >>"$tmp/app.log" 2>&1 &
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

# One user's two sessions: the first copies the book and keeps the note typed, the second
# opens the copy without a word and adds to the note.
sessions() {
    local who=$1
    mkdir -p "$home/runtime"
    chmod 700 "$home/runtime"
    [ "${#as_user[@]}" -eq 0 ] || chown -R 65534:65534 "$home"
    book="$home/.local/share/velmor/velmor.mdb"
    text="A note kept across starts 42"
    start
    [ "$boxes" -eq 1 ] || fail "$who: expected one message (where the copy is), got $boxes"
    [ -f "$book" ] || fail "$who: no copy of the book in $book"
    xdotool key Tab # from the page text to the note box
    xdotool type --delay 20 "$text"
    quit
    [ "$(note "$book")" = "$text" ] || fail "$who: the note in the copy is '$(note "$book")'"
    [ "$(sha256sum "$installed")" = "$before" ] || fail "$who: the installed book was written"
    [ "$(ls -A "$(dirname "$book")")" = velmor.mdb ] ||
        fail "$who: stray files beside the copy: $(ls -A "$(dirname "$book")")"

    start
    [ "$boxes" -eq 0 ] || fail "$who: the second start showed $boxes message(s)"
    xdotool key Tab ctrl+End
    xdotool type --delay 20 " again"
    quit
    [ "$(note "$book")" = "$text again" ] ||
        fail "$who: the note in the copy is '$(note "$book")' after the second start"
    [ "$(sha256sum "$installed")" = "$before" ] || fail "$who: the installed book was written"
    echo "PASS: $who: the note was kept in $book"
}

as_user=()
home="$tmp/home"
sessions "$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
    if setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        home="$tmp/home-nobody"
        sessions "an ordinary user (uid 65534)"
    else
        echo "SKIP: the ordinary user's half (setpriv cannot change the user here)"
    fi
fi
