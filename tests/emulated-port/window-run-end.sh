#!/usr/bin/env bash
# A device run of the real VarnokLVP window through the emulated parallel port, ended otherwise
# than by its final message, on an X server of its own. Judged on the port's report and the
# simulated chip: the port released, the chip held in reset (control bit 0 set, then data 0x00)
# once its self-timed cycle was over (no violation), status 1, the line on stderr, the process
# gone within a second.
# Prints the port's last writes and that time.
# Usage: window-run-end.sh CASE VARNOKLVP PRELOAD_LIBRARY FIXTURES_DIR
#   x-killed          the X server killed mid-run
#   x-killed-a        the same in a run of "PIC16F87xA" with "Programmation rapide" and "Horloge
#                     lente" (so that the run lasts long enough to be cut)
#   x-killed-at-prompt  the X server killed while the jumper prompt waits: the run's thread, which
#                     waits for the prompt's answer, gives it up
#   window-killed     the desktop's force-quit, XKillClient (xdotool windowkill), mid-run
#   term-at-claim     SIGTERM right after the claim, no dialog open: the prompt never opens
#   term-mid-row      SIGTERM right after a word's Begin Erase/Programming, in its 8 ms cycle
#   term-last-second  SIGTERM right after the configuration word's Begin: the final message never
#                     opens
#   term-mid-block-a  "PIC16F87xA" and "Programmation rapide": SIGTERM right after the tenth
#                     block's Begin Programming Only, which End Programming must end before the
#                     reset (its words 72-79 then on the chip)
#   line-test-x-killed, line-test-term
#                     "Test des lignes…" open, MCLR released and D7 blinking, then the X server
#                     killed or SIGTERM: the registers written back as they were at the claim
#                     (data 0x00, control 0x0C) before the release, instead of the reset
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/window-driver.sh"

case=$1 binary=$2 preload=$3 fixtures=$4
driver_workspace
export VARNOK_EMULATED_PORTS=0x378 VARNOK_EMULATED_FAULT=""
# words_256.hex in the default run: the search for the return line writes 8 times and the read of
# the device ID 163, the erase 297, the restart 3, then each word 68 (its Begin Erase/Programming
# ends with the 56th); their read back: the restart, at each of 256 addresses a program word and
# an EEPROM byte (44 writes each) and the increment (12), the restart, Load Configuration and the
# four ID words with their increments; the configuration word's Begin ends with its 143rd write.
before_erase=$((8 + 163))
read_back=$((3 + 256 * (44 + 44 + 12) + 3 + 44 + 4 * (44 + 12)))
word_begun() { echo $((before_erase + 297 + 3 + 68 * $1 + 56)); }
configuration_begun=$((before_erase + 297 + 3 + 68 * 256 + read_back + 143))
line="Varnoklvp : signal SIGTERM reçu, "
case $case in
    x-killed | x-killed-a | window-killed)
        line="Varnoklvp : connexion à l'affichage perdue, programmation arrêtée, puce partiellement programmée et maintenue en reset, port libéré."
        [[ $case != x-killed-a ]] || export VARNOK_EMULATED_PART=877A
        ;;
    x-killed-at-prompt)
        line="Varnoklvp : connexion à l'affichage perdue, programmation non commencée, puce inchangée et maintenue en reset, port libéré."
        ;;
    term-at-claim)
        export VARNOK_EMULATED_SIGNAL_AT=TERM@0
        line+="programmation non commencée, puce inchangée et maintenue en reset, port libéré."
        ;;
    term-mid-row)
        export VARNOK_EMULATED_SIGNAL_AT=TERM@$(word_begun 100)
        line+="programmation arrêtée, puce partiellement programmée et maintenue en reset, port libéré."
        ;;
    term-last-second)
        export VARNOK_EMULATED_SIGNAL_AT=TERM@$configuration_begun
        line+="programmation terminée, puce maintenue en reset, port libéré."
        ;;
    term-mid-block-a)
        export VARNOK_EMULATED_SIGNAL_AT=TERM@4931 VARNOK_EMULATED_PART=877A
        line+="programmation arrêtée, puce partiellement programmée et maintenue en reset, port libéré."
        ;;
    line-test-x-killed)
        line="Varnoklvp : connexion à l'affichage perdue, test des lignes arrêté, lignes remises comme à l'ouverture, port libéré."
        ;;
    line-test-term)
        line+="test des lignes arrêté, lignes remises comme à l'ouverture, port libéré."
        ;;
    *) driver_fail "cas inconnu : $case" ;;
esac

# An X server of this test's own, so that it can be killed.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xserver=$!
also_kill+=("$xserver")
within 10 test -s "$work/display" || driver_fail "pas de serveur X"
DISPLAY=:$(cat "$work/display")
export DISPLAY

