# shellcheck shell=bash
# Drives the VarnokLVP window as a user does, with the keyboard and the mouse, on the X server of
# $DISPLAY, its port answered by the emulated parallel port. Sourced by the end-to-end tests and
# scripts/package-test.sh; needs xdotool and xclip. Every wait polls, with a time limit.
#   driver_workspace              a scratch folder ($work) for the emulated port, the runtime
#                                 files and the settings; on exit the program ($app) and the
#                                 processes in $also_kill are ended and the folder removed. The
#                                 settings keep the family PIC16F87x, as a user's who chose it
#   driver_keep_family [FAMILY]   the settings keep FAMILY (PIC16F87x), or none when it is empty:
#                                 the first device run then asks which family is on the board
#   window_start BINARY PRELOAD [ARG]  starts the program (its process: $app, its window: $main)
#   window_open_hex FILE          "Ouvrir Fichier", types the path, waits for it in the caption
#   window_choose_lpt2            "Configuration" > "LPT2"
#   window_choose_card            "Configuration" > the first card's port, after LPT2
#   window_choose_87xa            "Configuration" > "PIC16F87xA"
#   window_check_slow_clock       "Configuration" > "Horloge lente"
#   window_toggle_verify          "Configuration" > "Vérifier après programmation"
#                                 ($card_items: how many card ports the menu lists, 0 by default)
#   window_check_fast             "Programmation" > "Programmation rapide"
#   window_toggle_keep_eeprom     "Configuration" > "Conserver l'EEPROM de la puce"
#   window_start_device_run       "Programmation" > "Lancer programmation"
#   window_read_chip              "Programmation" > "Lire la puce"
#   window_save_chip FILE         "Programmation" > "Enregistrer la puce sous…", FILE typed
#                                 (one already there replaced, the dialog asking first)
#   programmation_item N          "Programmation" > the Nth item after "Lancer programmation"
#   window_open_line_test         "Configuration" > "Test des lignes…" (its window, if any: $found)
#   dialog_wait CAPTION           waits for a dialog box ($dialog) and reads its text ($dialog_text)
#   dialog_wait_text CAPTION TEXT the same until the text read is TEXT, even after a box that said
#                                 the same
#   dialog_answer [KEY]           presses OK, the default button (or KEY: alt+p for "Programmer",
#                                 Escape), and waits for the box to close
#   grid_first_line               reads the grid's first line ($grid_text)
#   jumper_to prgm|normal         moves the simulated board's jumper

driver_workspace() {
    work=$(mktemp -d)
    app=""
    also_kill=()
    trap driver_cleanup EXIT
    export VARNOK_EMULATION_DIR="$work" XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work" LC_ALL=C.UTF-8
    driver_keep_family
}

# shellcheck disable=SC2120  # the scripts that source this file pass the family
driver_keep_family() {
    local family=${1-PIC16F87x} settings=$XDG_CONFIG_HOME/VarnokLVP/VarnokLVP.conf
    mkdir -p "$(dirname "$settings")"
    if [[ -n $family ]]; then
        printf '[Programmation]\nfamily=%s\n' "$family" >"$settings"
    else
        rm -f "$settings"
    fi
}

# Waits for what it ends: an X server still going down when the next test starts its own can
# remove the new one's socket, which has taken the same display number.
driver_cleanup() {
    local pid
    for pid in "$app" "${also_kill[@]}"; do
        if [[ -n "$pid" ]]; then kill "$pid" 2>/dev/null || true; fi
    done
    for pid in "$app" "${also_kill[@]}"; do
        if [[ -n "$pid" ]]; then wait "$pid" 2>/dev/null || true; fi
    done
    rm -rf "$work"
}

# The main window's caption at start, as an xdotool pattern.
main_title=$("$(dirname "${BASH_SOURCE[0]}")/../../scripts/window-title.sh")
main_title_pattern="^$(sed 's/[][().*+?^$|{}\\]/\\&/g' <<<"$main_title")\$"

driver_fail() {
    echo "ÉCHEC : $*" >&2
    exit 1
}

