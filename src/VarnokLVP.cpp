// VarnokLVP: programs PIC16F87x chips in circuit, in low-voltage mode, through the parallel port.

#include <QApplication>

#include "platform/QtDialogs.h"
#include "platform/SystemPort.h"
#include "platform/TickClock.h"
#include "ui/Geometry.h"
#include "ui/Translations.h"
#include "ui/Unit3.h"
#include "ui/about.h"
#include "ui/principal.h"
#include "ui/visu_prog.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QString title = varnok::applicationTitle(QCoreApplication::applicationFilePath());
    QApplication::setApplicationName(title);
    varnok::installFrenchTranslations(application);

    varnok::QtDialogs dialogs(title);
    varnok::SystemPort port;
    varnok::SteadyTickClock clock;

    varnok::TForm1 Form1(dialogs, port, clock);
    varnok::showAtStartGeometry(Form1);

    varnok::TAboutBox AboutBox;
    varnok::TForm2 Form2;
    varnok::TForm3 Form3;
    Form1.attach(&AboutBox, &Form2, &Form3);

    return QApplication::exec();
}
