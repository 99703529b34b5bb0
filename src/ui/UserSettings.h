#pragma once

#include <QSettings>
#include <QString>
#include <chrono>
#include <optional>

#include "platform/PortChoice.h"
#include "programming/ChipParts.h"

namespace varnok {

// How long "Horloge lente" holds every level on the port's lines.
inline constexpr std::chrono::microseconds kSlowClockLevel{100};

// What the program remembers between starts, in the user's configuration folder
// (~/.config/VarnokLVP/VarnokLVP.conf). A missing, unreadable or damaged file gives the
// defaults, and a file that cannot be written loses the change, never with an error: nothing
// kept here is worth stopping the user for.
class UserSettings {
public:
    UserSettings();

    // The folder of the last HEX file opened; empty when none was.
    QString lastFolder() const;
    void setLastFolder(const QString& folder);
    // The family chosen in "&Configuration", or at the first device run; none while neither was.
    std::optional<ChipFamily> chipFamily() const;
    void setChipFamily(ChipFamily family);
    // The check state of "Programmation rapide"; unchecked when none was kept.
    bool fastMode() const;
    void setFastMode(bool fast);
    // The port chosen in "&Configuration", by its base and the name it had; none when none was
    // kept, or a base no port can have.
    std::optional<PortChoice> port() const;
    void setPort(const PortChoice& port);
    // Keeps the name the kernel now gives the kept port's base, so that a port it stops listing
    // is shown under its last name; a port other than the kept one changes nothing.
    void renamePort(const PortChoice& port);
    // The check state of "Horloge lente"; unchecked when none was kept.
    bool slowClock() const;
    void setSlowClock(bool slow);
    // The check state of "Vérifier après programmation"; checked when none was kept.
    bool verifyAfterProgramming() const;
    void setVerifyAfterProgramming(bool verify);
    // The check state of "Conserver l'EEPROM de la puce"; unchecked when none was kept.
    bool keepEeprom() const;
    void setKeepEeprom(bool keep);

private:
    QSettings settings_;
};

}  // namespace varnok
