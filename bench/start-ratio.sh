#!/usr/bin/env bash
# Times Velmora's start, from exec to its first composed page, against a bare Qt main window with
# a text box, interleaved over ROUNDS rounds (7 unless given), each start in a fresh home; prints
# the medians, each as a ratio to the bare window's, the median of the ratios round by round
# (steadier where the machine's load comes and goes; so for the tenfold book against King James
# too), and resident memory at that moment.
# BOOKS holds alice.mdb, kjv.mdb and kjv10.mdb (scripts/bench makes them); the tenfold book with
# a note on every paragraph is made from kjv10.mdb in a scratch folder.
# Usage: bench/start-ratio.sh BUILD BOOKS [ROUNDS]
set -euo pipefail
build=$(realpath "$1") books=$(realpath "$2") rounds=${3:-7}
velmora="$build/src/app/velmora"
bare="$build/bench/start_bare_window"
for f in "$velmora" "$bare" "$books/alice.mdb" "$books/kjv.mdb" "$books/kjv10.mdb"; do
    [ -e "$f" ] || { echo "start-ratio: $f is missing" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$books/kjv10.mdb" "$work/kjv10-notes.mdb"
sqlite3 "$work/kjv10-notes.mdb" "UPDATE tblMain SET note = 'A note of mine on paragraph ' || ID || '.';"

names=(bare alice kjv kjv10 kjv10notes)
declare -A label=([bare]="bare Qt window" [alice]="Alice" [kjv]="King James"
    [kjv10]="tenfold book" [kjv10notes]="tenfold, a note each")
declare -A book=([alice]="$books/alice.mdb" [kjv]="$books/kjv.mdb"
    [kjv10]="$books/kjv10.mdb" [kjv10notes]="$work/kjv10-notes.mdb")
declare -A times mems

# One start in a fresh home; appends its milliseconds and kilobytes to the program's lists.
start_once() {
    local name=$1 home line
    home=$(mktemp -d "$work/home.XXXXXX")
    mkdir -m 700 "$home/runtime"
    local cmd=("$bare")
    [ "$name" = bare ] || cmd=("$velmora" "${book[$name]}")
    line=$(cd "$home" && HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        XDG_RUNTIME_DIR="$home/runtime" VELMORA_QUIT_AT_FIRST_PAGE=1 \
        VELMORA_REPORT_FIRST_PAGE="$(date +%s%N)" timeout 120 "${cmd[@]}" 2>&1 >/dev/null |
        grep '^first page' || true)
    rm -rf "$home"
    [ -n "$line" ] || { echo "start-ratio: $name showed no first page" >&2; exit 1; }
    # "first page 123.4 ms, resident 56789 kB"
    read -r _ _ ms _ _ kb _ <<<"$line"
    times[$name]+="$ms "
    mems[$name]+="$kb "
}

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
# The ratios of two lists taken in the same rounds, one per round: a start and the bare window's
# beside it meet the same load, which moves both on a shared machine.
per_round() { paste <(tr ' ' '\n' <<<"$1" | grep .) <(tr ' ' '\n' <<<"$2" | grep .) | awk '{printf "%s ", $1 / $2}'; }

for _ in $(seq "$rounds"); do
    for name in "${names[@]}"; do start_once "$name"; done
done

bare_ms=$(median "${times[bare]}")
bare_kb=$(median "${mems[bare]}")
printf '%-22s %10s %7s %8s %12s %7s\n' "exec to first page" "median" "ratio" "by round" \
    "resident" "ratio"
for name in "${names[@]}"; do
    ms=$(median "${times[$name]}")
    kb=$(median "${mems[$name]}")
    printf '%-22s %7.1f ms %6.2fx %7.2fx %9d kB %6.2fx\n' "${label[$name]}" "$ms" \
        "$(awk -v a="$ms" -v b="$bare_ms" 'BEGIN {print a / b}')" \
        "$(median "$(per_round "${times[$name]}" "${times[bare]}")")" "$kb" \
        "$(awk -v a="$kb" -v b="$bare_kb" 'BEGIN {print a / b}')"
done
awk -v a="$(median "${times[kjv10]}")" -v b="$(median "${times[kjv]}")" \
    -v c="$(median "${times[kjv10notes]}")" \
    -v ra="$(median "$(per_round "${times[kjv10]}" "${times[kjv]}")")" \
    -v rc="$(median "$(per_round "${times[kjv10notes]}" "${times[kjv]}")")" \
    'BEGIN {printf "tenfold / King James %.2fx (%.2fx by round); with notes / King James %.2fx (%.2fx by round)\n", a / b, ra, c / b, rc}'
echo "($rounds interleaved rounds)"
