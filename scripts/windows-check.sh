#!/usr/bin/env bash
# Compile-checks the Windows port backend, the one source only a Windows build compiles, with the
# mingw-w64 cross compiler, and links it with what it needs into a throwaway DLL so that every
# Windows call it makes resolves. Exits non-zero on any error or warning.
#   g++-mingw-w64-x86-64   the cross compiler for 64-bit Windows (asked of scripts/setup.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh g++-mingw-w64-x86-64
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

objects=()
for source in src/platform/WindowsPortIo.cpp src/platform/PortBackend.cpp src/platform/PortChoice.cpp; do
    object="$out/$(basename "$source" .cpp).o"
    x86_64-w64-mingw32-g++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -Isrc -c "$source" \
        -o "$object"
    objects+=("$object")
done
x86_64-w64-mingw32-g++ -shared -o "$out/check.dll" "${objects[@]}"
echo "WindowsPortIo : compilé et lié pour Windows 64 bits."
