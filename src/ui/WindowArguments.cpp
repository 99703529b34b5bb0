#include "ui/WindowArguments.h"

namespace varnok {
namespace {

constexpr const char* kUsage =
    "usage : VarnokLVP [--] [FICHIER.hex]\n"
    "        VarnokLVP --help | --version";

constexpr const char* kOptions =
    "Ouvre la fenêtre de VarnokLVP, qui programme un PIC16F87x ou PIC16F87xA par le port\n"
    "parallèle ; le FICHIER.hex donné s'y ouvre comme par « Ouvrir Fichier ».\n"
    "\n"
    "  -h, --help           cette aide\n"
    "  --version            la version\n"
    "  --                   fin des options : ce qui suit est le nom du fichier\n"
    "\n"
    "Les options de Qt sont admises aussi (-platform offscreen, -display :1 …).";

bool isOption(const QString& argument) {
    return argument.startsWith(QLatin1Char('-')) && argument.size() > 1;
}

}  // namespace

QString usageText() {
    return QString::fromUtf8(kUsage);
}

QString helpText() {
    return usageText() + QStringLiteral("\n\n") + QString::fromUtf8(kOptions);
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
        } else if (line.refusal.isEmpty() && ((options && isOption(argument)) || line.file)) {
            // An unknown option, or a second file.
            line.refusal = QStringLiteral("argument inattendu : %1").arg(argument);
            line.file.reset();
        } else if (line.refusal.isEmpty()) {
            line.file = argument;
        }
    }
    return line;
}

}  // namespace varnok
