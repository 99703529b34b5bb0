#!/usr/bin/env bash
# Source coverage of the core by what the fuzzers kept: builds the fuzzers once more with clang's
# coverage mapping (preset coverage, build-coverage), replays build-fuzz/corpus and the test fixtures through
# them without fuzzing, and prints llvm-cov's report for src/image and src/programming.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang and libclang-rt-14-dev: the compiler of the fuzzers and its libFuzzer;
# llvm-14: llvm-profdata and llvm-cov
scripts/setup.sh clang libclang-rt-14-dev llvm-14
build="build-coverage"
cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "$(nproc)"

rm -f "$build"/*.profraw
for fuzzer in load_fuzzer listing_fuzzer; do
    mkdir -p "build-fuzz/corpus/$fuzzer"
    LLVM_PROFILE_FILE="$build/$fuzzer.profraw" "$build/fuzz/$fuzzer" -runs=0 \
        "build-fuzz/corpus/$fuzzer" tests/fixtures 2>/dev/null
done
llvm-profdata-14 merge -o "$build/fuzz.profdata" "$build"/*.profraw
llvm-cov-14 report "$build/fuzz/load_fuzzer" -object "$build/fuzz/listing_fuzzer" \
    -instr-profile="$build/fuzz.profdata" src/image src/programming
