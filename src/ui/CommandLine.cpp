#include "ui/CommandLine.h"

namespace varnok {

QString usageText() {
    return QStringLiteral("usage : VarnokLVP [FICHIER.hex]");
}

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    QStringList files;
    bool options = true;
    for (const QString& argument : arguments.mid(1)) {
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options &&
                   (argument == QLatin1String("-h") || argument == QLatin1String("--help"))) {
            line.help = true;
        } else if (options && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            line.refusal = QStringLiteral("option inconnue : %1").arg(argument);
            return line;
        } else {
            files << argument;
        }
    }
    if (files.size() > 1) {
        line.refusal = QStringLiteral("un seul fichier à la fois, %1 donnés").arg(files.size());
    } else if (!files.isEmpty()) {
        line.file = files.front();
    }
    return line;
}

}  // namespace varnok
