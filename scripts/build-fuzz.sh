#!/bin/sh
# Builds every libFuzzer target fuzz/<name>_fuzz.cpp into build-fuzz/<name>_fuzz and seeds
# build-fuzz/corpus-<name> from fuzz/<name>-seeds/. Run one with, for example:
#   build-fuzz/key_decoder_fuzz -max_total_time=600 build-fuzz/corpus-key_decoder
#   build-fuzz/json_parse_fuzz -dict=fuzz/json.dict -max_total_time=600 build-fuzz/corpus-json_parse
# The sources of the layers the targets read with are compiled once, with the fuzzer's
# instrumentation, into build-fuzz/libkelvo_fuzz.a; an object is rebuilt when its source or any
# file in src/ is newer. The layers above them are left out: nothing a target calls needs them,
# and Debian's clang 14 cannot compile std::source_location (in sys/internal_failure.cpp, used by
# the session layer alone), so that file is left out too.
set -eu
cd "$(dirname "$0")/.."

# -fno-sanitize-recover makes undefined behaviour stop the run like any other crash.
SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
CXXFLAGS="-std=c++20 -g -O1 -Wall -Wextra -Isrc"
JOBS="${JOBS:-2}"

mkdir -p build-fuzz/obj
export SAN CXXFLAGS
LAYERS="text json date sys store http keys ui backend exchange"
LEFT_OUT='^src/sys/internal_failure\.cpp$'
for layer in $LAYERS; do find "src/$layer" -name '*.cpp'; done | grep -Ev "$LEFT_OUT" | xargs -P "$JOBS" -I{} sh -c '
    obj="build-fuzz/obj/$(echo "{}" | sed "s|^src/||; s|/|__|g; s|\.cpp$|.o|")"
    if [ -f "$obj" ] && [ -z "$(find src -newer "$obj" -type f | head -n 1)" ]; then exit 0; fi
    clang++ $CXXFLAGS $SAN -fsanitize=fuzzer-no-link -c "{}" -o "$obj"
'
rm -f build-fuzz/libkelvo_fuzz.a
for layer in $LAYERS; do find "src/$layer" -name '*.cpp'; done | grep -Ev "$LEFT_OUT" |
    sed 's|^src/||; s|/|__|g; s|\.cpp$|.o|; s|^|build-fuzz/obj/|' | xargs ar rcs build-fuzz/libkelvo_fuzz.a

for target in fuzz/*_fuzz.cpp; do
    name=$(basename "$target" _fuzz.cpp)
    clang++ $CXXFLAGS $SAN -fsanitize=fuzzer "$target" build-fuzz/libkelvo_fuzz.a \
        -o "build-fuzz/${name}_fuzz"
    mkdir -p "build-fuzz/corpus-$name"
    if [ -d "fuzz/$name-seeds" ]; then
        cp -n "fuzz/$name-seeds"/* "build-fuzz/corpus-$name/" 2>/dev/null || true
    fi
    echo "built build-fuzz/${name}_fuzz"
done
