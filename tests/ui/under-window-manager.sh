#!/usr/bin/env bash
# Runs a program on its own virtual X server of 1024 x 768 pixels whose windows a small window
# manager (Openbox) frames and places, as on a user's desktop, on Qt's X11 platform.
# Usage: under-window-manager.sh PROGRAM [ARGS...]
set -euo pipefail

# shellcheck disable=SC2016  # the inner shell expands them
exec "$(dirname "$0")/../support/own-x-server.sh" 1024x768 bash -c '
    ready=$(mktemp -d)
    openbox --startup "touch $ready/up" >"$ready/openbox.log" 2>&1 &
    manager=$!
    for _ in $(seq 100); do
        [[ -e "$ready/up" ]] && break
        sleep 0.05
    done
    if [[ ! -e "$ready/up" ]]; then
        echo "Openbox did not start:" >&2
        cat "$ready/openbox.log" >&2
        exit 1
    fi
    status=0
    QT_QPA_PLATFORM=xcb "$@" || status=$?
    kill "$manager"
    rm -rf "$ready"
    exit "$status"
' _ "$@"
