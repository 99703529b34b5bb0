#pragma once

#include <QApplication>
#include <QPlainTextEdit>
#include <filesystem>

#include "platform/RecordingPort.h"
#include "platform/TickClock.h"
#include "support/FakeDialogs.h"
#include "ui/Unit3.h"
#include "ui/about.h"
#include "ui/principal.h"
#include "ui/visu_prog.h"

namespace varnok::bench {

// The four windows as start-up wires them, the main one shown, the dialogs answered at once.
struct Windows {
    Windows() {
        form.attach(&about, &listing, &jumper);
        form.show();
        QApplication::processEvents();
    }
    QPlainTextEdit* memo(const char* name) {
        return form.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    }
    void open(const std::filesystem::path& path) {
        dialogs.nextFile = path.string();
        form.OuvrirFichier1Click();
    }

    testing::FakeDialogs dialogs;
    RecordingPort noPort;
    VirtualTickClock clock;
    TForm1 form{dialogs, noPort, clock};
    TAboutBox about;
    TForm2 listing;
    TForm3 jumper;
};

}  // namespace varnok::bench
