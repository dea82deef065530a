#!/usr/bin/env bash
# Fuzzes the readers of the program's own files with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer: the complex type definitions (hexadecimal text and node stream) and
# the custom functions' parameter files.
#   scripts/fuzz-definitions.sh [seconds] [build-dir]
# seconds defaults to 60; build-dir to $BUILD_DIR, else build-fuzz. The fuzzer, its corpus and
# any crash input go to <build-dir>/definitions-fuzz. Exits non-zero on any crash.
set -euo pipefail

seconds=${1:-60}
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${2:-${BUILD_DIR:-$repo/build-fuzz}}
out=$build_dir/definitions-fuzz

if ! [[ $seconds =~ ^[0-9]+$ ]]; then
    echo "usage: $0 [seconds] [build-dir]" >&2
    exit 2
fi
compiler=$(command -v clang++-14 || command -v clang++ || true)
if [[ -z $compiler ]]; then
    echo "clang++ is missing (apt-get install clang-14 libclang-rt-14-dev)" >&2
    exit 2
fi

mkdir -p "$out/corpus" "$out/seeds" "$out/crashes"

echo "building $out/definitions_fuzz"
"$compiler" -std=c++20 -g -O1 -Wall -Wextra \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -fno-omit-frame-pointer \
    -I "$repo/app/core/include" -I "$repo/app/complex/include" -I "$repo/app/wizard/include" \
    -I "$repo/metadata/client/codes" \
    "$repo/app/core/src/AsciiText.cpp" "$repo/app/core/src/TextLines.cpp" \
    "$repo/app/core/src/TextFiles.cpp" \
    "$repo/app/complex/src/ComplexTypeModel.cpp" "$repo/app/complex/src/DefinitionsFile.cpp" \
    "$repo/app/wizard/src/ParameterGridFile.cpp" \
    "$repo/tests/app/complex/DefinitionsFuzz.cpp" \
    -o "$out/definitions_fuzz"

# seeds: node streams of small trees, their hexadecimal text, parameter files
seed_hex() {  # name, hexadecimal digits of a node stream (in parts)
    local name=$1 digits
    shift
    digits=$(printf '%s' "$@")
    printf '%b' "$(printf '%s' "$digits" | sed 's/../\\x&/g')" >"$out/seeds/$name.bin"
    printf '{%s}\r\n' "$digits" >"$out/seeds/$name.txt"
}
seed_hex empty 0400000000000000
# one type "A" holding only its Text property
seed_hex one-type 2300000001000000060854466C794E6F646511000000060454657874 \
    0D00000006014100000000
printf '3,3\r\ncw 0,10\r\ncw 1,120\r\ncw 2,120\r\n1,0,Param Name\r\n2,0,Param Type\r\n1,1,Code\r\n2,1,String\r\n1,2,Day\r\n2,2,a\tb\b\r\n' \
    >"$out/seeds/grid.txt"

echo "fuzzing for $seconds s"
set +e
"$out/definitions_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=8192 \
    -timeout=10 -artifact_prefix="$out/crashes/" -print_final_stats=1 \
    "$out/corpus" "$out/seeds"
status=$?
set -e
if [[ $status -ne 0 ]]; then
    echo "the fuzzer failed (exit $status); inputs are in $out/crashes" >&2
    exit "$status"
fi
echo "no crash in $seconds s"
