#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace varnok::bench {

// What a program run to its end wrote and how long it took from start to exit.
struct ChildRun {
    QString out;
    QString err;
    int exitCode = -1;
    double milliseconds = 0;
};

// Runs a program to its end; fails the benchmark when it cannot start or crashes.
ChildRun runChild(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

}  // namespace varnok::bench