# Runs a command every tenth of a second until it succeeds, for at most $1 seconds.
within() {
    local tenths=$(($1 * 10))
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# A visible window whose name matches, other than the main window: $found.
visible_window() {
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "${main:-0}" | head -n 1)
    [[ -n "$found" ]]
}

window_start() {
    local binary=$1 preload=$2
    shift 2
    caption=$(basename "$binary")
    caption="${caption:0:1}$(tr '[:upper:]' '[:lower:]' <<<"${caption:1}")"
    QT_QPA_PLATFORM=xcb LD_PRELOAD="$preload" "$binary" "$@" &
    app=$!
    main=""
    # A file given at start may have replaced the caption by the time the window is found.
    local pattern=$main_title_pattern
    (($# == 0)) || pattern="^($(sed 's/[][().*+?^$|{}\\]/\\&/g' <<<"$1")|${main_title_pattern:1:-1})\$"
    within 20 visible_window "$pattern" || driver_fail "aucune fenêtre"
    main=$found
}

main_window_named() {
    [[ "$(xdotool getwindowname "$main" 2>/dev/null)" == "$1" ]]
}

main_window_named_like() {
    [[ "$(xdotool getwindowname "$main" 2>/dev/null)" =~ $1 ]]
}

window_menu() {
    xdotool windowfocus --sync "$main"
    xdotool key --clearmodifiers "$@"
}

window_open_hex() {
    window_menu alt+o
    within 20 visible_window "^$caption\$" || driver_fail "pas de dialogue d'ouverture"
    local chooser=$found box
    for _ in 1 2 3; do
        xdotool windowfocus --sync "$chooser"
        xdotool key --clearmodifiers ctrl+a
        xdotool type --delay 2 "$1"
        xdotool key Return
        within 10 main_window_named "$1" && return 0
        # On a loaded machine the dialog may take keys before its name field has the focus: the
        # box a wrong name opened is closed, and the name typed again while the dialog is open.
        xdotool getwindowname "$chooser" >/dev/null 2>&1 || break
        for box in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            [[ $box == "$chooser" || $box == "$main" ]] && continue
            xdotool windowfocus --sync "$box" && xdotool key --clearmodifiers Return
        done
    done
    within 20 main_window_named "$1" || driver_fail "$1 n'est pas chargé"
}

# "&Configuration" opened on LPT1, then $1 items down (the separators are passed over), past
# the $card_items card ports listed after LPT2 once it is beyond them.
configuration_item() {
    local downs=() i
    for ((i = 0; i < $1; i++)); do downs+=(Down); done
    window_menu alt+c "${downs[@]}" Return
}

window_choose_lpt2() {
    configuration_item 1
}

# The first port the kernel lists besides LPT1 and LPT2, right after LPT2.
window_choose_card() {
    configuration_item 2
}

window_choose_87xa() {
    # LPT1, LPT2, the cards, PIC16F87x, PIC16F87xA.
    configuration_item $((3 + ${card_items:-0}))
}

window_check_slow_clock() {
    configuration_item $((4 + ${card_items:-0}))
}

window_toggle_verify() {
    configuration_item $((5 + ${card_items:-0}))
}

window_toggle_keep_eeprom() {
    configuration_item $((6 + ${card_items:-0}))
}

window_open_line_test() {
    # … PIC16F87xA, "Horloge lente", "Vérifier après programmation", "Conserver l'EEPROM de la
    # puce", then "Test des lignes…".
    configuration_item $((7 + ${card_items:-0}))
}

window_check_fast() {
    window_menu alt+p Down Return
}

window_start_device_run() {
    # The menu opens on its first entry, "Programmer dans un fichier"; "Programmation rapide"
    # comes next, then the separator.
    window_menu alt+p Down Down Return
}

# "Programmation" > the $1th item after "Lancer programmation" that is enabled: "Lire la puce",
# "Enregistrer la puce sous…" (disabled, and passed over, until a read), "Vérifier la puce",
# "Vérifier vierge".
programmation_item() {
    local downs=(Down Down) i
    for ((i = 0; i < $1; i++)); do downs+=(Down); done
    window_menu alt+p "${downs[@]}" Return
}

window_read_chip() {
    programmation_item 1
}

# The save dialog, the path typed in its name field ($1); a file already there is replaced, the
# dialog's question answered "Oui".
window_save_chip() {
    programmation_item 2
    within 20 visible_window "^Enregistrer sous\$" || driver_fail "pas de dialogue d'enregistrement"
    local chooser=$found
    xdotool windowfocus --sync "$chooser"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 2 "$1"
    if [[ -e $1 ]]; then
        xdotool key Return
        within 20 visible_window_besides "$chooser" "^Enregistrer sous\$" ||
            driver_fail "pas de question avant de remplacer $1"
        xdotool windowfocus --sync "$found"
        xdotool key --clearmodifiers alt+o
    else
        xdotool key Return
    fi
    within 20 hex_file_written "$1" || driver_fail "$1 non écrit"
}

# Another visible window than $1 whose name matches $2: $found.
visible_window_besides() {
    found=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -vx "$1" | grep -vx "${main:-0}" | head -n 1)
    [[ -n "$found" ]]
}

hex_file_written() {
    [[ "$(head -c 1 "$1" 2>/dev/null)" == ":" ]]
}

# The text of a message box, selected by a triple click on its first line (the selection that X
# calls PRIMARY): a new text, unlike the last box's.
selected_text() {
    # shellcheck disable=SC2034  # all that getwindowgeometry sets, kept local
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 20 * ${QT_SCALE_FACTOR:-1})) click --repeat 3 --delay 50 1
    dialog_text=$(xclip -o -selection primary 2>/dev/null) && [[ -n "$dialog_text" ]] &&
        [[ "$dialog_text" != "${last_dialog_text:-}" ]]
}

