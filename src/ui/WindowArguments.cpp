#include "ui/WindowArguments.h"

namespace varnok {
namespace {

WindowArguments refused(const QString& argument) {
    return {std::nullopt, false, false, QStringLiteral("argument inattendu : %1").arg(argument)};
}

}  // namespace

QString usageText() {
    return QStringLiteral("usage : VarnokLVP [FICHIER.hex]");
}

WindowArguments parseWindowArguments(const QStringList& arguments) {
    WindowArguments line;
    bool options = true;
    for (const QString& argument : arguments.mid(1)) {
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options &&
                   (argument == QLatin1String("-h") || argument == QLatin1String("--help"))) {
            line.help = true;
        } else if (options && argument == QLatin1String("--version")) {
            line.version = true;
        } else if ((options && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) ||
                   line.file) {
            // An unknown option, or a second file.
            return refused(argument);
        } else {
            line.file = argument;
        }
    }
    return line;
}

}  // namespace varnok
