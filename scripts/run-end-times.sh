#!/usr/bin/env bash
# How soon the window's process is gone once its display is lost in the middle of a run (the X
# server killed, the desktop's force-quit), through the emulated port: each case RUNS times, every
# time printed, then the longest beside its goal, the longest self-timed cycle (8 ms) and 200 ms.
# Wall-clock figures: run it on a quiet machine; it is not a test.
# Usage: [RUNS=10] scripts/run-end-times.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default -j2 --target VarnokLVP varnok_emulated_port
goal_ms=208
for case in x-killed x-killed-a window-killed line-test-x-killed; do
    times=()
    for _ in $(seq "${RUNS:-10}"); do
        output=$(bash tests/emulated-port/window-run-end.sh "$case" "$PWD/build/src/VarnokLVP" \
            "$PWD/build/tests/emulated-port/libvarnok_emulated_port.so" "$PWD/tests/fixtures")
        times+=("$(sed -n 's/.*to the process.s end: \([0-9]*\) ms$/\1/p' <<<"$output")")
    done
    longest=$(printf '%s\n' "${times[@]}" | sort -n | tail -n 1)
    verdict=$( ((longest <= goal_ms)) && echo "tenu" || echo "DÉPASSÉ")
    echo "$case : ${times[*]} ms ; au plus $longest ms (objectif $goal_ms ms : $verdict)"
done
