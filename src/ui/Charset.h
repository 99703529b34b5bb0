#pragma once

#include <QString>
#include <string_view>

namespace varnok {

// Text of the system's 8-bit character set (Windows-1252, the set of the French desktop the
// tool comes from) as Unicode, one character per byte so that the grid's columns line up.
QString fromSystemCharset(std::string_view bytes);
// The same text as the grid shows it: one visible glyph of a fixed-pitch face per byte, with "-"
// for the soft hyphen (drawn without width) and "." for codes that have no glyph.
QString toGridGlyphs(std::string_view bytes);

}  // namespace varnok
