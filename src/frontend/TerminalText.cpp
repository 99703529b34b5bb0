/*
 * Makes text fit to print at a terminal. terminalText walks the bytes once: printable ASCII and
 * whole UTF-8 characters pass through, and whatever utf8Length refuses goes to escaped one byte at
 * a time. printError puts an error text through the same path after errorReportText has completed
 * it.
 */
#include "frontend/TerminalText.h"

#include <cstdio>
#include <ostream>

#include "platform/ErrorReport.h"

namespace varnok {
namespace {

// Bytes from i on that form one UTF-8 character, or 0.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and from
    // 0xF5 on the character would lie past U+10FFFF: none of them can start a character.
    const std::size_t length = lead >= 0xF5   ? 0
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC2 ? 2
                                              : 0;
    // Checked before the loop, which would otherwise read past the end on a character cut short.
    if (length == 0 || i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // A continuation byte has 10 as its top two bits.
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // U+0080 to U+009F are control characters too.
    const bool c1Control = lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    return c1Control ? 0 : length;
}

std::string escaped(unsigned char byte) {
    switch (byte) {
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        // The backslash is doubled so that a real "\n" in a name cannot be mistaken for an escaped
        // line end.
        case '\\':
            return "\\\\";
        default:
            char text[8];
            std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(byte));
            return text;
    }
}

}  // namespace

std::string terminalText(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool plain = byte >= 0x20 && byte < 0x7F && byte != '\\';
        const std::size_t length = plain ? 1 : utf8Length(text, i);
        // Just the one byte is escaped, and the next is examined afresh: E2 82 41 gives
        // "\xE2\x82A", keeping the letter.
        if (length == 0) {
            shown += escaped(byte);
            ++i;
        } else {
            shown += text.substr(i, length);
            i += length;
        }
    }
    return shown;
}

void printError(std::ostream& err, const std::string& text) {
    err << "erreur: " << terminalText(errorReportText(text)) << '\n';
}

}  // namespace varnok
