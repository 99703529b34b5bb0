#include "ui/StopSignalsWatch.h"

#include <QApplication>
#include <QWidget>

namespace varnok {
namespace {

// Closes the dialogs up, so that a run waiting for an answer goes on to its next command.
void closeModalDialogs() {
    while (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        if (QApplication::activeModalWidget() == modal) {
            return;
        }
    }
}

}  // namespace

StopSignalsWatch::StopSignalsWatch() : wake_(signals_.wakeDescriptor(), QSocketNotifier::Read) {
    QObject::connect(&wake_, &QSocketNotifier::activated, &wake_, [this] {
        signals_.clearWake();
        closeModalDialogs();
    });
}

}  // namespace varnok
