#pragma once

#include <QString>
#include <QTime>
#include <chrono>
#include <cstdint>
#include <filesystem>

#include "image/ProgramImage.h"
#include "image/SourceFile.h"
#include "platform/PortChoice.h"
#include "programming/ChipIdentity.h"
#include "programming/ChipParts.h"

class QLabel;
class QMainWindow;

namespace varnok {

// How the next run is set up in "&Configuration" and "&Programmation".
struct RunSetup {
    ChipFamily family = ChipFamily::PIC16F87x;
    PortChoice port = kLpt1Port;
    bool portFound = true;  // the kernel lists it (portFound())
    bool fastMode = false;
    std::chrono::microseconds levelHold{0};  // "Horloge lente"
    bool listingMode = false;                // "Programmer dans un fichier"
    bool verify = true;                      // "Vérifier après programmation"
    bool keepEeprom = false;                 // "Conserver l'EEPROM de la puce"
};

// What the next run is set to do, one fact a line: the chip family, the port (and that it is not
// found), "Programmation rapide" and "Horloge lente" when checked, and that the chip is not read
// back when "Vérifier après programmation" is not (in device mode); in listing mode, that the chip
// is left alone; the configuration word the run
// will write, decoded for the family (or that no file is open); and, when the file's program
// words go past 0x0FFF, the parts they need.
QString statusLineText(const ProgramImage& image, const RunSetup& setup);

// "PIC16F87x" or "PIC16F87xA".
QString familyName(ChipFamily family);

// The line a finished device run adds: the file programmed (or the image shown of it, when the
// file had changed since its loading; "la puce lue" for an image from no file), when, and what
// checked it: every word read back from the chip found (`chip`, `verified`), its device ID alone,
// or nothing on a board without a return line.
QString lastProgrammingLine(const std::filesystem::path& file, SourceFileState state, QTime at,
                            const std::optional<ChipIdentity>& chip, bool verified);

// The status line at the foot of the window: it shows the menu items' hints as they are
// pointed at, and the text set on the label the rest of the time. Its lines wrap, and it is as
// tall as they need at every width; its tooltip shows the whole text.
QLabel* addStatusLine(QMainWindow& window);
// Sets its text, and its height for all its lines.
void setStatusLineText(QLabel& statusLine, const QString& text);

}  // namespace varnok
