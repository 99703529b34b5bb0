#!/usr/bin/env bash
# The window alive through a device run, measured: the real VarnokLVP window, framed by Openbox on
# a virtual X server, its port the emulated parallel port, programs 1,024 words while it is pinged
# (_NET_WM_PING) every 20 ms. Prints the longest ping reply, whether the jumper prompt has left the
# window one second after its OK, whether the chip got every word, and the run's elapsed/asked
# ratio beside varnok-sim --real-time's and varnok-prog's (through the same emulated port) for the
# same file. Takes a screenshot in the middle of the first run. Wall-clock figures: run it on a
# quiet machine; it is not a test.
# prompt_area_changed_px: pixels of the prompt's place unlike before the run (0: repainted).
# window_ratio, sim_ratio: elapsed over asked waits of the window's run (span of its port writes)
# and of varnok-sim --real-time on the same file, run in turn; prog_ratio, that of varnok-prog
# --yes through the emulated port (span of its port writes), run in turn too, and whether it is
# at most 1 % slower than the window's.
# PING=0 leaves the pinger out, to see what it costs the run.
# Usage: [RUNS=3] [PING=0] scripts/live-run.sh [SCREENSHOT.png]   (docs/live-run.png by default)
set -euo pipefail
cd "$(dirname "$0")/.."

# imagemagick: the screenshots and their comparison
scripts/setup.sh imagemagick
cmake --preset default >/dev/null
cmake --build --preset default -j2 --target VarnokLVP varnok-sim varnok-prog varnok_emulated_port varnok-wm-ping
screenshot=$(realpath -m "${1:-docs/live-run.png}")

