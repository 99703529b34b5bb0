#pragma once

#include <QString>
#include <QTime>
#include <cstdint>
#include <filesystem>

#include "image/ProgramImage.h"
#include "programming/ChipFamily.h"

class QLabel;
class QMainWindow;

namespace varnok {

// What the next run is set to do, one fact a line: the chip family, the port, "Programmation
// rapide" when checked; the configuration word the run will write, decoded for the family (or
// that no file is open); and, when the file's program words go past 0x0FFF, the parts they need.
QString statusLineText(const ProgramImage& image, ChipFamily family, std::uint16_t portBase,
                       bool fastMode);

// The line a finished device run adds: the file programmed, when, and that nothing checked it,
// since the board cannot read the chip back.
QString lastProgrammingLine(const std::filesystem::path& file, QTime at);

// The status line at the foot of the window: it shows the menu items' hints as they are
// pointed at, and the text set on the label the rest of the time. Its lines wrap.
QLabel* addStatusLine(QMainWindow& window);

}  // namespace varnok
