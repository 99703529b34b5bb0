// varnok-sim: what a chip would hold after VarnokLVP programmed it a HEX file, without hardware.

#include <iostream>

#include "platform/ErrorReport.h"
#include "platform/UserError.h"
#include "varnok-sim/DryRun.h"

int main(int argc, char* argv[]) {
    try {
        const varnok::DryRunOptions options =
            varnok::parseDryRunArguments(std::vector<std::string>(argv + 1, argv + argc));
        return varnok::dryRun(options, std::cout, std::cerr);
    } catch (const varnok::UserError& badUsage) {
        std::cerr << "erreur: " << varnok::errorReportText(badUsage.what()) << '\n'
                  << varnok::kDryRunUsage << '\n';
        return 1;
    }
}
