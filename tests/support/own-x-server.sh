#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, WIDTHxHEIGHT pixels at 24 bits, that no other
# process can take: Xvfb picks a free display itself and tells it (-displayfd), where guessing
# one (xvfb-run -a) races with every other X server starting on the machine. It never resets
# (-noreset): a program started again just after the last client quit would meet the reset.
# Usage: own-x-server.sh WIDTHxHEIGHT COMMAND [ARGS...]
set -euo pipefail

size=$1
shift
state=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$state/display" \
    2>"$state/xvfb.log" &
server=$!
cleanup() {
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -rf "$state"
}
trap cleanup EXIT
for _ in $(seq 200); do
    [[ -s "$state/display" ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
if [[ ! -s "$state/display" ]]; then
    echo "Xvfb did not start:" >&2
    cat "$state/xvfb.log" >&2
    exit 1
fi
DISPLAY=:$(tr -d '\n' <"$state/display")
export DISPLAY
status=0
"$@" || status=$?
exit "$status"
