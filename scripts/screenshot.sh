#!/usr/bin/env bash
# Takes a screenshot of a VarnokLVP window on a virtual X server.
# Usage: scripts/screenshot.sh OUTPUT.png [WINDOW_TITLE] [-- PROGRAM ARGS...]
# The window is found by its title (the main window's by default).
set -euo pipefail
cd "$(dirname "$0")/.."

output="$1"
title="${2:-$(scripts/window-title.sh)}"
shift $(($# >= 2 ? 2 : 1))
[[ "${1:-}" == "--" ]] && shift
program=("${@:-build/src/VarnokLVP}")

scripts/setup.sh xdotool imagemagick
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    output="$1"; title="$2"; shift 2
    "$@" & pid=$!
    for _ in $(seq 50); do
        window=$(xdotool search --name "^${title//(/\\(}" 2>/dev/null | head -n 1) && [[ -n "$window" ]] && break
        sleep 0.2
    done
    sleep 1
    import -window "$window" "$output"
    kill "$pid"
' _ "$output" "$title" "${program[@]}"
echo "$output"
