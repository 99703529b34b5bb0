#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer, AddressSanitizer + UBSan; preset fuzz, build-fuzz) and runs
# each in turn, one process at a time, starting from the test fixtures and from what earlier runs
# kept.
# Usage: scripts/fuzz.sh [--smoke | --time SECONDS | --runs COUNT] [FUZZER...]
#   --smoke          30 seconds each: the short run CI makes (ctest --preset fuzz)
#   --time SECONDS   that long each (default 600)
#   --runs COUNT     that many inputs each
# Exits non-zero when a fuzzer finds a crash, a hang, a leak or a sanitizer report; the input is
# kept under build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

limit=(-max_total_time=600)
smoke=0
case "${1:-}" in
    --smoke) smoke=1; shift ;;
    --time) limit=(-max_total_time="$2"); shift 2 ;;
    --runs) limit=(-runs="$2"); shift 2 ;;
esac
fuzzers=("$@")
((${#fuzzers[@]} > 0)) || fuzzers=(load_fuzzer listing_fuzzer)

build="build-fuzz"
# clang and libclang-rt-14-dev: the compiler of the fuzzers and its libFuzzer
scripts/setup.sh clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
if ((smoke)); then
    regex=$(IFS='|'; echo "${fuzzers[*]}")
    exec ctest --preset fuzz -R "^(${regex})_smoke\$"
fi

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
