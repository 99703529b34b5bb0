// VarnokLVP: programs PIC16F87x chips in circuit, in low-voltage mode, through the parallel port.

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <iostream>
#include <optional>

#include "platform/QtDialogs.h"
#include "platform/SystemPort.h"
#include "platform/TickClock.h"
#include "ui/ApplicationWindows.h"
#include "ui/Geometry.h"
#include "ui/Translations.h"
#include "ui/WindowArguments.h"
#include "ui/artwork/Artwork.h"

namespace {

// --help and --version, answered before Qt looks for a display, wherever they stand among its
// options: none is needed for them.
std::optional<int> answeredWithoutWindow(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const varnok::WindowArguments line = varnok::parseWindowArguments(arguments);
    if (line.help) {
        std::cout << qPrintable(varnok::helpText()) << std::endl;
        return 0;
    }
    if (line.version) {
        std::cout << "VarnokLVP " VARNOK_VERSION << std::endl;
        return 0;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = answeredWithoutWindow(argc, argv)) {
        return *status;
    }
    QApplication application(argc, argv);
    const QString title = varnok::applicationTitle(QCoreApplication::applicationFilePath());
    QApplication::setApplicationName(title);
    // Read again once Qt has taken its own options (-platform, -display …).
    const varnok::WindowArguments line =
        varnok::parseWindowArguments(QCoreApplication::arguments());
    if (!line.refusal.isEmpty()) {
        std::cerr << qPrintable(title) << " : " << line.refusal.toLocal8Bit().constData() << '\n'
                  << qPrintable(varnok::usageText()) << std::endl;
        return 1;
    }
    varnok::installFrenchTranslations(application);
    // The desktop matches the window with the menu entry, and shows the program's own icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("varnoklvp"));
    QApplication::setWindowIcon(varnok::programIcon());

    varnok::QtDialogs dialogs(title);
    varnok::SystemPort port;
    varnok::SteadyTickClock clock;

    varnok::ApplicationWindows windows(dialogs, port, clock);
    // The jumper prompt and the final message leave the jumper picture they speak of in sight.
    dialogs.setKeepClear(
        [&windows] { return windows.Form3.isVisible() ? windows.Form3.frameGeometry() : QRect(); });
    varnok::showAtStartGeometry(windows.Form1);
    if (line.file) {
        // Once the window is up, so that the file's boxes come over it.
        QTimer::singleShot(0, &windows.Form1, [&windows, &line] {
            windows.Form1.openFile(QFile::encodeName(*line.file).toStdString());
        });
    }

    return QApplication::exec();
}