dialog_wait() {
    within 30 visible_window "^$1\$" || driver_fail "aucune boîte « $1 »"
    dialog=$found
    within 10 selected_text || driver_fail "texte de la boîte « $1 » illisible"
    last_dialog_text=$dialog_text
}

selected_text_is() {
    selected_text && [[ "$dialog_text" == "$1" ]]
}

dialog_wait_text() {
    within 30 visible_window "^$1\$" || driver_fail "aucune boîte « $1 »"
    dialog=$found
    last_dialog_text=""
    within 10 selected_text_is "$2" || driver_fail "« $2 » attendu, lu : ${dialog_text:-}"
    last_dialog_text=$dialog_text
}

dialog_closed() {
    ! xdotool getwindowname "$dialog" >/dev/null 2>&1 ||
        ! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$dialog"
}

dialog_answer() {
    xdotool windowfocus --sync "$dialog"
    xdotool key --clearmodifiers "${1:-Return}"
    within 10 dialog_closed || driver_fail "la boîte ne se ferme pas"
}

# The grid's first line, selected by a triple click near the top left of the grid.
grid_line_selected() {
    # shellcheck disable=SC2034  # all that getwindowgeometry sets, kept local
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$main")"
    local scale=${QT_SCALE_FACTOR:-1}
    xdotool mousemove $((X + 60 * scale)) $((Y + 90 * scale)) click --repeat 3 --delay 50 1
    grid_text=$(xclip -o -selection primary 2>/dev/null) && [[ "$grid_text" == 0000:* ]]
}

grid_first_line() {
    within 10 grid_line_selected || driver_fail "grille illisible"
}

jumper_to() {
    case $1 in
        prgm) kill -USR1 "$app" ;;
        normal) kill -USR2 "$app" ;;
    esac
}

app_exited() {
    ! kill -0 "$app" 2>/dev/null
}

window_quit() {
    # Right after a run's last message closes, the run may still be giving the port back: QUITTER
    # then says the run goes on. That box answered, QUITTER is pressed again, as a user would.
    for _ in 1 2 3; do
        window_menu alt+q || app_exited || driver_fail "fenêtre principale introuvable"
        within 5 app_exited && break
        if visible_window "^$caption\$"; then
            dialog=$found
            dialog_answer Return
        fi
    done
    app_exited || driver_fail "« &QUITTER » ne ferme pas"
    wait "$app" || driver_fail "VarnokLVP s'est terminé avec le code $?"
    app=""
}
