#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace varnok {

// What the window's command line asks: `VarnokLVP [FICHIER.hex]`, the file opened at start.
struct WindowArguments {
    std::optional<QString> file;
    bool help = false;
    bool version = false;
    // Why the command line is refused, for the standard error; empty when it is not.
    QString refusal;
};

// The usage line, for the help and the refusals.
QString usageText();

// Reads the arguments left once Qt has taken its own, the program first. "--" ends the options,
// for a file whose name begins with "-". A refusal is worded as the terminal tools word it.
WindowArguments parseWindowArguments(const QStringList& arguments);

}  // namespace varnok
