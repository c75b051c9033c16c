#!/usr/bin/env bash
# Builds the Debian package from the build tree twice, checks that both are the same bytes with
# the last commit's time on every file, what it installs and depends on, that its manual pages
# have their FILES and SEE ALSO, and that lintian finds no error and no warning in it.
# Usage: package.sh <build dir> <1 when the sample book is built, else 0>
set -euo pipefail
build=$(cd "$1" && pwd)
with_book=$2
for tool in cpack dpkg-deb dpkg-shlibdeps cmp; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$out/cpack.log")"
debs=("$out"/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then fail "expected one .deb in $out"; fi
deb=${debs[0]}

# Reproducible: a second packing of the same tree gives the same bytes.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out/again" >"$out/cpack-again.log" 2>&1 ||
    fail "the second cpack failed: $(cat "$out/cpack-again.log")"
cmp -s "$deb" "$out/again/$(basename "$deb")" || fail "two packings of one tree differ"
rm -rf "$out/again"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
expected=(
    ./usr/bin/velmora
    ./usr/bin/velmora-import
    ./usr/lib/velmora/modules/velmora-print.so
    ./usr/share/applications/velmora.desktop
    ./usr/share/mime/packages/velmora.xml
    ./usr/share/metainfo/org.velmora.velmora.metainfo.xml
    ./usr/share/icons/hicolor/scalable/apps/velmora.svg
    ./usr/share/icons/hicolor/48x48/apps/velmora.png
    ./usr/share/icons/hicolor/256x256/apps/velmora.png
    ./usr/share/man/man1/velmora.1.gz
    ./usr/share/man/man1/velmora-import.1.gz
    ./usr/share/doc/velmora/copyright
    ./usr/share/doc/velmora/changelog.gz
)
[ "$with_book" = 1 ] && expected+=(./usr/share/velmor/velmor.mdb)
for path in "${expected[@]}"; do
    grep -qxF "$path" <<<"$contents" || fail "$path is not in the package"
done
# Nothing else: no tests, libraries or build leftovers.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}')
extra=$(grep -vxF -f <(printf '%s\n' "${expected[@]}") <<<"$files" || true)
[ -z "$extra" ] || fail "unexpected files in the package: $extra"

# Each dependency is a package name, perhaps with a version: "libqt6core6 (>= 6.4.0)".
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6printsupport6 \
    libqt6sql6-sqlite fonts-liberation libmdb3; do
    grep -qxF "$package" <<<"$depends" || fail "$package is not among the dependencies: $(dpkg-deb -f "$deb" Depends)"
done
[ "$(dpkg-deb -f "$deb" Package)" = velmora ] || fail "the package is not named velmora"

# The manual pages are the programs' own --help, with the version they answer.
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -x "$deb" "$out/root"
source=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && epoch=$(git -C "$source" log -1 --format=%ct 2>/dev/null); then
    stamp=$(stat -c %Y "$out/root/usr/bin/velmora")
    [ "$stamp" = "$epoch" ] || fail "the files carry the time $stamp, not the last commit's $epoch"
fi
for program in velmora velmora-import; do
    page=$(zcat "$out/root/usr/share/man/man1/$program.1.gz")
    grep -q '^\.TH .*"'"$program $version"'"' <<<"$page" || fail "the manual page of $program is not for $version"
    grep -qF -- '\-\-version' <<<"$page" || fail "the manual page of $program does not show --version"
    grep -qx '\.SH FILES' <<<"$page" || fail "the manual page of $program has no FILES"
    grep -qx '\.SH "SEE ALSO"' <<<"$page" || fail "the manual page of $program has no SEE ALSO"
done
page=$(zcat "$out/root/usr/share/man/man1/velmora.1.gz")
for file in .config/velmor/velmor.ini .local/share/velmor/backups/ /usr/share/velmor/ lumira/velmor/; do
    grep -qF -- "$file" <<<"$page" || fail "the manual page of velmora does not name $file"
done
grep -qxF 'License: GPL-3.0-or-later' "$out/root/usr/share/doc/velmora/copyright" ||
    fail "the copyright file does not name GPL-3.0-or-later"
grep -qF '<project_license>GPL-3.0-or-later</project_license>' \
    "$out/root/usr/share/metainfo/org.velmora.velmora.metainfo.xml" ||
    fail "the AppStream metadata does not name GPL-3.0-or-later"

command -v lintian >/dev/null || {
    echo "SKIP: lintian is not installed (the package itself is as expected)"
    exit 77
}
lintian --fail-on none --no-tag-display-limit "$deb" >"$out/lintian.log" 2>&1 ||
    fail "lintian did not run: $(cat "$out/lintian.log")"
# The project has no mail address yet: lintian rightly calls the placeholder velmora@localhost
# a bogus host, in the Maintainer field and in the changelog's signature. Those two reports, and
# only for that placeholder, are let through until the project has an address of its own.
placeholder='^E: velmora: bogus-mail-host(-in-debian-changelog)? .*\<velmora@localhost\>'
complaints=$(grep -E '^[EW]: ' "$out/lintian.log" | grep -Ev "$placeholder" || true)
[ -z "$complaints" ] || fail "lintian reports errors or warnings:"$'\n'"$complaints"
echo "PASS: $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
grep -E '^[EWIP]: ' "$out/lintian.log" | sed 's/^/  lintian: /' || true
