#include "ui/UserSettings.h"

namespace varnok {
namespace {

const QString kLastFolder = QStringLiteral("OpenDialog/lastFolder");
const QString kChipFamily = QStringLiteral("Programmation/family");
const QString kFastMode = QStringLiteral("Programmation/fast");
const QString kPortName = QStringLiteral("Port/name");
const QString kPortBase = QStringLiteral("Port/base");
const QString kSlowClock = QStringLiteral("Port/slowClock");
const QString kVerify = QStringLiteral("Programmation/verify");
const QString kKeepEeprom = QStringLiteral("Programmation/keepEeprom");

const QString kFamily87xA = QStringLiteral("PIC16F87xA");
const QString kFamily87x = QStringLiteral("PIC16F87x");

// The text kept under `key`, or an empty one when it holds anything else.
QString textAt(const QSettings& settings, const QString& key) {
    const QVariant value = settings.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString flagText(bool set) {
    return set ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

// Named here rather than by the application's name, which is the caption taken from the
// program file's name: renaming the program must not lose its settings.
UserSettings::UserSettings()
    : settings_(QStringLiteral("VarnokLVP"), QStringLiteral("VarnokLVP")) {}

QString UserSettings::lastFolder() const {
    return textAt(settings_, kLastFolder);
}

void UserSettings::setLastFolder(const QString& folder) {
    settings_.setValue(kLastFolder, folder);
}

std::optional<ChipFamily> UserSettings::chipFamily() const {
    const QString family = textAt(settings_, kChipFamily);
    if (family == kFamily87xA) {
        return ChipFamily::PIC16F87xA;
    }
    if (family == kFamily87x) {
        return ChipFamily::PIC16F87x;
    }
    return std::nullopt;
}

void UserSettings::setChipFamily(ChipFamily family) {
    settings_.setValue(kChipFamily, family == ChipFamily::PIC16F87xA ? kFamily87xA : kFamily87x);
}

bool UserSettings::fastMode() const {
    return textAt(settings_, kFastMode) == flagText(true);
}

void UserSettings::setFastMode(bool fast) {
    settings_.setValue(kFastMode, flagText(fast));
}

// Kept by its base, never guessed again from the kernel's list: a card that moved is shown as
// not found rather than silently replaced.
std::optional<PortChoice> UserSettings::port() const {
    bool valid = false;
    const uint base = textAt(settings_, kPortBase).toUInt(&valid, 0);
    if (!valid || !validPortBase(base)) {
        return std::nullopt;
    }
    PortChoice saved = portAt(static_cast<std::uint16_t>(base));
    saved.name = textAt(settings_, kPortName).toStdString();
    return namedBy(saved, {});
}

void UserSettings::setPort(const PortChoice& port) {
    settings_.setValue(kPortName, QString::fromStdString(port.name));
    settings_.setValue(kPortBase, QString::fromStdString(hexAddress(port.base())));
}

void UserSettings::renamePort(const PortChoice& port) {
    const std::optional<PortChoice> kept = this->port();
    if (kept == port && kept->name != port.name) {
        setPort(port);
    }
}

bool UserSettings::slowClock() const {
    return textAt(settings_, kSlowClock) == flagText(true);
}

void UserSettings::setSlowClock(bool slow) {
    settings_.setValue(kSlowClock, flagText(slow));
}

// Only an explicit "false" turns the reading back off.
bool UserSettings::verifyAfterProgramming() const {
    return textAt(settings_, kVerify) != flagText(false);
}

void UserSettings::setVerifyAfterProgramming(bool verify) {
    settings_.setValue(kVerify, flagText(verify));
}

bool UserSettings::keepEeprom() const {
    return textAt(settings_, kKeepEeprom) == flagText(true);
}

void UserSettings::setKeepEeprom(bool keep) {
    settings_.setValue(kKeepEeprom, flagText(keep));
}

}  // namespace varnok
