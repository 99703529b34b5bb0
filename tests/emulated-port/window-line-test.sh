#!/usr/bin/env bash
# The real VarnokLVP window's "Test des lignes" through the emulated parallel port, on the X
# server of $DISPLAY (run it under xvfb-run -a), driven from the keyboard. Exits non-zero with the
# reason on the first fault. Usage: window-line-test.sh CASE VARNOKLVP PRELOAD_LIBRARY
#   lines    each line set in turn, then one blinking, then Escape: the port's trace must hold
#            exactly one write per change, each read back, the blinking line's writes alternating
#            once a second, and the lines given back before the port is released
#   busy     the port held by another program: the run's refusal, no window, nothing written
#   busy-term  the same, then SIGTERM while the refusal is shown: the box closed, status 1, the
#            line saying the port was never opened
#   vanish   the port disappears while a line blinks: the system's reason once the window has
#            gone, the port released, no write tried after the failure
#   vanish-hup  the same, then SIGHUP while the reason is shown: the box closed, status 1, the
#            line saying the lines could not be given back
#   card     the kernel lists only a PCIe card's parport0 at 0xD010, chosen in the menu: MCLR
#            set on that card's control register, given back before the release
#   return-line       MCLR set, then PGD toggled four times on a board whose return line is on
#                     pin 10: the window names it, and the status register read after each
#                     change of PGD has bit 6 at PGD's level
#   return-line-busy  the same with the line on pin 11 (BUSY), which the port inverts
#   no-return-line    the same on a board without the line: the window says none follows PGD
#   small    on an 800 x 600 screen: the whole window inside it, its texts wrapped
#   scaled   the same at scale 2 (QT_SCALE_FACTOR) on a 1600 x 1200 screen
# With LINE_TEST_SCREENSHOT=FILE.png, the lines case also takes the window's picture once the
# lines are set.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/window-driver.sh"

case=$1 binary=$2 preload=$3
driver_workspace
export VARNOK_EMULATED_PORTS=0x378 VARNOK_EMULATED_FAULT="" VARNOK_EMULATED_VANISH_AFTER=1000
case $case in
    busy*) VARNOK_EMULATED_FAULT=busy ;;
    vanish*) VARNOK_EMULATED_FAULT=vanish VARNOK_EMULATED_VANISH_AFTER=2 ;;
    card)
        export VARNOK_EMULATED_PORTS=0xD010
        card_items=1
        ;;
    scaled) export QT_SCALE_FACTOR=2 ;;
    return-line-busy) export VARNOK_EMULATED_LINE=busy ;;
    no-return-line) export VARNOK_EMULATED_LINE=none ;;
esac
line_title='^Test des lignes — LPT1 \(0x0378\)$'
[[ $case != card ]] || line_title='^Test des lignes — parport0 \(0xD010\)$'

expect_log() {
    grep -qx "$1" "$work/parport0.log" || driver_fail "« $1 » attendu ; journal :
$(cat "$work/parport0.log" 2>/dev/null)"
}

# The keys, one after the other, to the line test's window.
line_keys() {
    xdotool windowfocus --sync "$lines"
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.1
    done
}

# The port's trace without the times, nor the status register's reads (at base + 1, judged on
# their own): "claim", "W 0378 08", "R 037A 0D", "release".
trace_steps() {
    cut -d' ' -f2- "$work/parport0.trace" | grep -Ev '^R [0-9A-F]{3}[159D] '
}

# The line that names the return line, selected by a triple click: it lies a few lines above the
# window's foot, where fonts decide, so each height is tried in turn ($verdict).
verdict_selected() {
    # shellcheck disable=SC2034  # all that getwindowgeometry sets, kept local
    local X Y WIDTH HEIGHT SCREEN WINDOW rise
    eval "$(xdotool getwindowgeometry --shell "$lines")"
    for ((rise = 40; rise <= 140; rise += 8)); do
        xdotool mousemove $((X + 30)) $((Y + HEIGHT - rise)) click --repeat 3 --delay 50 1
        verdict=$(xclip -o -selection primary 2>/dev/null) || continue
        [[ $verdict =~ ^(Ligne|Aucune|Plusieurs) ]] && return 0
    done
    return 1
}

verdict_is() {
    verdict_selected && [[ $verdict == "$1" ]]
}

line_window_gone() {
    ! visible_window "$line_title"
}

