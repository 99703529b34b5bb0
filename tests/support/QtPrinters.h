#pragma once

#include <QRect>
#include <ostream>

// Readable Qt values in test failures. GoogleTest finds them by argument-dependent lookup, so
// they live in Qt's own (global) namespace.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.width() << "x" << r.height() << " at (" << r.x() << ", " << r.y() << ")";
}
