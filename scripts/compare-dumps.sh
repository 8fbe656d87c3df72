#!/bin/sh
# Prints the same pages with two builds of the program and says where they differ: the check that
# a change meant to leave behaviour alone (moving code, renaming, reshaping state) did so.
#
#   scripts/compare-dumps.sh [REV]              builds REV (default HEAD) beside the tree and
#                                               compares it with build/kelvo
#   scripts/compare-dumps.sh OLD_BINARY NEW_BINARY
#
# Every key script runs at four window sizes, in demo mode and over an empty home folder, with
# the date, time and language fixed. Exit status 0 when every dump is the same to the byte.
set -eu
cd "$(dirname "$0")/.."

if [ $# -eq 2 ]; then
    old=$1
    new=$2
else
    rev=${1:-HEAD}
    base=build-dumps-base
    rm -rf "$base/src"
    mkdir -p "$base"
    git archive --format=tar --prefix=src/ "$rev" | tar -xf - -C "$base"
    cmake -S "$base/src" -B "$base/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_TESTS=OFF >/dev/null
    cmake --build "$base/build" -j "$(nproc 2>/dev/null || echo 2)" --target kelvo >/dev/null
    old=$base/build/kelvo
    new=build/kelvo
fi

# One script a line. "|" stands for nothing after it: the page as the program starts.
scripts='|
2
3
4
5 wait
6
0
?
2 ?
i
i F1
i text:hello Enter wait
i text:[code] Enter wait Esc c
x
e
3 a
3 Space
2 d
a
2 /
2 O
0 Enter
i text:/find\sthe Enter wait
2 F
i text:hello Enter wait Esc u
2 v
b } ] ]
i text:hello Enter wait Esc z click:3,1 wheelup:10,10
x F1
i text:[code] Enter wait Esc c Enter
3 t wait
4 R wait
3 ?
4 ? G
5 ?
6 ?
0 ? G
? G
i F1 G
2 ? PgDn PgDn
2 O F1
a F1
a Space Tab End Esc
2 i
2 i F1
x C-b
x C-b F1
i text:[code] Enter wait Esc c F1
i text:[code] Enter wait Esc c 2 j
i text:[code] Enter wait Esc c Enter F1
i text:/find\sthe Enter wait F1
i text:/find\sthe Enter wait j End k
3 Space F1
3 Space PgDn G k
0 Enter F1
0 Enter j j
2 d F1
2 d n
2 d y
2 ? j j Space
2 j G l o A-2 r'
sizes='100x32 80x24 60x20 160x48'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints one page with one binary: a private home, demo data unless told otherwise.
dump() {
    binary=$1 size=$2 keys=$3 demo=$4 out=$5
    home=$work/home.$$
    rm -rf "$home" && mkdir -p "$home"
    set -- -d -n -s "$size"
    [ "$demo" = demo ] && set -- "$@" -D
    [ -n "$keys" ] && set -- "$@" -k "$keys"
    env -u KELVO_FILE -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u COLUMNS -u LINES -u LC_ALL -u LC_CTYPE \
        -u NO_COLOR -u KELVO_ASCII -u KELVO_UNICODE HOME="$home" KELVO_TODAY=2026-10-21 KELVO_TIME=10:24 \
        LANG=C.UTF-8 "$binary" "$@" >"$out" 2>&1 || echo "exit status $?" >>"$out"
}

count=0
differ=0
for demo in demo home; do
    echo "$scripts" | while IFS= read -r line; do
        keys=${line#|}
        for size in $sizes; do
            dump "$old" "$size" "$keys" "$demo" "$work/old"
            dump "$new" "$size" "$keys" "$demo" "$work/new"
            if ! cmp -s "$work/old" "$work/new"; then
                echo "differs: $demo $size -k '$keys'"
                diff "$work/old" "$work/new" | head -20
                echo x >>"$work/differ"
            fi
            echo x >>"$work/count"
        done
    done
done
count=$(wc -l <"$work/count")
differ=$( [ -f "$work/differ" ] && wc -l <"$work/differ" || echo 0)
echo "$count dumps compared, $differ differ"
[ "$differ" -eq 0 ]
