#!/usr/bin/env bash
# One device run of the real VarnokLVP window through the emulated parallel port, on the X server
# of $DISPLAY (run it under xvfb-run -a). Exits non-zero with the reason on the first fault.
# After the jumper prompt, the end of the run or an error may come: the test waits for either and
# judges the text. Settings go to a configuration folder of the case's own.
# Usage: window-device-run.sh CASE VARNOKLVP PRELOAD_LIBRARY FIXTURES_DIR [CLOSE_TOOL]
#   lpt1, lpt2                      the fixture is burnt; the chip must hold the expected image
#   id-eeprom                       the same with ID words, EEPROM data and a protecting
#                                   configuration word
#   id-eeprom-a                     the same on a PIC16F877A, with "PIC16F87xA" chosen
#   fast-a                          the same with "Programmation rapide" checked too
#   fast                            the same on LPT1 with "Programmation rapide" checked, for an
#                                   image with a blank word and no configuration word: its notice
#                                   first, answered "Programmer"
#   no-config                       a protecting file, then one without configuration word: the
#                                   notice, whose default "Annuler" leaves the port unopened; run
#                                   again and "Programmer": the chip gets 0x3FFF
#   remembered                      "PIC16F87xA" chosen, the window closed and started again: the
#                                   run is the A run, on a PIC16F877A
#   prompt-annuler, prompt-escape,  the jumper prompt answered "Annuler", Escape or the close box
#   prompt-close                    (sent by CLOSE_TOOL): the run ends, the port released, nothing
#                                   written after the claim
#   notice-a                        "PIC16F87xA" chosen, a configuration word that protects all of
#                                   an A part: the notice, cancelled by its default button; no
#                                   jumper prompt, the port never opened
#   no-node, denied, busy, held     a refused port: the French reason, no jumper prompt, no write
#   orphan                          a node with no port behind it, which the kernel does not list
#   orphan-no-list                  the same where the kernel's list cannot be read: both causes
#   vanish                          the port disappears mid-run: the system's reason, port released
#   vanish-read                     the port is gone at the run's first access, a read of the
#                                   control register as the search for the return line begins,
#                                   before the jumper prompt: the system's reason, port released
#   argument                        the file given on the command line: its caption and grid
#                                   with no dialog typed, then burnt as lpt1
#   stale-oui, stale-non            the file opened is rewritten before the run: the question,
#                                   answered "Oui" (the default) the new file is burnt, "Non" the
#                                   image shown
#   card                            the kernel lists one port, a PCIe card's parport0 at 0xD010:
#                                   chosen in the menu with the keyboard, burnt; the window started
#                                   again is on it, and the next run burns it without a choice
#   card-alone                      the same machine at the first start: burnt with no port chosen
#   renamed, renamed-busy           the card chosen in the menu as parport1 at 0xD010 beside the
#                                   motherboard's port; the window started again where the kernel
#                                   lists the card alone, as parport0: one item for it in the menu
#                                   ("PIC16F87xA", chosen, is where one card item leaves it), the
#                                   A run burnt through /dev/parport0, or refused (the port set
#                                   busy) under its new name
#   slow-clock                      "Horloge lente" checked: the chip exact, no two register
#                                   writes closer than 100 µs
#   small                           burnt on an 800 x 600 screen: the jumper prompt and the final
#                                   message beside the jumper picture (400 x 300 at the top left),
#                                   not over it
#   scaled                          the same at scale 2 (QT_SCALE_FACTOR) on a 1600 x 1200 screen
#   stale-annuler, stale-escape,    the same question answered "Annuler", Escape or the close box
#   stale-close                     (sent by CLOSE_TOOL): no run, the port never opened
#   first-start                     no family kept, a board without the return line: the run,
#                                   once it has looked for the line, asks which is on the board,
#                                   answered "PIC16F87xA" from the keyboard, and burns a
#                                   PIC16F877A as an A run; the window started again runs it
#                                   without asking
#   first-start-annuler             the same question answered by Return, its default "Annuler":
#                                   nothing written but the search for the line, the port released,
#                                   nothing kept, nothing on stderr
#   first-start-id                  no family kept, a board with the line: no question, one jumper
#                                   prompt that names no family, the PIC16F877A's device ID
#                                   chooses it, the run burns the chip and the family is kept
#   no-line                         a board without the return line: burnt, today's final message
#   stuck-bit                       a bit of word 0x0001 stuck at 1: the verification's failure,
#                                   the configuration word not written, the difference in the
#                                   listing window and its word marked in the grid
#   retry                           the jumper left on NORMAL at the prompt: the chip does not
#                                   answer, "Réessayer" once the jumper is on PRGM burns it
#   other-part                      a PIC16F877A on the board, "PIC16F87x" kept: the question
#                                   naming both, "Passer à PIC16F87xA", then the A run burns it
# With SCREENSHOTS=FOLDER, the main window is captured there once its file is shown.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/window-driver.sh"

