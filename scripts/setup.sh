#!/usr/bin/env bash
# Installs what building, running and testing VarnokLVP needs, from Debian's packages:
#   g++, make, cmake              the C++20 toolchain and build system
#   qt6-base-dev, qt6-svg-dev     Qt 6 Widgets for the windows, Qt Svg for their artwork
#   libgtest-dev                  GoogleTest for the test suite
#   fonts-liberation              Liberation Mono, the fixed-pitch stand-in for Courier New
#   fonts-urw-base35              Z003, the calligraphic stand-in for Lucida Calligraphy
#   qt6-translations-l10n         Qt's own French texts, for the standard dialogs and buttons
#   xvfb, xauth                   a virtual X server, to run the window on a machine without a display
#   openbox                       a small window manager, for the tests of the windows as framed on a desktop
#   xdotool, xclip                the window's end-to-end tests: keys and clicks as a user gives them,
#                                 and the text of each message box, read from the X selection
#   libxcb1-dev                   the end-to-end tests' close box (varnok-wm-close) and the live run's
#                                 pinger: X messages a window manager sends
#   x11-utils                     xprop, for the end-to-end tests' look at the window's icon
#   python3-intelhex              an Intel HEX reader of its own, for the test that reads the files
#                                 VarnokLVP saves with a reader it did not write
# Only what is missing is installed; run as root or through sudo.
set -euo pipefail

packages=(g++ make cmake qt6-base-dev qt6-svg-dev libgtest-dev fonts-liberation fonts-urw-base35
          qt6-translations-l10n xvfb xauth openbox xdotool xclip libxcb1-dev x11-utils
          python3-intelhex "$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    echo "Installation de : ${missing[*]}"
    sudo=()
    if ((EUID != 0)); then
        sudo=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
