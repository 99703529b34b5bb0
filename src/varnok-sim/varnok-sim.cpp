// varnok-sim: what a chip would hold after VarnokLVP programmed it a HEX file, without hardware.

#include <iostream>

#include "frontend/ToolMain.h"
#include "varnok-sim/DryRun.h"

namespace {

// The options listed here must stay in step with the table in parseDryRunArguments, and the
// default part with the one dryRun falls back to. The text ends with a newline because the help
// for --fast is appended directly after it.
constexpr const char* kHelp =
    "Programme un PIC16F87x ou PIC16F87xA simulé comme le ferait VarnokLVP : la mémoire du\n"
    "composant après programmation sort en Intel HEX sur la sortie standard, les messages sur\n"
    "l'erreur standard.\n"
    "\n"
    "  --listing            mode fichier : la liste des mots, sans toucher le port\n"
    "  --port PORT          le port : lpt1 (0x378, par défaut), lpt2 (0x278), /dev/parport0\n"
    "                       (LPT1) ou /dev/parport1 (LPT2), ou une adresse comme 0xD010 ou 53264\n"
    "  --lpt2               comme --port lpt2\n"
    "  --slow-clock US      chaque niveau d'horloge et de données tenu US microsecondes au\n"
    "                       moins (0 par défaut ; 100 pour un câble long ou des lignes chargées)\n"
    "  -p, --part NUMÉRO    composant choisi : 873, 874, 876, 877 (par défaut), 873A, 874A,\n"
    "                       876A ou 877A, ou tel que marqué (PIC16F877A) ; la programmation\n"
    "                       est celle de sa famille\n"
    "  --chip NUMÉRO        la puce sur la carte simulée, d'un autre composant que --part\n"
    "                       (par défaut, celui de --part)\n"
    "  --no-return-line     une carte sans ligne de retour : rien ne relit la puce\n"
    "  --trace FICHIER      chaque accès au port et chaque attente, dans FICHIER\n"
    "  --real-time          de vraies attentes au lieu du temps virtuel\n";

// After "--fast", which every program words alike (fastOptionHelp).
constexpr const char* kHelpAfterFast =
    "  -h, --help           cette aide\n"
    "  --version            la version\n"
    "  --                   fin des options : ce qui suit est le nom du fichier\n";

}  // namespace

int main(int argc, char* argv[]) {
    // Two character pointers cannot be added, so joining the help relies on fastOptionHelp()
    // returning a string object between the two constants. The version text is joined by the
    // compiler instead, which requires VARNOK_VERSION to be a string literal.
    const varnok::ToolTexts tool{varnok::kDryRunUsage,
                                 kHelp + varnok::fastOptionHelp() + kHelpAfterFast,
                                 "varnok-sim (VarnokLVP) " VARNOK_VERSION};
    return varnok::toolMain<varnok::DryRunOptions>(
        tool, argc, argv, varnok::parseDryRunArguments, [](const varnok::DryRunOptions& options) {
            // The standard streams are bound here and nowhere deeper: dryRun takes its streams as
            // parameters, so another caller can collect the output in memory.
            return varnok::dryRun(options, std::cout, std::cerr);
        });
}
