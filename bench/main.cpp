// varnok-bench: measures what VarnokLVP promises about time and memory, each figure printed
// beside its goal. Usage: varnok-bench [wait] [realtime] [realtime-a] [slow] [load] [startup]
// [large] [fast] [fast-a] [verify] [read] (all by default).
// Exits non-zero when a goal is missed.

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Benchmarks.h"
#include "support/TemporarySettings.h"

namespace {

std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string processorModel() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("model name") && line.find(": ") != std::string::npos) {
            return line.substr(line.find(": ") + 2);
        }
    }
    return "unknown processor";
}

// The offscreen platform warns about every window feature it lacks; only other messages show.
void skipPlatformWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtWarningMsg ||
        !message.startsWith(QStringLiteral("This plugin does not support"))) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
}

void describeMachine() {
    std::printf("Machine: %s, %u cores; load average %s\n", processorModel().c_str(),
                std::thread::hardware_concurrency(), firstLine("/proc/loadavg").c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace varnok::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(skipPlatformWarnings);
    QApplication application(argc, argv);
    if (argc == 4 && std::string(argv[1]) == kLargeFileChild) {
        return openLargeFile(argv[2], argv[3]);
    }
    QTemporaryDir temporary;
    const std::filesystem::path folder = temporary.path().toStdString();
    // The windows remember the last folder opened: not in the user's settings.
    const varnok::testing::TemporarySettings settings;

    const std::map<std::string, std::function<bool()>> benchmarks = {
        {"wait", waitAccuracy},
        {"realtime", [&] { return realTimeRun(folder); }},
        {"realtime-a", [&] { return realTimeRunA(folder); }},
        {"slow", [&] { return slowClockRun(folder); }},
        {"load", [&] { return loadAndListing(folder); }},
        {"startup", startUp},
        {"large", [&] { return largeFiles(folder); }},
        {"fast", [&] { return fastRun(folder); }},
        {"fast-a", [&] { return fastRunA(folder); }},
        {"verify", [&] { return verifiedRun(folder); }},
        {"read", chipRead},
    };
    std::vector<std::string> chosen(argv + 1, argv + argc);
    if (chosen.empty()) {
        chosen = {"wait",  "realtime", "realtime-a", "slow",   "load", "startup",
                  "large", "fast",     "fast-a",     "verify", "read"};
    }

    for (const std::string& name : chosen) {
        if (!benchmarks.contains(name)) {
            std::fprintf(
                stderr,
                "unknown benchmark %s (wait, realtime, realtime-a, slow, load, startup, large, "
                "fast, fast-a, verify, read)\n",
                name.c_str());
            return 2;
        }
    }

    describeMachine();
    bool met = true;
    for (const std::string& name : chosen) {
        try {
            met = benchmarks.at(name)() && met;
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.what());
            return 2;
        }
    }
    std::printf("\n%s\n", met ? "Every goal met." : "Some goals MISSED.");
    return met ? 0 : 1;
}
