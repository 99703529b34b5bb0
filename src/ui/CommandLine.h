#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace varnok {

// What the command line asks: `VarnokLVP [FICHIER.hex]`, the file opened at start.
struct CommandLine {
    std::optional<QString> file;
    bool help = false;
    // Why the command line is refused, for the standard error; empty when it is not.
    QString refusal;
};

// The usage line, for the help and the refusals.
QString usageText();

// Reads the arguments left once Qt has taken its own, the program first. "--" ends the options,
// for a file whose name begins with "-".
CommandLine parseCommandLine(const QStringList& arguments);

}  // namespace varnok