now_ns() { date +%s%N; }
log_value() { sed -n "s/^$1=//p" "$work/parport0.log"; }

window_start "$binary" "$preload" 2>"$work/stderr"
if [[ $case == line-test-* ]]; then
    window_open_line_test
    within 20 visible_window '^Test des lignes' || driver_fail "pas de fenêtre « Test des lignes »"
    xdotool windowfocus --sync "$found"
    # MCLR's check box has the focus: set it, then make D7 blink, its "Clignoter" being the
    # tenth box; it toggles at once, then once a second.
    xdotool key --clearmodifiers --delay 100 space Tab Tab Tab Tab Tab Tab Tab Tab Tab space
    sleep 1.5
    if [[ $case == line-test-term ]]; then
        event=$(now_ns)
        kill -TERM "$app"
    fi
else
    window_open_hex "$fixtures/words_256.hex"
    if [[ $case == term-mid-block-a || $case == x-killed-a ]]; then
        window_choose_87xa
        window_check_fast
    fi
    [[ $case != x-killed-a ]] || window_check_slow_clock
    window_start_device_run
    if [[ $case != term-at-claim ]]; then
        dialog_wait "$caption"
    fi
    if [[ $case != term-at-claim && $case != x-killed-at-prompt ]]; then
        jumper_to prgm
        dialog_answer
    fi
fi
if [[ $case == *x-killed* || $case == window-killed ]]; then
    case $case in
        x-killed-at-prompt) ;;
        x-killed-a) sleep 0.5 ;;
        *) sleep 1.5 ;;
    esac
    if [[ $case == window-killed ]]; then
        xdotool windowkill "$main"
        event=$(now_ns) # once the client is killed, not when xdotool starts
    else
        event=$(now_ns)
        kill "$xserver"
    fi
fi
status=0
wait "$app" || status=$?
ended=$(now_ns)
app=""
[[ $case == *x-killed* || $case == window-killed || $case == line-test-* ]] ||
    event=$(log_value signal_sent_ns)
elapsed_ms=$(((ended - event) / 1000000))

echo "--- $case : stderr"
cat "$work/stderr"
echo "--- $case : parport0.log"
cat "$work/parport0.log"
echo "--- $case : the end of parport0.trace (milliseconds, then each claim, release and access)"
tail -n 6 "$work/parport0.trace"
echo "--- $case : from the event to the process's end: $elapsed_ms ms"

((status == 1)) || driver_fail "code de sortie $status (1 attendu)"
grep -qxF "$line" "$work/stderr" || driver_fail "ligne « $line » absente de stderr"
for expected in releases=1 claimed=0 violations=0 chip_in_programming_mode=0; do
    grep -qx "$expected" "$work/parport0.log" || driver_fail "« $expected » attendu"
done
mapfile -t last < <(grep ' W ' "$work/parport0.trace" | tail -n 2)
if [[ $case == line-test-* ]]; then
    # The registers as they were at the claim: data, then control.
    [[ ${last[0]} =~ \ W\ 0378\ 00$ && ${last[1]} =~ \ W\ 037A\ 0C$ ]] ||
        driver_fail "les lignes ne sont pas remises : ${last[*]}"
    [[ $(tail -n 1 "$work/parport0.trace") == *release ]] || driver_fail "port non libéré en dernier"
else
    [[ ${last[0]} =~ \ W\ 037A\ 0[13579BDF]$ && ${last[1]} =~ \ W\ 0378\ 00$ ]] ||
        driver_fail "les dernières écritures ne tiennent pas le reset : ${last[*]}"
fi
# Nothing after the stop but the reset: the control register, then the data register.
stopped_after=""
[[ -z ${VARNOK_EMULATED_SIGNAL_AT:-} ]] || stopped_after=${VARNOK_EMULATED_SIGNAL_AT#*@}
# At the prompt, only the search for the return line has written.
[[ $case != x-killed-at-prompt ]] || stopped_after=8
# In a block's Begin Programming Only, End Programming (12 writes) comes before the reset.
[[ $case != term-mid-block-a ]] || stopped_after=$((stopped_after + 12))
if [[ -n $stopped_after ]]; then
    [[ $(log_value writes) == $((stopped_after + 2)) ]] ||
        driver_fail "écritures après l'arrêt : $(log_value writes)"
fi
# Only a hang fails here: on a loaded machine the scheduler alone can pass 200 ms. The goal for
# a lost display, the longest self-timed cycle (8 ms) and 200 ms, is measured on a quiet machine
# by scripts/run-end-times.sh.
((elapsed_ms <= 1000)) || driver_fail "processus terminé $elapsed_ms ms après l'événement"
