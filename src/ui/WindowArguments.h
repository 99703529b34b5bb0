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

// The usage lines, for the help and the refusals.
QString usageText();
// The usage, then what the window does and its options, for --help.
QString helpText();

// Reads the arguments, the program first. "--" ends the options, for a file whose name begins
// with "-". --help and --version are seen wherever they stand among the options, even after one
// refused: read before Qt has taken its own options (-platform offscreen --help), they are
// answered without a display. A refusal is worded as the terminal tools word it.
WindowArguments parseWindowArguments(const QStringList& arguments);

}  // namespace varnok
