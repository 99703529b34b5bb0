#!/usr/bin/env bash
# Prints the main window's caption at start, as src/ui/MainWindowTitle.h gives it.
set -euo pipefail
cd "$(dirname "$0")/.."

sed -n 's/^inline constexpr char kMainWindowTitle\[\] = "\(.*\)";$/\1/p' src/ui/MainWindowTitle.h
