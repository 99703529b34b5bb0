#include "ui/UserSettings.h"

namespace varnok {
namespace {

const QString kLastFolder = QStringLiteral("OpenDialog/lastFolder");

}  // namespace

// Named here rather than by the application's name, which is the caption taken from the
// program file's name: renaming the program must not lose its settings.
UserSettings::UserSettings()
    : settings_(QStringLiteral("VarnokLVP"), QStringLiteral("VarnokLVP")) {}

QString UserSettings::lastFolder() const {
    const QVariant value = settings_.value(kLastFolder);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void UserSettings::setLastFolder(const QString& folder) {
    settings_.setValue(kLastFolder, folder);
}

}  // namespace varnok
