#pragma once

#include <QApplication>
#include <QPlainTextEdit>
#include <filesystem>

#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"
#include "support/FakeDialogs.h"
#include "ui/ApplicationWindows.h"

namespace varnok::bench {

// The four windows as start-up wires them, the main one shown, the dialogs answered at once.
struct Windows {
    Windows() {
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
    ApplicationWindows program{dialogs, noPort, clock};
    TForm1& form = program.Form1;
    TForm2& listing = program.Form2;
};

}  // namespace varnok::bench
