#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace varnok {

// Text for a terminal: control characters (a file name can hold a line end or an escape
// sequence), backslashes and bytes that are not UTF-8 are shown as C escapes ("\n", "\x1B").
std::string terminalText(std::string_view text);

// "erreur: TEXT." on a line of its own: the application's error report at a terminal, the text
// completed as the window completes it and escaped.
void printError(std::ostream& err, const std::string& text);

}  // namespace varnok
