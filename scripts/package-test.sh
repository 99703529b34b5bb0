#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine and checks it the way a user meets it:
# the desktop knows a .hex file as Intel HEX and the menu entry as its handler, the menu entry
# and the AppStream metainfo are valid, the entry's command opens a .hex file in the main window
# on a virtual X server (its screenshot is kept in the build folder), "&QUITTER" closes it, the
# installed window burns a fixture into the simulated chip behind the emulated parallel port
# (tests/emulated-port), so does the installed varnok-prog with its prompts answered on a
# pseudo-terminal, and the installed varnok-sim programs a simulated chip. Then removes the
# package. Exits non-zero as soon as a
# step fails.
# Run as root or through sudo. Builds with the default preset, in build/.
#
# Packages it asks scripts/setup.sh for, besides the usual ones:
#   dpkg-dev            dpkg-shlibdeps, which computes the package's dependencies
#   file                how CPack tells which installed files dpkg-shlibdeps must read
#   desktop-file-utils  desktop-file-validate, to check the menu entry, and the trigger that
#                       lists the entry as a handler of its file types (mimeinfo.cache)
#   appstream           appstreamcli validate, to check the metainfo
#   xdg-utils           xdg-mime, to ask the file type and its handler as a desktop does
#   libfile-mimeinfo-perl  mimetype, which xdg-mime asks outside a known desktop; it reads the
#                       shared-mime-info database (with "file" alone, every .hex is text/plain)
#   xdotool             finds the window by its title and types the menu's Alt+Q
#   xclip               reads the text of the run's message boxes
#   imagemagick         import and identify, for the window's screenshot
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
package=varnoklvp
desktop_file=/usr/share/applications/$package.desktop
metainfo=/usr/share/metainfo/invalid.varnoklvp.VarnokLVP.metainfo.xml
hex_type=text/x-hex

scripts/setup.sh dpkg-dev file desktop-file-utils appstream xdg-utils libfile-mimeinfo-perl \
    xdotool xclip imagemagick
sudo=()
if ((EUID != 0)); then
    sudo=(sudo)
fi

work=$(mktemp -d)
installed=0
xvfb=""
app=""
cleanup() {
    [[ -n "$app" ]] && kill "$app" 2>/dev/null || true
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
    ((installed)) && "${sudo[@]}" dpkg -r "$package" >/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

step() { echo "== $*"; }
fail() {
    echo "ÉCHEC : $*" >&2
    exit 1
}

# Polls a command for up to five seconds.
eventually() {
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

step "Construction du paquet"
cmake --preset default
cmake --build --preset default -j "$(nproc)"
rm -f "$build"/${package}_*.deb
(cd "$build" && cpack -G DEB)
deb=$(realpath "$build"/${package}_*.deb)
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "dépendances du paquet non calculées"
dpkg-deb -f "$deb" Depends | grep -q qt6-translations-l10n || fail "traductions de Qt absentes des dépendances"

step "Installation de $(basename "$deb")"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --reinstall "$deb"
installed=1
for file in /usr/bin/VarnokLVP /usr/bin/varnok-sim /usr/bin/varnok-prog "$desktop_file" \
    /usr/share/icons/hicolor/scalable/apps/$package.svg \
    /usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/$package.png \
    /usr/share/man/man1/{VarnokLVP,varnok-sim,varnok-prog}.1.gz /usr/lib/modules-load.d/$package.conf \
    /usr/share/doc/$package/{copyright,changelog.gz,README.md} \
    /usr/share/mime/packages/$package.xml "$metainfo"; do
    [[ -f "$file" ]] || fail "$file n'est pas installé"
done
desktop-file-validate "$desktop_file" || fail "entrée de menu invalide"
# Without a display, as from a terminal over ssh: the version and the help, status 0, no window.
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/VarnokLVP --version) == "VarnokLVP "* ]] ||
    fail "VarnokLVP --version ne répond pas sans affichage"
# The screenshots' addresses are not fetched: the check needs no network.
appstreamcli validate --no-net "$metainfo" || fail "métadonnées AppStream invalides"
grep -qx ppdev /usr/lib/modules-load.d/$package.conf || fail "ppdev n'est pas chargé au démarrage"

step "Le type des fichiers .hex et son programme, vus par le bureau"
# A user's own choices of handlers would override the system's: none here.
export XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work"
hex_file="$work/mon programme.hex"
cp tests/fixtures/lvp_off.hex "$hex_file"
cp tests/fixtures/lvp_off.hex "$work/sans-extension"
for file in "$hex_file" "$work/sans-extension"; do
    type=$(xdg-mime query filetype "$file")
    [[ "$type" == "$hex_type" ]] || fail "type de $(basename "$file") : « $type », $hex_type attendu"
