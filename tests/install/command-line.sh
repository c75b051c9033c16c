#!/usr/bin/env bash
# The programs answer --help and --version on the terminal as GNU programs do, with no display,
# and refuse an option they do not know once Qt has taken its own.
# Usage: command-line.sh <version> <velmora> <velmora-import>
set -euo pipefail
version=$1
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
for program in "$2" "$3"; do
    name=$(basename "$program")
    out=$("${headless[@]}" "$program" --version 2>&1) || fail "$name --version failed: $out"
    [ "$(head -n 1 <<<"$out")" = "$name $version" ] || fail "$name --version said: $out"
    grep -q '^License GPLv3+' <<<"$out" || fail "$name --version does not name the licence: $out"
    out=$("${headless[@]}" "$program" --help 2>&1) || fail "$name --help failed: $out"
    grep -q "^Usage: .*$name" <<<"$out" || fail "$name --help said: $out"
    grep -qe '--version' <<<"$out" || fail "$name --help does not list --version: $out"
done
# Qt's own options are part of the full help, still with no display.
out=$("${headless[@]}" "$2" --help-all 2>&1) || fail "velmora --help-all failed: $out"
grep -qe '--platform' <<<"$out" || fail "velmora --help-all does not list Qt's --platform: $out"

status=0
out=$(QT_QPA_PLATFORM=offscreen "$2" -platform offscreen --no-such-option 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "velmora accepted --no-such-option"
grep -qF "Unknown option 'no-such-option'" <<<"$out" || fail "velmora --no-such-option said: $out"
echo "PASS: --help and --version of $(basename "$2") and $(basename "$3")"