# Sends $1 while the box is up: the box must close, the program end with status 1 and say $2 as
# its last line.
signal_at_box() {
    kill "-$1" "$app"
    if ! within 5 app_exited; then
        # Caught and left unseen, the signal would keep the cleanup's own waiting.
        kill -KILL "$app"
        driver_fail "VarnokLVP toujours là après SIG$1, sa boîte ouverte"
    fi
    local status=0
    wait "$app" || status=$?
    app=""
    ((status == 1)) || driver_fail "code $status après SIG$1, 1 attendu"
    [[ "$(tail -n 1 "$work/stderr")" == "$2" ]] ||
        driver_fail "« $2 » attendu sur la sortie d'erreur, lu :
$(cat "$work/stderr")"
}

window_start "$binary" "$preload" 2>"$work/stderr"
[[ $case != card ]] || window_choose_card
window_open_line_test

case $case in
    lines)
        within 20 visible_window "$line_title" || driver_fail "pas de fenêtre « Test des lignes »"
        lines=$found
        # The focus starts on MCLR's check box; Tab passes over each line's "Clignoter".
        line_keys space Tab Tab space Tab Tab space Tab Tab space Tab Tab space
        if [[ -n "${LINE_TEST_SCREENSHOT:-}" ]]; then
            sleep 0.5
            import -window "$lines" "$LINE_TEST_SCREENSHOT"
        fi
        # D7 blinks: at once, then once a second.
        line_keys Tab space
        sleep 3.3
        line_keys Escape
        within 10 line_window_gone || driver_fail "Échap ne ferme pas la fenêtre"
        window_quit
        expected="claim
R 0378 00
R 037A 0C
R 037A 0C
W 037A 0D
R 037A 0D
W 0378 08
R 0378 08
W 0378 0A
R 0378 0A
W 0378 4A
R 0378 4A
W 0378 CA
R 0378 CA"
        steps=$(trace_steps)
        [[ "$(head -n 14 <<<"$steps")" == "$expected" ]] ||
            driver_fail "écritures des lignes inattendues :
$steps"
        # The blinking: D7 cleared, set, cleared, ... each write read back; then the lines as
        # they were at the claim, and the release.
        blinks=$(tail -n +15 <<<"$steps" | head -n -3)
        [[ "$(tail -n 3 <<<"$steps")" == $'W 0378 00\nW 037A 0C\nrelease' ]] ||
            driver_fail "lignes non rendues à la fermeture :
$steps"
        count=$(($(wc -l <<<"$blinks") / 2))
        ((count >= 3)) || driver_fail "$count changements en clignotant, 3 au moins attendus"
        for ((i = 0; i < count; i++)); do
            value=$([[ $((i % 2)) == 0 ]] && echo 4A || echo CA)
            [[ "$(sed -n "$((2 * i + 1)),$((2 * i + 2))p" <<<"$blinks")" == $'W 0378 '"$value"$'\nR 0378 '"$value" ]] ||
                driver_fail "clignotement inattendu :
$blinks"
        done
        # Once a second, give or take the delay of each write on a loaded machine. The blinking
        # writes are the data writes after the first four, but for the last (restore).
        intervals=$(awk '$2 == "W" && $3 == "0378" { t[n++] = $1 }
            END { for (i = 5; i < n - 1; i++) printf "%d\n", t[i] - t[i - 1] }' "$work/parport0.trace")
        for interval in $intervals; do
            ((interval >= 900 && interval <= 1600)) ||
                driver_fail "intervalle de clignotement de $interval ms : $intervals"
        done
        expect_log claims=1
        expect_log releases=1
        expect_log claimed=0
        dialog_text="$(head -n 14 <<<"$steps" | grep -c '^W') écritures, $count en clignotant"
        ;;
    return-line | return-line-busy | no-return-line)
        within 20 visible_window "$line_title" || driver_fail "pas de fenêtre « Test des lignes »"
        lines=$found
        # MCLR holds the chip in reset; PGD is two rows below.
        line_keys space Tab Tab Tab Tab space space space space
        case $case in
            return-line) expected="Ligne de retour : broche 10 (ACK) suit PGD" ;;
            return-line-busy) expected="Ligne de retour : broche 11 (BUSY) suit PGD" ;;
            no-return-line) expected="Aucune ligne de retour : aucune entrée ne suit PGD" ;;
        esac
        within 10 verdict_is "$expected" || driver_fail "« $expected » attendu, lu : ${verdict:-}"
        line_keys Escape
        within 10 line_window_gone || driver_fail "Échap ne ferme pas la fenêtre"
        window_quit
        # Each change of PGD: the write, the data register and the status register read back.
        after_pgd=$(cut -d' ' -f2- "$work/parport0.trace" |
            awk '$1 == "W" && $2 == "0378" { n = 3 } n > 0 { print; n-- }')
        [[ $(grep -c '^W 0378' <<<"$after_pgd") == 4 ]] ||
            driver_fail "4 changements de PGD attendus :
