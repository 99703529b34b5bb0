#!/usr/bin/env bash
# Builds VarnokLVP and its benchmarks in Release (preset bench, build-bench) and runs them, each figure printed
# beside its goal. Measure on a quiet machine: the figures are wall-clock times.
# Usage: scripts/bench.sh [wait] [realtime] [realtime-a] [slow] [load] [startup] [large] [fast]
#        [fast-a] [verify] [read]
#        (all by default)
set -euo pipefail
cd "$(dirname "$0")/.."

# srecord: srec_cat, the yardstick of the load benchmark
scripts/setup.sh srecord
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)"
build-bench/bench/varnok-bench "$@"
