#!/usr/bin/env bash
# Source coverage of the core by what the fuzzers kept: builds the fuzzers once more with clang's
# coverage mapping (build-fuzz/coverage), replays build-fuzz/corpus and the test fixtures through
# them without fuzzing, and prints llvm-cov's report for src/image and src/programming.
set -euo pipefail
cd "$(dirname "$0")/.."

# llvm-14: llvm-profdata and llvm-cov
scripts/setup.sh llvm-14
build=build-fuzz/coverage
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVARNOK_FUZZ=ON -DVARNOK_BUILD_TESTS=OFF -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" -j "$(nproc)" --target load_fuzzer listing_fuzzer

rm -f "$build"/*.profraw
for fuzzer in load_fuzzer listing_fuzzer; do
    mkdir -p "build-fuzz/corpus/$fuzzer"
    LLVM_PROFILE_FILE="$build/$fuzzer.profraw" "$build/fuzz/$fuzzer" -runs=0 \
        "build-fuzz/corpus/$fuzzer" tests/fixtures 2>/dev/null
done
llvm-profdata-14 merge -o "$build/fuzz.profdata" "$build"/*.profraw
llvm-cov-14 report "$build/fuzz/load_fuzzer" -object "$build/fuzz/listing_fuzzer" \
    -instr-profile="$build/fuzz.profdata" src/image src/programming
