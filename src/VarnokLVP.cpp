// VarnokLVP: programs PIC16F87x chips in circuit, in low-voltage mode, through the parallel port.

#include <QApplication>

#include "platform/QtDialogs.h"
#include "platform/SystemPort.h"
#include "platform/TickClock.h"
#include "ui/ApplicationWindows.h"
#include "ui/Geometry.h"
#include "ui/Translations.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QString title = varnok::applicationTitle(QCoreApplication::applicationFilePath());
    QApplication::setApplicationName(title);
    varnok::installFrenchTranslations(application);

    varnok::QtDialogs dialogs(title);
    varnok::SystemPort port;
    varnok::SteadyTickClock clock;

    varnok::ApplicationWindows windows(dialogs, port, clock);
    varnok::showAtStartGeometry(windows.Form1);

    return QApplication::exec();
}
