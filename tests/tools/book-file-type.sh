#!/usr/bin/env bash
# The book's file type as a file manager sees it: with the type file registered in a data folder
# of its own, a book made by velmora-import is a Velmora book by its default name, by *.velmora
# and by its content under any other name; an SQLite file without tblMain and an Access file keep
# their own types.
# Usage: book-file-type.sh <velmora-mime.xml> <velmora-import>
set -euo pipefail
types=$1
import=$2
for tool in xmllint update-mime-database xdg-mime gio sqlite3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

xmllint --noout "$types" || fail "$types is not well-formed XML"
mkdir -p "$tmp/data/mime/packages"
cp "$types" "$tmp/data/mime/packages/velmora.xml"
# -V reports the types file's own mistakes; the system's types stay where they are.
update-mime-database -V "$tmp/data/mime" >"$tmp/update.log" 2>&1 ||
    fail "update-mime-database refused it: $(cat "$tmp/update.log")"
if grep -qiE 'warning|error' "$tmp/update.log"; then
    fail "update-mime-database complained: $(grep -iE 'warning|error' "$tmp/update.log")"
fi

printf 'One.\n\nCHAPTER I\n\nTwo.\n' >"$tmp/book.txt"
"$import" --output "$tmp/velmor.mdb" "$tmp/book.txt" >/dev/null
cp "$tmp/velmor.mdb" "$tmp/Mine.velmora"
cp "$tmp/velmor.mdb" "$tmp/a book"
sqlite3 "$tmp/other.sqlite3" 'CREATE TABLE tblNotes (x TEXT)'
cp "$tmp/other.sqlite3" "$tmp/other"
printf '\0\1\0\0Standard Jet DB\0' >"$tmp/old.mdb"

# xdg-mime asks GIO, as GNOME's and Xfce's file managers do, in a home of the test's own.
query() {
    env -i PATH="$PATH" HOME="$tmp/home" XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME="$tmp/data" \
        XDG_DATA_DIRS=/usr/local/share:/usr/share xdg-mime query filetype "$1"
}
expect() {
    local got
    got=$(query "$tmp/$1") || fail "xdg-mime query filetype $1 failed"
    [ "$got" = "$2" ] || fail "$1 is typed $got, not $2"
}
expect velmor.mdb application/x-velmora-book
expect Mine.velmora application/x-velmora-book
expect "a book" application/x-velmora-book
expect other application/vnd.sqlite3
expect other.sqlite3 application/vnd.sqlite3
expect old.mdb application/vnd.ms-access
echo "PASS: Velmora books are application/x-velmora-book"
