#pragma once

namespace varnok {

// The main window's caption until a file is opened. Plain C++, so that the start-up probe and
// the scripts (scripts/window-title.sh) read it from here too.
inline constexpr char kMainWindowTitle[] = "Programmation in-situ des PIC 16F87x en mode LVP (5V)";

}  // namespace varnok