case=$1 binary=$2 preload=$3 fixtures=$4 close_tool=${5:-}
driver_workspace
export VARNOK_EMULATED_PORTS=0x378 VARNOK_EMULATED_FAULT="" VARNOK_EMULATED_VANISH_AFTER=1000
node=parport0
image=lvp_off # what the chip must hold
source=""     # the file opened, when not that image's fixture
case $case in
    lpt2)
        export VARNOK_EMULATED_PORTS=0x378,0x278
        node=parport1
        ;;
    lpt1) ;;
    id-eeprom) image=id_eeprom ;;
    id-eeprom-a | fast-a)
        image=id_eeprom
        export VARNOK_EMULATED_PART=877A
        ;;
    fast) image=two_rows ;;
    vanish-read)
        export VARNOK_EMULATED_FAULT=vanish VARNOK_EMULATED_VANISH_AFTER=0
        ;;
    notice-a) image=upper_half_protected ;;
    no-config) image=no_config ;;
    remembered)
        image=id_eeprom
        export VARNOK_EMULATED_PART=877A
        ;;
    prompt-*) ;;
    card | card-alone)
        export VARNOK_EMULATED_PORTS=0xD010
        card_items=1
        ;;
    renamed | renamed-busy)
        export VARNOK_EMULATED_PORTS=0x378,0xD010 VARNOK_EMULATED_PART=877A
        card_items=1
        image=id_eeprom
        ;;
    slow-clock | small) ;;
    scaled) export QT_SCALE_FACTOR=2 ;;
    argument | stale-non | stale-annuler | stale-escape | stale-close)
        source="$work/mon programme.hex"
        ;;
    stale-oui)
        source="$work/mon programme.hex"
        image=id_eeprom
        ;;
    first-start | first-start-annuler)
        driver_keep_family ""
        # Only the package's marking tells the family where the board cannot read the chip.
        export VARNOK_EMULATED_PART=877A VARNOK_EMULATED_LINE=none
        ;;
    first-start-id)
        driver_keep_family ""
        export VARNOK_EMULATED_PART=877A
        ;;
    no-line) export VARNOK_EMULATED_LINE=none ;;
    stuck-bit) export VARNOK_EMULATED_STUCK_BIT=0x0001:0=1 ;;
    retry) ;;
    other-part) export VARNOK_EMULATED_PART=877A ;;
    *) VARNOK_EMULATED_FAULT=$case ;;
esac

expect_log() {
    grep -qx "$1" "$work/$node.log" || driver_fail "$node : « $1 » attendu ; journal :
$(cat "$work/$node.log" 2>/dev/null)"
}

# Cancels the box up ($dialog) as a user may: "annuler" (its button), "escape", or "close" (its
# close box, sent by $close_tool as a window manager does).
dialog_cancel() {
    case $1 in
        annuler) dialog_answer alt+a ;;
        escape) dialog_answer Escape ;;
        close)
            "$close_tool" "$dialog"
            within 10 dialog_closed || driver_fail "la boîte ne se ferme pas"
            ;;
    esac
}

# On a small screen, the box up ($dialog) must leave the jumper picture (400 x 300 at the top
# left, in Qt's pixels) in sight.
picture_in_sight() {
    [[ $case == small || $case == scaled ]] || return 0
    # shellcheck disable=SC2034  # all that getwindowgeometry sets, kept local
    local X Y WIDTH HEIGHT SCREEN WINDOW scale=${QT_SCALE_FACTOR:-1} screen_width screen_height
    read -r screen_width screen_height < <(xdotool getdisplaygeometry)
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    ((X >= 400 * scale || Y >= 300 * scale)) ||
        driver_fail "la boîte (${WIDTH}x${HEIGHT} en $X,$Y) couvre l'image"
    ((X + WIDTH <= screen_width && Y + HEIGHT <= screen_height)) ||
        driver_fail "la boîte sort de l'écran"
}

# The jumper prompt just read ($dialog_text), answered with the jumper in PRGM.
prompt_answered() {
    [[ "$dialog_text" == "$prompt" ]] || driver_fail "invite du cavalier attendue, lu : $dialog_text"
    picture_in_sight
    jumper_to prgm
    dialog_answer
}