$after_pgd"
        while read -r write _ data && read -r _ _ readback && read -r _ status_register status; do
            [[ $write == W && $readback == "$data" && $status_register == 0379 ]] ||
                driver_fail "changement de PGD sans relecture de l'état :
$after_pgd"
            # The pin that carries the line follows PGD; without one, pin 10 floats high.
            pgd=$(((0x$data >> 1) & 1)) want=$pgd
            case $case in
                return-line) pin=$(((0x$status >> 6) & 1)) ;;
                return-line-busy) pin=$((((0x$status >> 7) & 1) ^ 1)) ;;
                no-return-line) pin=$(((0x$status >> 6) & 1)) want=1 ;;
            esac
            ((pin == want)) || driver_fail "état 0x$status pour PGD à $pgd :
$after_pgd"
        done <<<"$after_pgd"
        dialog_text=$verdict
        ;;
    small | scaled)
        within 20 visible_window "$line_title" || driver_fail "pas de fenêtre « Test des lignes »"
        read -r screen_width screen_height < <(xdotool getdisplaygeometry)
        # shellcheck disable=SC2034  # all that getwindowgeometry sets, kept local
        eval "$(xdotool getwindowgeometry --shell "$found")"
        ((X >= 0 && Y >= 0 && X + WIDTH <= screen_width && Y + HEIGHT <= screen_height)) ||
            driver_fail "fenêtre hors de l'écran : ${WIDTH}x${HEIGHT} en $X,$Y"
        [[ -z "${LINE_TEST_SCREENSHOT:-}" ]] || import -window root "$LINE_TEST_SCREENSHOT"
        lines=$found
        line_keys Escape
        within 10 line_window_gone || driver_fail "Échap ne ferme pas la fenêtre"
        window_quit
        dialog_text="${WIDTH}x${HEIGHT} en $X,$Y"
        ;;
    card)
        within 20 visible_window "$line_title" || driver_fail "pas de fenêtre « Test des lignes »"
        lines=$found
        line_keys space Escape
        within 10 line_window_gone || driver_fail "Échap ne ferme pas la fenêtre"
        window_quit
        steps=$(trace_steps)
        [[ "$steps" == $'claim\nR D010 00\nR D012 0C\nR D012 0C\nW D012 0D\nR D012 0D\nW D012 0C\nrelease' ]] ||
            driver_fail "accès au port de la carte inattendus :
$steps"
        dialog_text="MCLR sur D012, rendu"
        ;;
    busy*)
        dialog_wait "$caption"
        [[ "$dialog_text" == "Port LPT1 (0x0378) occupé : un autre pilote ou programme le tient"* ]] ||
            driver_fail "refus du port attendu, lu : $dialog_text"
        line_window_gone || driver_fail "fenêtre « Test des lignes » ouverte sur un port refusé"
        if [[ $case == busy-term ]]; then
            signal_at_box TERM "Varnoklvp : signal SIGTERM reçu, test des lignes arrêté, port non ouvert."
        else
            dialog_answer
            window_quit
        fi
        [[ ! -e "$work/parport0.log" ]] || expect_log writes=0
        ;;
    vanish*)
        within 20 visible_window "$line_title" || driver_fail "pas de fenêtre « Test des lignes »"
        lines=$found
        # PGC blinks; the port goes at its second change, when it is read back.
        line_keys Tab Tab Tab space
        dialog_wait "$caption"
        [[ "$dialog_text" == "Lecture impossible sur le port LPT1 (0x0378) : périphérique absent." ]] ||
            driver_fail "échec de lecture attendu, lu : $dialog_text"
        line_window_gone || driver_fail "fenêtre « Test des lignes » encore ouverte"
        # Read while the error is still shown: the port was given back before the report.
        expect_log releases=1
        expect_log claimed=0
        expect_log writes=2
        expect_log refused_writes=0
        if [[ $case == vanish-hup ]]; then
            signal_at_box HUP "Varnoklvp : signal SIGHUP reçu, test des lignes arrêté, lignes pas remises (port inaccessible), port libéré."
            expect_log releases=1
        else
            dialog_answer
            window_quit
        fi
        ;;
esac
echo "$case : $dialog_text"
