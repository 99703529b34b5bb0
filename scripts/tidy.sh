#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: the bugprone checks, narrowing conversions among them) on the
# Qt-free core and the platform layer, from the compile commands of a configured build (default:
# build). Exits non-zero on any finding.
#   clang-tidy-14   the checker (asked of scripts/setup.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
scripts/setup.sh clang-tidy-14
[[ -f "$build/compile_commands.json" ]] || cmake --preset default >/dev/null
# Windows and Qt sources are not in a Linux core build's compile commands.
mapfile -t sources < <(git ls-files 'src/device/*.cpp' 'src/image/*.cpp' 'src/programming/*.cpp' \
    'src/platform/*.cpp' | grep -v -e WindowsPortIo -e QtDialogs)
# Findings go to stdout; stderr only counts the warnings of system headers that it leaves out.
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy-14 -p "$build" --quiet \
    2> >(grep -v ' warnings\? generated\.$' >&2 || true)
echo "clang-tidy : ${#sources[@]} fichiers sans remarque."
