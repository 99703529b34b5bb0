#include "ui/Charset.h"

namespace varnok {
namespace {

// Windows-1252 at 0x80-0x9F; the five unassigned codes show as the replacement character.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

}  // namespace

QString fromSystemCharset(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? QChar(kHighControls[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QString toGridGlyphs(std::string_view bytes) {
    QString text = fromSystemCharset(bytes);
    for (QChar& c : text) {
        if (c == QChar(0x00AD)) {
            c = QLatin1Char('-');
        } else if (c == QChar(0x007F) || c == QChar::ReplacementCharacter) {
            c = QLatin1Char('.');
        }
    }
    return text;
}

}  // namespace varnok