# The final message, answered with the jumper back in NORMAL.
final_answered() {
    dialog_wait "($caption|Confirmation)"
    picture_in_sight
    if [[ ${VARNOK_EMULATED_LINE:-} == none ]]; then
        [[ "$dialog_text" == "Programmation terminée ... Enlever le cavalier PRGM et le placer en mode NORMAL." ]] ||
            driver_fail "fin de programmation attendue, lu : $dialog_text"
    else
        # The emulated board brings PGD back on pin 10: the run reads the chip back.
        [[ "$dialog_text" =~ ^"Programmation terminée et vérifiée : "[0-9]+" mots, "[0-9]+" octets d'EEPROM, 4 mots ID et la configuration relus identiques. Enlever le cavalier PRGM et le placer en mode NORMAL."$ ]] ||
            driver_fail "fin de programmation vérifiée attendue, lu : $dialog_text"
    fi
    jumper_to normal
    dialog_answer
}

burn_answered() {
    prompt_answered
    final_answered
}

# How many pixels of the main window have the colour of a marked word (D0 00 00).
marked_pixels() {
    xdotool windowraise "$main"
    import -window "$main" "$work/main.ppm"
    python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
fields = data.split(maxsplit=4)
pixels = fields[4]
print(sum(1 for i in range(0, len(pixels) - 2, 3) if pixels[i:i + 3] == b"\xd0\x00\x00"))
' "$work/main.ppm"
}

# The first line of the listing window's text, selected by a triple click.
listing_line_selected() {
    # shellcheck disable=SC2034  # all that getwindowgeometry sets, kept local
    local X Y WIDTH HEIGHT SCREEN WINDOW scale=${QT_SCALE_FACTOR:-1}
    eval "$(xdotool getwindowgeometry --shell "$listing")"
    xdotool mousemove $((X + 30 * scale)) $((Y + 35 * scale)) click --repeat 3 --delay 50 1
    listing_text=$(xclip -o -selection primary 2>/dev/null) && [[ "$listing_text" == 0x* ]]
}

family_question="Quel PIC est sur la carte ? Lisez son boîtier : un A juste après le numéro (« PIC16F877A-I/P ») désigne un PIC16F87xA ; sans A (« PIC16F877-20/P »), un PIC16F87x. Les deux se programment différemment. Le choix est gardé ; il se change dans « Configuration »."
no_config_notice="Le fichier ne contient pas de mot de configuration : la puce recevra 0x3FFF (oscillateur RC, chien de garde actif). Programmer quand même ?"
prompt_words="Placer le cavalier en mode PRGM et appuyez sur OK !"
prompt="$prompt_words (PIC16F87x)"
# With no family kept, the prompt of a board with the line names none.
[[ $case != first-start-id ]] || prompt=$prompt_words

if [[ -n "$source" ]]; then
    cp "$fixtures/lvp_off.hex" "$source"
else
    source="$fixtures/$image.hex"
fi
if [[ $case == argument ]]; then
    window_start "$binary" "$preload" "$source"
    within 20 main_window_named "$source" || driver_fail "$source n'est pas chargé au démarrage"
    ! visible_window . || driver_fail "une boîte est ouverte : $(xdotool getwindowname "$found")"
    grid_first_line
    [[ "${grid_text:0:45}" == "0000: 2805 0000 0000 0000 0009 1683 0186 1283" ]] ||
        driver_fail "grille de $source attendue, lu : $grid_text"
    # The program's own icon, for the window manager to show (read whole first: grep -q would
    # close the pipe on a writing xprop).
    icons=$(xprop -id "$main" _NET_WM_ICON)
    [[ $icons == *"Icon (48 x 48)"* ]] || driver_fail "fenêtre sans icône"
else
    window_start "$binary" "$preload" 2>"$work/stderr"
    if [[ $case == card ]]; then
        # The first start: chosen in the menu, then burnt.
        window_choose_card
        window_open_hex "$source"
        window_start_device_run
        dialog_wait "$caption"
        burn_answered
        window_quit
        diff -u "$fixtures/$image.expected.hex" "$work/$node.hex" ||
            driver_fail "mémoire du composant inattendue au premier démarrage"
        expect_log claims=1
        rm "$work/$node".*
        window_start "$binary" "$preload"
    fi
    if [[ $case == renamed* ]]; then
        window_choose_card
        window_quit
        # The next boot's kernel: its own /proc, the card alone.
        rm -rf "$work"/parport*.* "$work/proc"
        export VARNOK_EMULATED_PORTS=0xD010
        [[ $case == renamed ]] || export VARNOK_EMULATED_FAULT=busy
        window_start "$binary" "$preload"
    fi
    if [[ $case == remembered ]]; then
        window_choose_87xa
        window_quit
        window_start "$binary" "$preload"
        prompt="$prompt_words (PIC16F87xA)"
    fi
    [[ $case == no-config ]] && window_open_hex "$fixtures/id_eeprom.hex"
    window_open_hex "$source"
