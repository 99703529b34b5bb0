// VarnokLVP: programs PIC16F87x chips in circuit, in low-voltage mode, through the parallel port.

#include <QApplication>
#include <QScreen>

#include "platform/QtDialogs.h"
#include "platform/SystemPort.h"
#include "platform/TickClock.h"
#include "ui/ApplicationWindows.h"
#include "ui/Geometry.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QString title = varnok::applicationTitle(QCoreApplication::applicationFilePath());
    QApplication::setApplicationName(title);

    varnok::QtDialogs dialogs(title);
    varnok::SystemPort port;
    varnok::SteadyTickClock clock;

    varnok::ApplicationWindows windows(dialogs, port, clock);
    varnok::TForm1& Form1 = windows.Form1;
    Form1.show();
    Form1.setGeometry(varnok::startGeometry(Form1.screen()->geometry(), Form1.width()));

    return QApplication::exec();
}
