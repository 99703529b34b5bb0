#include "ChildProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <stdexcept>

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

}  // namespace varnok::bench