fi
if [[ -n "${SCREENSHOTS:-}" ]]; then
    import -window "$main" "$SCREENSHOTS/window-$case.png"
fi
[[ $case == lpt2 ]] && window_choose_lpt2
if [[ $case == id-eeprom-a || $case == fast-a || $case == notice-a || $case == renamed* ]]; then
    window_choose_87xa
    prompt="$prompt_words (PIC16F87xA)"
fi
[[ $case == fast || $case == fast-a ]] && window_check_fast
[[ $case == slow-clock ]] && window_check_slow_clock
if [[ $case == stale-* ]]; then
    cp "$fixtures/id_eeprom.hex" "$source"
fi
window_start_device_run
if [[ $case == fast || $case == no-config ]]; then
    # The file has no configuration word: the notice comes first.
    dialog_wait_text "$caption" "$no_config_notice"
    if [[ $case == no-config ]]; then
        # Return answers the default button, "Annuler"; the same notice comes with the next run.
        dialog_answer
        window_start_device_run
        dialog_wait_text "$caption" "$no_config_notice"
    fi
    dialog_answer alt+p
fi
dialog_wait "$caption"
if [[ $case == stale-* ]]; then
    [[ "$dialog_text" == "Le fichier $source a été modifié depuis son ouverture. Le recharger avant de programmer ?" ]] ||
        driver_fail "question du fichier modifié attendue, lu : $dialog_text"
    [[ -z "${SCREENSHOTS:-}" ]] || import -window root "$SCREENSHOTS/window-$case-question.png"
    case $case in
        stale-oui) dialog_answer ;;
        stale-non) dialog_answer alt+n ;;
        *) dialog_cancel "${case#stale-}" ;;
    esac
    [[ $case == stale-oui || $case == stale-non ]] && dialog_wait "$caption"
fi
if [[ $case == first-start || $case == first-start-annuler ]]; then
    # Read with its no-break spaces as spaces.
    [[ "${dialog_text//$'\u00a0'/ }" == "$family_question" ]] ||
        driver_fail "question de la famille attendue, lu : $dialog_text"
    [[ -z "${SCREENSHOTS:-}" ]] || import -window root "$SCREENSHOTS/window-$case-question.png"
    if [[ $case == first-start ]]; then
        dialog_answer alt+x
        prompt="$prompt_words (PIC16F87xA)"
        dialog_wait "$caption"
    fi
fi

