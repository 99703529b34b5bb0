#!/usr/bin/env bash
# The real VarnokLVP's --help and --version without a display: answered at once, status 0,
# whether Qt's own options come before them or not. Usage: window-help.sh VARNOKLVP VERSION
set -uo pipefail
binary=$1 version="VarnokLVP $2"
usage="usage : VarnokLVP [--] [FICHIER.hex]"
failed=0
# The arguments | the first line of the answer | a line it holds, if any.
while IFS='|' read -r arguments first holds; do
    # shellcheck disable=SC2086  # the arguments are words
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$binary" $arguments 2>&1)
    status=$?
    if [[ $status != 0 || "$(head -n 1 <<<"$output")" != "$first" ]] ||
        { [[ -n $holds ]] && ! grep -qxF -- "$holds" <<<"$output"; }; then
        echo "ÉCHEC : VarnokLVP $arguments : code $status, « $first » et « $holds » attendus, lu :
$output" >&2
        failed=1
    fi
done <<CASES
--help|$usage|  -h, --help           cette aide
-h|$usage|  --version            la version
--version|$version|
-platform offscreen --help|$usage|  --                   fin des options : ce qui suit est le nom du fichier
-platform xcb --version|$version|
-display :99 -h|$usage|$usage
CASES
exit $failed
