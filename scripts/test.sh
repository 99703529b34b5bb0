#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# (GUI tests on Qt's offscreen platform). Exits non-zero on any failure.
# With "sanitize" as argument, does the same in the AddressSanitizer + UBSan build.
# The fuzzers' short run is not part of it: scripts/fuzz.sh --smoke (CI runs both).
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-default}"
scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
# A configuration folder of the run's own: no test, nor a program it starts, reaches the user's.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=offscreen ctest --preset "$preset" -j "$(nproc)"