case $case in
    lpt1 | lpt2 | id-eeprom | id-eeprom-a | fast | fast-a | no-config | remembered | argument | \
        stale-oui | stale-non | card | card-alone | renamed | slow-clock | small | scaled | first-start | \
        no-line)
        burn_answered
        window_quit
        diff -u "$fixtures/$image.expected.hex" "$work/$node.hex" ||
            driver_fail "mémoire du composant inattendue"
        expect_log violations=0
        # The search for the return line 8, the device ID 163, erase 297, configuration 144,
        # restart 3, then 68 per word but 12 for the blank one; their read back (as in
        # prog-device-run.py's fast case).
        read_back=$((3 + 16 * (44 + 44 + 12) + 240 * (44 + 12) + 47 + 4 * (44 + 12) + 176))
        [[ $case != fast ]] || expect_log writes=$((8 + 163 + 297 + 144 + 3 + 15 * 68 + 12 + read_back))
        # The default A run's 2026, End Programming (12) after the two blocks and the ID words,
        # and the same read back.
        [[ $case != fast-a ]] || expect_log writes=$((8 + 163 + 2026 + 3 * 12 + read_back))
        # The run cancelled at the notice never claimed the port; with no family kept, the run
        # asks its question on the port it claimed.
        expect_log releases=1
        expect_log claimed=0
        expect_log claims=1
        [[ $case != lpt2 || ! -e "$work/parport0.log" ]] || driver_fail "parport0 ouvert pour LPT2"
        [[ ! -e "$work/parport1.log" || $case == lpt2 ]] || driver_fail "parport1 ouvert"
        if [[ $case == slow-clock ]]; then
            closest=$(awk '$2 == "W" {
                    t = $1 * 1000
                    if (seen && (min == "" || t - last < min)) min = t - last
                    last = t; seen = 1
                } END { printf "%d", min + 0.5 }' "$work/$node.trace")
            ((closest >= 100)) || driver_fail "deux écritures à $closest µs l'une de l'autre"
        fi
        grep -x 'write_span_ms=.*' "$work/$node.log"
        if [[ $case == first-start ]]; then
            # Started again: the family kept, the jumper prompt comes first.
            window_start "$binary" "$preload"
            window_open_hex "$source"
            window_start_device_run
            dialog_wait "$caption"
            [[ "$dialog_text" == "$prompt" ]] ||
                driver_fail "invite du cavalier attendue au démarrage suivant, lu : $dialog_text"
            dialog_answer Escape
            window_quit
        fi
        ;;
    stale-annuler | stale-escape | stale-close)
        # No other box comes: the window takes the menu again, the port never opened.
        window_quit
        [[ ! -e "$work/$node.log" ]] || driver_fail "$node ouvert après la question annulée"
        ;;
    first-start-annuler)
        dialog_answer
        window_quit
        # Claimed for the search for the return line alone, which found none, and given back.
        expect_log claims=1
        expect_log releases=1
        expect_log claimed=0
        expect_log writes=8
        ! grep -qi "^varnoklvp : " "$work/stderr" ||
            driver_fail "ligne de fin sur stderr : $(cat "$work/stderr")"
        ! grep -q family "$XDG_CONFIG_HOME/VarnokLVP/VarnokLVP.conf" 2>/dev/null ||
            driver_fail "famille gardée après Annuler"
        ;;
    first-start-id | other-part)
        if [[ $case == other-part ]]; then
            # The run starts for the PIC16F87x, finds a PIC16F877A and stops before the erase.
            prompt_answered
            dialog_wait "$caption"
            [[ "$dialog_text" == "La puce est un PIC16F877A (identifiant 0x0E28, révision 8), pas un PIC16F87x. Passer à PIC16F87xA et programmer ?" ]] ||
                driver_fail "question de la famille de la puce attendue, lu : $dialog_text"
            [[ -z "${SCREENSHOTS:-}" ]] || import -window root "$SCREENSHOTS/window-$case-question.png"
            dialog_answer alt+p
            # The same words as the first prompt's but for the family.
            prompt="$prompt_words (PIC16F87xA)"
            dialog_wait_text "$caption" "$prompt"
        fi
        burn_answered
        window_quit
        diff -u "$fixtures/$image.expected.hex" "$work/$node.hex" ||
            driver_fail "mémoire du composant inattendue"
        expect_log violations=0
        # The first run's and the A run's; with no family kept, one run.
        claims=2
        [[ $case != first-start-id ]] || claims=1
        expect_log "claims=$claims"
        expect_log claimed=0
        grep -qx family=PIC16F87xA "$XDG_CONFIG_HOME/VarnokLVP/VarnokLVP.conf" ||
            driver_fail "famille PIC16F87xA non gardée"
        ;;
    retry)
        # The jumper left on NORMAL: nothing answers the read of the device ID.
        [[ "$dialog_text" == "$prompt" ]] || driver_fail "invite du cavalier attendue, lu : $dialog_text"
        dialog_answer
        dialog_wait "$caption"
        [[ "$dialog_text" == "La puce ne répond pas (identifiant lu 0x3FFF) : cavalier sur PRGM ? alimentation ? LVP encore actif sur cette puce ?" ]] ||
            driver_fail "puce muette attendue, lu : $dialog_text"
        [[ -z "${SCREENSHOTS:-}" ]] || import -window root "$SCREENSHOTS/window-$case.png"
        jumper_to prgm
        dialog_answer alt+r
        final_answered
        window_quit
        diff -u "$fixtures/$image.expected.hex" "$work/$node.hex" ||
            driver_fail "mémoire du composant inattendue"
        expect_log claims=1
        expect_log claimed=0
        ;;
    stuck-bit)
        prompt_answered
        dialog_wait "$caption"
        [[ "$dialog_text" == "Vérification échouée : 1 mot différent, à 0x0001 : lu 0x0001, attendu 0x0000 ; mot de configuration non écrit." ]] ||
            driver_fail "échec de la vérification attendu, lu : $dialog_text"
        # Read while the error is still shown: the port was given back before the report.
        expect_log releases=1
        expect_log claimed=0
        grep -qx ":02400E00FF3F72" "$work/$node.hex" || driver_fail "mot de configuration écrit"
        dialog_answer
        within 10 visible_window "^Fichier de programmation\$" || driver_fail "pas de liste des différences"
        listing=$found
        within 10 listing_line_selected || driver_fail "liste des différences illisible"
        [[ "$listing_text" == "0x0001 : lu 0x0001, attendu 0x0000" ]] ||
            driver_fail "différence attendue dans la liste, lu : $listing_text"
        marked=$(marked_pixels)
        ((marked > 0)) || driver_fail "aucun mot marqué dans la grille"
        [[ -z "${SCREENSHOTS:-}" ]] || import -window "$main" "$SCREENSHOTS/window-$case.png"
        window_quit
        ;;
    notice-a)
        [[ "$dialog_text" == "Le mot de configuration 0x1FD2 protège toute la mémoire d'un PIC16F87xA. Programmer quand même ?" ]] ||
            driver_fail "avis de protection attendu, lu : $dialog_text"
        # Return answers the default button, "Annuler": the run ends before the port is claimed.
        dialog_answer
        window_quit
        [[ ! -e "$work/$node.log" ]] || driver_fail "$node ouvert après l'avis annulé"
        ;;
    prompt-annuler | prompt-escape | prompt-close)
        [[ "$dialog_text" == "$prompt" ]] || driver_fail "invite du cavalier attendue, lu : $dialog_text"
        jumper_to prgm
        dialog_cancel "${case#prompt-}"
        # No other box comes: the window takes the menu again.
        window_quit
        expect_log claims=1
        expect_log releases=1
        expect_log claimed=0
        # The search for the return line alone, the chip held in reset.
        expect_log writes=8
        ;;
    vanish)
        jumper_to prgm
        dialog_answer
        dialog_wait "($caption|Confirmation)"
        [[ "$dialog_text" == "Écriture impossible sur le port LPT1 (0x0378) : périphérique absent : la puce est partiellement programmée ; relancez la programmation une fois le port rétabli." ]] ||
            driver_fail "échec d'écriture attendu, lu : $dialog_text"
        # Read while the error is still shown: the port was given back before the report.
        expect_log releases=1
        expect_log claimed=0
        expect_log closes=1
        expect_log writes=1000
        expect_log refused_writes=1
        dialog_answer
        window_quit
        # The run's end on the standard error too: the port gone, the chip could not be held.
        grep -qxF "Varnoklvp : erreur : Écriture impossible sur le port LPT1 (0x0378) : périphérique absent, programmation arrêtée, puce partiellement programmée, pas maintenue en reset (port inaccessible), port libéré." "$work/stderr" ||
            driver_fail "ligne de fin attendue sur stderr : $(cat "$work/stderr")"
        ;;
    vanish-read)
        # The search for the return line reads first, before the jumper prompt.
        [[ "$dialog_text" == "Lecture impossible sur le port LPT1 (0x0378) : périphérique absent." ]] ||
            driver_fail "échec de lecture attendu, lu : $dialog_text"
        expect_log releases=1
        expect_log claimed=0
        expect_log writes=0
        dialog_answer
        window_quit
        ;;
    *)
        declare -A reasons=(
            [no-node]="Port LPT1 (0x0378) inaccessible : /dev/parport0 n'existe pas."
            [denied]="Port LPT1 (0x0378) inaccessible : accès refusé à /dev/parport0."
            [busy]="Port LPT1 (0x0378) occupé : un autre pilote ou programme le tient"
            [held]="Port LPT1 (0x0378) occupé : un autre pilote ou programme le tient"
            [orphan]="Port LPT1 (0x0378) inaccessible : le noyau ne signale aucun port parallèle."
            [orphan-no-list]="Port LPT1 (0x0378) inaccessible : /dev/parport0 ne peut pas être réservé : aucun port parallèle derrière ce nœud, ou un autre pilote le tient"
            [renamed-busy]="Port parport0 (0xD010) occupé : un autre pilote ou programme le tient")
        [[ "$dialog_text" == "${reasons[$case]}"* ]] ||
            driver_fail "refus « ${reasons[$case]} » attendu, lu : $dialog_text"
        dialog_answer
        window_quit
        [[ ! -e "$work/$node.log" ]] || expect_log writes=0
        ;;
esac
echo "$case : $dialog_text"
