#!/usr/bin/env bash
# Installs what is missing, builds VarnokLVP and starts it.
# Without a display (no DISPLAY or WAYLAND_DISPLAY), the window opens on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default --target VarnokLVP -j "$(nproc)"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Pas d'écran : la fenêtre s'ouvre sur un serveur X virtuel (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build/src/VarnokLVP
fi
exec build/src/VarnokLVP
