#!/usr/bin/env bash
# The VarnokLVP window's items that read the chip, through the emulated parallel port, on the X
# server of $DISPLAY; the family kept is PIC16F87x, the chip a PIC16F877. Exits non-zero with the
# reason on the first fault.
# Usage: window-chip-reads.sh CASE VARNOKLVP PRELOAD_LIBRARY
#   read-save     a chip holding a program, ID words and EEPROM bytes: "Lire la puce" shows it
#                 and names it in the caption, "Enregistrer la puce sous…" replaces a file
#                 there (the dialog asking first) by one whose cells are the chip's; nothing is
#                 written to the chip; that file loaded, "Vérifier la puce" finds the chip
#                 identical
#   blank-erased  "Vérifier vierge" on an erased chip: "Puce vierge"
#   keep-eeprom   "Conserver l'EEPROM de la puce" checked, a run of the chip's program without its
#                 EEPROM bytes: the chip keeps them, verified, and the item is kept
#   no-line-read  a board without the return line: "Lire la puce" refused with the README's
#                 section named, nothing but the search for the line on the port
# With SCREENSHOTS=FOLDER, the window is captured there once the chip is read.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/window-driver.sh"

case=$1 binary=$2 preload=$3
here=$(dirname "$0")
driver_workspace
export VARNOK_EMULATED_PORTS=0x378 VARNOK_EMULATED_FAULT="" VARNOK_EMULATED_PART=877
node=parport0
prompt="Placer le cavalier en mode PRGM et appuyez sur OK ! (PIC16F87x)"
removed="Enlever le cavalier PRGM et le placer en mode NORMAL."

# The cells of varnok-prog's read tests, by the same reader: "chip_cells FILE…" prints those each
# file gives that are not erased, the configuration word always; "chip_cells --held" writes the
# image those tests put on the chip, "--held-program" the same without its EEPROM bytes.
chip_cells() {
    # Debian's own Python, where python3-intelhex puts the module the reader imports.
    /usr/bin/python3 - "$@" <<'PY'
import importlib.util, os, sys
spec = importlib.util.spec_from_file_location(
    "reads", os.path.join(os.environ["here"], "prog-chip-reads.py"))
reads = importlib.util.module_from_spec(spec)
spec.loader.exec_module(reads)
if sys.argv[1] == "--held":
    sys.stdout.write(reads.held_image(**reads.HELD))
elif sys.argv[1] == "--held-program":
    sys.stdout.write(reads.held_image(**dict(reads.HELD, eeprom={})))
else:
    for path in sys.argv[1:]:
        print(sorted(reads.programmed(path).items()))
PY
}
export here

expect_log() {
    grep -qx "$1" "$work/$node.log" || driver_fail "$node : « $1 » attendu ; journal :
$(cat "$work/$node.log" 2>/dev/null)"
}

# The session's jumper prompt, then its final message ($1, a pattern) answered with the jumper
# back in NORMAL.
session_answered() {
    dialog_wait "$caption"
    [[ "$dialog_text" == "$prompt" ]] || driver_fail "invite du cavalier attendue, lu : $dialog_text"
    jumper_to prgm
    dialog_answer Return
    dialog_wait "($caption|Confirmation)"
    # shellcheck disable=SC2053  # a pattern
    [[ "$dialog_text" == $1" $removed" ]] || driver_fail "« $1 » attendu, lu : $dialog_text"
    jumper_to normal
    dialog_answer Return
}

case $case in
    read-save)
        chip_cells --held >"$work/held.hex"
        export VARNOK_EMULATED_CHIP="$work/held.hex"
        window_start "$binary" "$preload"
        window_read_chip
        session_answered "Puce lue : PIC16F877 rév. 8, 8192 mots, 256 octets d'EEPROM, 4 mots ID et la configuration."
        within 10 main_window_named_like "^Puce lue : PIC16F877 rév\\. 8, [0-9]{2}:[0-9]{2}\$" ||
            driver_fail "titre de la puce lue attendu, lu : $(xdotool getwindowname "$main")"
        grid_first_line
        [[ "${grid_text:0:45}" == "0000: 2805 0000 3FFF 3FFF 3FFF 1683 3FFF 3FFF" ]] ||
            driver_fail "grille de la puce attendue, lu : $grid_text"
        [[ -z "${SCREENSHOTS:-}" ]] || import -window "$main" "$SCREENSHOTS/window-chip-read.png"
        # An existing file: the dialog's own question, answered "Oui", replaces it.
        echo garder >"$work/copie.hex"
        window_save_chip "$work/copie.hex"
        # The file saved, loaded, is what the chip holds.
        window_open_hex "$work/copie.hex"
        programmation_item 3
        session_answered "Puce identique au fichier : * mots, 256 octets d'EEPROM, 4 mots ID et la configuration relus."
        window_quit
        [[ "$(chip_cells "$work/copie.hex")" == "$(chip_cells "$work/held.hex")" ]] ||
            driver_fail "fichier enregistré : $(chip_cells "$work/copie.hex")"
        [[ "$(chip_cells "$work/$node.hex")" == "$(chip_cells "$work/held.hex")" ]] ||
            driver_fail "puce changée par la lecture : $(chip_cells "$work/$node.hex")"
        expect_log violations=0
        # The read's, then the verification's.
        expect_log claims=2
        expect_log claimed=0
        ;;
    blank-erased)
        window_start "$binary" "$preload"
        # "Enregistrer la puce sous…", disabled before a read, is passed over.
        programmation_item 3
        session_answered "Puce vierge."
        window_quit
        expect_log violations=0
        ;;
    no-line-read)
        export VARNOK_EMULATED_LINE=none
        window_start "$binary" "$preload"
        window_read_chip
        dialog_wait "$caption"
        [[ "$dialog_text" == "Lire la puce demande la ligne de retour "*"le README la montre, section « The return line »." ]] ||
            driver_fail "refus sans ligne de retour attendu, lu : $dialog_text"
        dialog_answer Return
        window_quit
        # The chip held in reset throughout, PGD alone moved: the search for the line.
        others=$(awk '$2 == "W" && !($3 == "037A" && $4 == "0D") && !($3 == "0378" && ($4 == "00" || $4 == "02"))' "$work/$node.trace")
        [[ -z "$others" ]] || driver_fail "écritures hors de la recherche de la ligne : $others"
        expect_log claims=1
        expect_log claimed=0
        ;;
    keep-eeprom)
        chip_cells --held >"$work/held.hex"
        chip_cells --held-program >"$work/program.hex"
        export VARNOK_EMULATED_CHIP="$work/held.hex"
        window_start "$binary" "$preload"
        window_toggle_keep_eeprom
        # Only the words that are not blank: the program's ends are 4K apart.
        window_check_fast
        window_open_hex "$work/program.hex"
        window_start_device_run
        session_answered "Programmation terminée et vérifiée : * mots, 256 octets d'EEPROM, 4 mots ID et la configuration relus identiques."
        window_quit
        # The file's words, the chip's EEPROM bytes.
        [[ "$(chip_cells "$work/$node.hex")" == "$(chip_cells "$work/held.hex")" ]] ||
            driver_fail "puce après la programmation : $(chip_cells "$work/$node.hex")"
        expect_log violations=0
        grep -qx keepEeprom=true "$XDG_CONFIG_HOME/VarnokLVP/VarnokLVP.conf" ||
            driver_fail "« Conserver l'EEPROM de la puce » non gardé"
        ;;
    *) driver_fail "cas inconnu : $case" ;;
esac
echo "$case : en ordre"
