// Loaded into the real VarnokLVP with LD_PRELOAD by the start-up benchmark, so that the program
// is measured as it is: once its main window has been exposed and painted for the first time,
// prints the steady clock's time and the peak resident memory so far, and ends the program.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "ui/MainWindowTitle.h"

namespace {

long peakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

void reportShown() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("shown_ns=%lld vmhwm_kb=%ld\n",
                static_cast<long long>(std::chrono::nanoseconds(now).count()),
                peakResidentKilobytes());
    std::fflush(stdout);
    QCoreApplication::quit();
}

class ShownProbe final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported_ && event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->title() ==
                QString::fromUtf8(varnok::kMainWindowTitle)) {
            reported_ = true;
            // The window paints while it handles the event; the report comes right after.
            QTimer::singleShot(0, &reportShown);
        }
        return false;
    }

private:
    bool reported_ = false;
};

void installProbe() {
    QCoreApplication::instance()->installEventFilter(new ShownProbe(QCoreApplication::instance()));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
