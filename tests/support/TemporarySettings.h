#pragma once

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace varnok::testing {

// Points the program's settings (QSettings in the user's scope) at an empty configuration folder
// of their own for this object's lifetime, and removes it afterwards: no test reads or writes
// the user's settings. Nested ones give the settings back to the one around them.
class TemporarySettings {
public:
    TemporarySettings() : folder_(QDir::tempPath() + QStringLiteral("/varnok-settings-XXXXXX")) {
        pointAt(folder_.path());
    }
    ~TemporarySettings() { pointAt(outer_); }
    TemporarySettings(const TemporarySettings&) = delete;
    TemporarySettings& operator=(const TemporarySettings&) = delete;

    // The configuration folder standing in for ~/.config.
    QString path() const { return folder_.path(); }

private:
    static QString& current() {
        static QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        return folder;
    }
    static void pointAt(const QString& folder) {
        current() = folder;
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, folder);
        }
    }

    QTemporaryDir folder_;
    QString outer_ = current();
};

}  // namespace varnok::testing
