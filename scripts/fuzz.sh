#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer, AddressSanitizer + UBSan) in build-fuzz and runs each in
# turn, one process at a time, starting from the test fixtures and from what earlier runs kept.
# Usage: scripts/fuzz.sh [--smoke | --time SECONDS | --runs COUNT] [FUZZER...]
#   --smoke          30 seconds each: the short run of the test suite
#   --time SECONDS   that long each (default 600)
#   --runs COUNT     that many inputs each
# Exits non-zero when a fuzzer finds a crash, a hang, a leak or a sanitizer report; the input is
# kept under build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

limit=(-max_total_time=600)
case "${1:-}" in
    --smoke) limit=(-max_total_time=30); shift ;;
    --time) limit=(-max_total_time="$2"); shift 2 ;;
    --runs) limit=(-runs="$2"); shift 2 ;;
esac
fuzzers=("$@")
((${#fuzzers[@]} > 0)) || fuzzers=(load_fuzzer listing_fuzzer)

build=build-fuzz
scripts/setup.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVARNOK_FUZZ=ON -DVARNOK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${fuzzers[@]}"

mkdir -p "$build/findings"
for fuzzer in "${fuzzers[@]}"; do
    corpus="$build/corpus/$fuzzer"
    mkdir -p "$corpus"
    echo "== $fuzzer ${limit[*]}"
    # New inputs go to the first folder; the fixtures are only read.
    "$build/fuzz/$fuzzer" "$corpus" tests/fixtures -dict=fuzz/hex.dict "${limit[@]}" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$fuzzer-"
done
