#!/usr/bin/env bash
# Checks that every C++ file of the tree is as clang-format-14 lays it out (.clang-format).
# Exits non-zero and names the files that are not; `clang-format-14 -i FILE` puts them right.
#   clang-format-14   the formatter (asked of scripts/setup.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh clang-format-14
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror
echo "clang-format : l'arbre est en ordre."
