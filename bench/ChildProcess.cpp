#include "ChildProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

#include "Figures.h"

namespace varnok::bench {

ChildRun runChild(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        throw std::runtime_error("cannot run " + program.toStdString() + ": " +
                                 process.errorString().toStdString());
    }
    const double milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return {QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError()), process.exitCode(),
            milliseconds};
}

std::optional<SimulatorTiming> timedSimulatorRun(const std::filesystem::path& hex,
                                                 QStringList options, const std::string& figure,
                                                 ReturnLine line) {
    static const QRegularExpression timing(
        QStringLiteral("timing: asked_ms=([\\d.]+) elapsed_ms=([\\d.]+) writes=(\\d+)"));
    if (line == ReturnLine::Absent) {
        options << QStringLiteral("--no-return-line");
    }
    options << QStringLiteral("--real-time") << QString::fromStdString(hex);
    const ChildRun run = runChild(QStringLiteral(VARNOK_SIM_PATH), options);
    const QRegularExpressionMatch match = timing.match(run.err);
    if (run.exitCode != 0 || !match.hasMatch()) {
        report(figure, "failed: " + run.err.toStdString(), "exit 0", false);
        return std::nullopt;
    }
    return SimulatorTiming{match.captured(1).toDouble(), match.captured(2).toDouble(),
                           run.milliseconds, match.captured(3).toLongLong()};
}

}  // namespace varnok::bench
