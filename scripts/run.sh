#!/usr/bin/env bash
# Installs what is missing, builds the three programs and starts the window, VarnokLVP.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) no window can open: it says where the
# programs are and shows the main job on the project's example, a dry run on a simulated chip,
# then ends.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default --target VarnokLVP varnok-prog varnok-sim -j "$(nproc)"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    example=examples/clignotant.hex
    cat <<TEXT

Pas d'écran : la fenêtre ne peut pas s'ouvrir ici. Les trois programmes sont construits :
  build/src/VarnokLVP                 la fenêtre, à lancer sur un bureau
  build/src/varnok-prog/varnok-prog   la programmation depuis un terminal ou un Makefile
  build/src/varnok-sim/varnok-sim     la même programmation sur un composant simulé

Sans carte ni écran, la programmation de l'exemple $example sur un PIC16F877A simulé
(ses messages, et la mémoire du composant programmé en Intel HEX) :
$ build/src/varnok-sim/varnok-sim --part 877A $example
TEXT
    exec build/src/varnok-sim/varnok-sim --part 877A "$example"
fi
exec build/src/VarnokLVP