# shellcheck disable=SC2016  # the inner shell expands them
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
set -euo pipefail
screenshot=$1
source tests/emulated-port/window-driver.sh
work=$(mktemp -d)
app="" pinger=""
cleanup() {
    [[ -n "$pinger" ]] && kill "$pinger" 2>/dev/null
    [[ -n "$app" ]] && kill -9 "$app" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export VARNOK_EMULATION_DIR="$work" XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" LC_ALL=C.UTF-8 VARNOK_EMULATED_PORTS=0x378
driver_keep_family

# 1,024 words in 128 records of 8 words, each word different, then the configuration word.
hex="$work/words1024.hex"
for ((record = 0; record < 128; record++)); do
    address=$((record * 16)) line="" sum=$((16 + (record * 16 >> 8) + (record * 16 & 0xFF)))
    for ((i = 0; i < 8; i++)); do
        word=$(((3 * (record * 8 + i) + 1) & 0x3FFF))
        line+=$(printf "%02X%02X" $((word & 0xFF)) $((word >> 8)))
        sum=$((sum + (word & 0xFF) + (word >> 8)))
    done
    printf ":10%04X00%s%02X\n" "$address" "$line" $(((256 - sum % 256) % 256))
done >"$hex"
printf ":02400E00723FFF\n:00000001FF\n" >>"$hex"

build/src/varnok-sim/varnok-sim "$hex" >"$work/expected.hex" 2>/dev/null
ratio() { awk "BEGIN { printf \"%.5f\", $1 / $2 }"; }

# One device run of the window, pinged all along; its figures go to $work/run-N.
window_run() {
    local n=$1 out="$work/run-$1"
    rm -f "$work/stop" "$work/parport0.hex" "$work/parport0.log"
    window_start build/src/VarnokLVP build/tests/emulated-port/libvarnok_emulated_port.so
    window_open_hex "$hex"
    sleep 1
    import -window root "$work/before.png"
    window_start_device_run
    dialog_wait "$caption"
    eval "$(xdotool getwindowgeometry --shell "$dialog" | sed "s/^/PROMPT_/")"
    jumper_to prgm
    if [[ ${PING:-1} == 1 ]]; then
        build/tests/emulated-port/varnok-wm-ping "$main" 20 "$work/stop" >"$out.pings" &
        pinger=$!
    else
        echo "pings=none" >"$out.pings"
    fi
    sleep 0.5
    dialog_answer
    local ok_ms
    ok_ms=$(($(date +%s%N) / 1000000))
    sleep 1
    import -window root "$work/after-ok.png"
    compare -metric AE -extract "${PROMPT_WIDTH}x${PROMPT_HEIGHT}+${PROMPT_X}+${PROMPT_Y}" \
        "$work/before.png" "$work/after-ok.png" null: >"$out.prompt" 2>&1 || true
    sleep 12
    [[ $n == 1 ]] && import -window "$main" "$screenshot"
    # The final message is looked for only near the end: the polling starts processes that would
    # take the processor from the run.
    local asked_ms
    asked_ms=$(sed -E "s/.*asked_ms=([0-9]+).*/\1/" "$work/sim-$n")
    sleep "$(awk "BEGIN { s = ($ok_ms + $asked_ms - 500 - $(date +%s%N) / 1000000) / 1000; print (s > 0 ? s : 0) }")"
    dialog_wait Confirmation
    touch "$work/stop"
    [[ -n "$pinger" ]] && { wait "$pinger" || true; }
    pinger=""
    jumper_to normal
    dialog_answer
    window_quit
    diff -q "$work/expected.hex" "$work/parport0.hex" >/dev/null && echo same >"$out.chip" || echo DIFFERENT >"$out.chip"
    sed -n "s/^write_span_ms=//p" "$work/parport0.log" >"$out.span"
    sed -n "s/^violations=//p" "$work/parport0.log" >"$out.violations"
}

# One run of varnok-prog through the emulated port, the jumper held in PRGM (--yes); its
# figures go to $work/prog-N.
prog_run() {
    local out="$work/prog-$1"
    rm -f "$work/parport0.hex" "$work/parport0.log"
    VARNOK_EMULATED_JUMPER=prgm LD_PRELOAD=build/tests/emulated-port/libvarnok_emulated_port.so \
        build/src/varnok-prog/varnok-prog --part 877 --yes "$hex" </dev/null >/dev/null 2>"$out.err"
    diff -q "$work/expected.hex" "$work/parport0.hex" >/dev/null && echo same >"$out.chip" || echo DIFFERENT >"$out.chip"
    sed -n "s/^write_span_ms=//p" "$work/parport0.log" >"$out.span"
}

# The window, varnok-sim and varnok-prog in turn, so that all meet the same load; the least
# disturbed run of each is the one to compare.
for ((n = 1; n <= ${RUNS:-3}; n++)); do
    build/src/varnok-sim/varnok-sim --real-time "$hex" 2>&1 >/dev/null | grep "^timing:" >"$work/sim-$n"
    window_run "$n"
    prog_run "$n"
done

asked=$(sed -E "s/.*asked_ms=([0-9]+).*/\1/" "$work/sim-1")
echo "1,024 words, $asked ms of waits asked; pings every 20 ms from OK to the final message (PING=${PING:-1})"
for ((n = 1; n <= ${RUNS:-3}; n++)); do
    sim_elapsed=$(sed -E "s/.*elapsed_ms=([0-9.]+).*/\1/" "$work/sim-$n")
    # The last wait, 1 ms after the last write, lies outside the span of the writes.
    echo "run $n: $(cat "$work/run-$n.pings")" \
        "prompt_area_changed_px=$(cat "$work/run-$n.prompt")" \
        "chip=$(cat "$work/run-$n.chip") violations=$(cat "$work/run-$n.violations")" \
        "window_ratio=$(ratio "$(cat "$work/run-$n.span")" $((asked - 1)))" \
        "sim_ratio=$(ratio "$sim_elapsed" "$asked")" \
        "prog_chip=$(cat "$work/prog-$n.chip")" \
        "prog_ratio=$(ratio "$(cat "$work/prog-$n.span")" $((asked - 1)))"
done
# The goal: the best varnok-prog run no more than 1 % slower than the best window run.
best() { for ((n = 1; n <= ${RUNS:-3}; n++)); do ratio "$(cat "$work/$1-$n.span")" $((asked - 1)); echo; done | sort -n | head -n 1; }
window_best=$(best run) prog_best=$(best prog)
echo "best window_ratio=$window_best prog_ratio=$prog_best" \
    "prog_at_most_1%_slower=$(awk "BEGIN { print ($prog_best / $window_best - 1 <= 0.01) ? \"yes\" : \"NO\" }")"
echo "screenshot: $screenshot"
' _ "$screenshot"