done
handler=$(xdg-mime query default "$hex_type")
[[ "$handler" == "$package.desktop" ]] || fail "programme de $hex_type : « $handler »"
grep -q "^$hex_type=.*$package.desktop" /usr/share/applications/mimeinfo.cache ||
    fail "l'entrée de menu n'est pas listée pour $hex_type"
grep -qx "MimeType=$hex_type;" "$desktop_file" || fail "l'entrée de menu ne déclare pas $hex_type"

step "La fenêtre, lancée par la commande de l'entrée de menu sur un fichier .hex"
read -r -a command <<<"$(sed -n 's/^Exec=//p' "$desktop_file")"
[[ "$(PATH=/usr/bin:/bin command -v "${command[0]}")" == /usr/bin/VarnokLVP ]] ||
    fail "la commande « ${command[0]} » de l'entrée de menu n'est pas /usr/bin/VarnokLVP"
[[ "${command[*]:1}" == "%f" ]] || fail "l'entrée de menu ne passe pas le fichier (%f) : ${command[*]}"

Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
eventually test -s "$work/display" || fail "le serveur X virtuel ne démarre pas"
export DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config"
# As a file manager's double click does: the entry's command, its %f the file.
PATH=/usr/bin:/bin "${command[0]}" "$hex_file" &
app=$!

title_pattern="^$(sed 's/[][().*+?^$|{}\\]/\\&/g' <<<"$hex_file")\$"
find_window() {
    window=$(xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n 1)
    [[ -n "$window" ]]
}
eventually find_window || fail "aucune fenêtre « $hex_file »"

# Painted once the picture holds more than a few colours (text, grid, menu bar).
screenshot="$build/package-test.png"
painted() {
    import -window "$window" "$screenshot" 2>/dev/null &&
        (($(identify -format %k "$screenshot") >= 16))
}
eventually painted || fail "la fenêtre « $hex_file » reste vide"
echo "Capture : $screenshot ($(identify -format '%wx%h' "$screenshot"))"

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+q
exited() { ! kill -0 "$app" 2>/dev/null; }
eventually exited || fail "« &QUITTER » n'a pas fermé le programme"
status=0
wait "$app" || status=$?
app=""
((status == 0)) || fail "VarnokLVP s'est terminé avec le code $status"

step "Une programmation par la fenêtre installée, sur le port parallèle émulé"
tests/emulated-port/window-device-run.sh lpt1 /usr/bin/VarnokLVP \
    "$(realpath "$build")/tests/emulated-port/libvarnok_emulated_port.so" "$PWD/tests/fixtures" ||
    fail "la programmation par la fenêtre installée a échoué"

step "varnok-prog installé, sur le port parallèle émulé"
python3 tests/emulated-port/prog-device-run.py exact-877 /usr/bin/varnok-prog \
    "$(realpath "$build")/tests/emulated-port/libvarnok_emulated_port.so" "$PWD/tests/fixtures" ||
    fail "la programmation par varnok-prog installé a échoué"
man --warnings=all -l /usr/share/man/man1/varnok-prog.1.gz 2>&1 >/dev/null | grep . &&
    fail "la page de manuel de varnok-prog a des défauts"

step "varnok-sim installé"
# Three words and a configuration word whose LVP bit (bit 7) is off: the run turns it on.
cat >"$work/trois-mots.hex" <<'EOF'
:0600000001308A00042813
:02400E00723FFF
:00000001FF
EOF
cat >"$work/composant.hex" <<'EOF'
:0600000001308A00042813
:02400E00F23F7F
:00000001FF
EOF
cat >"$work/liste.txt" <<'EOF'
3001  12289
008A  138
2804  10244
3FFF  16383
3FFF  16383
3FFF  16383
3FFF  16383
3FFF  16383
EOF
/usr/bin/varnok-sim "$work/trois-mots.hex" >"$work/sortie.hex" ||
    fail "varnok-sim a échoué (code $?)"
diff -u "$work/composant.hex" "$work/sortie.hex" || fail "varnok-sim : mémoire du composant inattendue"
/usr/bin/varnok-sim --listing "$work/trois-mots.hex" >"$work/sortie.txt" ||
    fail "varnok-sim --listing a échoué (code $?)"
diff -u "$work/liste.txt" "$work/sortie.txt" || fail "varnok-sim --listing : liste inattendue"

step "Désinstallation"
"${sudo[@]}" dpkg -r "$package"
installed=0
for file in /usr/bin/VarnokLVP /usr/bin/varnok-sim /usr/bin/varnok-prog "$desktop_file"; do
    [[ ! -e "$file" ]] || fail "$file reste après la désinstallation"
done

echo "Paquet $(basename "$deb") : tout est en ordre."
