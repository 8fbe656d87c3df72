#!/bin/sh
# Builds the JSON reader fuzzer into build-fuzz/json_parse_fuzz and seeds build-fuzz/corpus.
# Run it with, for example:
#   build-fuzz/json_parse_fuzz -dict=fuzz/json.dict -max_total_time=600 -max_len=4096 -timeout=5 build-fuzz/corpus
set -eu
cd "$(dirname "$0")/.."

mkdir -p build-fuzz/corpus
cp -n fuzz/json-seeds/*.json build-fuzz/corpus/ 2>/dev/null || true

# -fno-sanitize-recover makes undefined behaviour stop the run like any other crash.
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Wall -Wextra -Isrc src/json/*.cpp src/text/utf8.cpp fuzz/json_parse_fuzz.cpp -o build-fuzz/json_parse_fuzz
echo "built build-fuzz/json_parse_fuzz"
