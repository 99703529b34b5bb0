// varnok-bench: measures what VarnokLVP promises about time and memory, each figure printed
// beside its goal. Usage: varnok-bench [wait] [realtime] [load] [startup] (all by default).
// Exits non-zero when a goal is missed.

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "Benchmarks.h"

namespace {

std::string firstLineOf(const char* path, const std::string& prefix = {}) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(prefix)) {
            return line.substr(
                line.find(':') == std::string::npos || prefix.empty() ? 0 : line.find(':') + 2);
        }
    }
    return "?";
}

// The offscreen platform warns about every window feature it lacks; only other messages show.
void skipPlatformWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtWarningMsg ||
        !message.startsWith(QStringLiteral("This plugin does not support"))) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
}

void describeMachine() {
    std::printf("Machine: %s, %u cores; load average %s\n",
                firstLineOf("/proc/cpuinfo", "model name").c_str(),
                std::thread::hardware_concurrency(), firstLineOf("/proc/loadavg").c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace varnok::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(skipPlatformWarnings);
    QApplication application(argc, argv);
    QTemporaryDir temporary;
    const BenchFolder folder{temporary.path().toStdString()};

    const std::map<std::string, std::function<bool()>> benchmarks = {
        {"wait", waitAccuracy},
        {"realtime", [&] { return realTimeRun(folder); }},
        {"load", [&] { return loadAndListing(folder); }},
        {"startup", startUp},
    };
    std::vector<std::string> chosen(argv + 1, argv + argc);
    if (chosen.empty()) {
        chosen = {"wait", "realtime", "load", "startup"};
    }

    describeMachine();
    bool met = true;
    for (const std::string& name : chosen) {
        const auto benchmark = benchmarks.find(name);
        if (benchmark == benchmarks.end()) {
            std::fprintf(stderr, "unknown benchmark %s (wait, realtime, load, startup)\n",
                         name.c_str());
            return 2;
        }
        met = benchmark->second() && met;
    }
    std::printf("\n%s\n", met ? "Every goal met." : "Some goals MISSED.");
    return met ? 0 : 1;
}
