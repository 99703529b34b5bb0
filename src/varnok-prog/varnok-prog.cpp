// varnok-prog: programs a PIC16F87x through the parallel port from a terminal or a Makefile, as
// VarnokLVP's window does.

#include <unistd.h>

#include <iostream>
#include <optional>

#include "frontend/ToolMain.h"
#include "platform/StopSignals.h"
#include "platform/SystemPort.h"
#include "platform/TickClock.h"
#include "varnok-prog/ChipProgramming.h"

namespace {

// The help comes in two constants because main puts the shared wording of "--fast" between them.
// The pieces are joined with nothing in between, so the newline that ends this one keeps the next
// option on its own line. An option added to the table in parseProgArguments needs its entry here
// or in the second part.
constexpr const char* kHelp =
    "Programme un PIC16F87x ou PIC16F87xA par le port parallèle, comme la fenêtre de VarnokLVP :\n"
    "ce qui sera programmé s'affiche d'abord, puis chaque avis attend une réponse [o/N] et\n"
    "les invites du cavalier attendent Entrée, sur le terminal (/dev/tty).\n"
    "\n"
    "  -p, --part NUMÉRO    le composant : 873, 874, 876, 877, 873A, 874A, 876A ou 877A, ou\n"
    "                       tel que marqué (PIC16F877A-I/P) ; obligatoire : il décide de\n"
    "                       l'algorithme\n"
    "  --port PORT          le port : lpt1 (0x378, par défaut), lpt2 (0x278), un nœud\n"
    "                       /dev/parportN ou l'adresse d'une carte PCI comme 0xD010 (ou 53264,\n"
    "                       en décimal comme le noyau la donne) ; les ports de la machine :\n"
    "                       cat /proc/sys/dev/parport/parport*/base-addr\n"
    "  --lpt2               comme --port lpt2\n"
    "  --slow-clock US      chaque niveau d'horloge et de données tenu US microsecondes au\n"
    "                       moins (0 par défaut ; 100 pour un câble long ou des lignes chargées)\n";

// After "--fast", which every program words alike (fastOptionHelp).
constexpr const char* kHelpAfterFast =
    "  --no-verify          sans relecture : la puce n'est pas relue après la programmation\n"
    "                       (son identifiant l'est toujours, là où la carte a une ligne de\n"
    "                       retour)\n"
    "  --keep-eeprom        conserve l'EEPROM de la puce : ses octets, lus avant l'effacement,\n"
    "                       sont reprogrammés à la place de ceux du fichier\n"
    "  --read SORTIE.hex    lit toute la puce dans le fichier SORTIE.hex (Intel HEX), sans\n"
    "                       rien effacer ni écrire ; un fichier existant est refusé\n"
    "  --force              avec --read, remplace le fichier existant\n"
    "  --verify-only        compare la puce avec FICHIER.hex comme la relecture d'une\n"
    "                       programmation, sans rien effacer ni écrire\n"
    "  --blank-check        vérifie que la puce est vierge, sans rien effacer ni écrire\n"
    "                       (--read, --verify-only, --blank-check et --keep-eeprom demandent\n"
    "                       la ligne de retour : README, section « The return line »)\n"
    "  --yes                répond oui à tout, sans rien demander (cavalier tenu par un\n"
    "                       interrupteur ou un montage de test)\n"
    "  --listing            mode fichier : la liste des mots sur la sortie standard, sans port\n"
    "  -h, --help           cette aide\n"
    "  --version            la version\n"
    "  --                   fin des options : ce qui suit est le nom du fichier\n"
    "\n"
    "Codes de retour : 0 programmé, lu, identique ou vierge ; 1 fichier, option ou commande\n"
    "refusé (sans ligne de retour, EEPROM protégée à conserver) ; 2 port refusé ou perdu ;\n"
    "3 avis ou invite refusé ; 4 puce relue différente, ou non vierge ; 5 puce qui ne répond\n"
    "pas ou d'un autre composant ; 128 + N après le signal N.\n";

// Builds the real services and runs the command on them. ProgServices holds references and a bare
// terminal pointer, so the objects behind them are locals of this function, alive until
// programChip returns.
int programOnThisMachine(const varnok::ProgOptions& options) {
    // Caught from here on, so that a stop at a question or during the run ends it safely.
    std::optional<varnok::StopSignals> signals;
    // A listing touches no port and asks nothing about the jumper, so it keeps the signal handling
    // the process already had.
    if (!options.listing) {
        signals.emplace();
    }
    // Must follow the emplace above, which supplies the descriptor that lets a signal interrupt a
    // wait for an answer; -1 is passed when no signals are caught.
    const auto terminal =
        varnok::ControllingTerminal::open(signals ? signals->wakeDescriptor() : -1);
    varnok::SystemPort port(varnok::PortSelector::Option);
    varnok::SteadyTickClock clock;
    // It is standard error that is tested, because the progress goes there: with "2> journal" the
    // line is no longer redrawn, whatever standard output is. The terminal may be null, and
    // programChip then refuses a device run unless --yes was given.
    varnok::ProgServices services{port,      clock,     terminal.get(),
                                  std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1};
    return varnok::programChip(options, services);
}

}  // namespace

// Hands toolMain the texts, the parser and the action; what it returns becomes the exit status of
// the process.
int main(int argc, char* argv[]) {
    // VARNOK_VERSION is joined to the literal before it by the compiler, so the build must define
    // it as a quoted string. The help can be added up with + because the middle piece is a string
    // object; two plain character pointers could not be.
    const varnok::ToolTexts tool{varnok::kProgUsage,
                                 kHelp + varnok::fastOptionHelp() + kHelpAfterFast,
                                 "varnok-prog (VarnokLVP) " VARNOK_VERSION};
    // The action needs the options the parser returns, so a command line that makes
    // parseProgArguments throw ends before any signal handler, terminal or port object is set up.
    return varnok::toolMain<varnok::ProgOptions>(tool, argc, argv, varnok::parseProgArguments,
                                                 programOnThisMachine);
}
