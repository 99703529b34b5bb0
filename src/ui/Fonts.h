#pragma once

#include <QFont>

namespace varnok {

// The title label's face: Lucida Calligraphy where installed, else a calligraphic stand-in.
QFont titleFont();
// The grid's face: Courier New where installed, else another fixed-pitch face, so columns line up.
QFont gridFont();
// The listing window's face: the grid's fixed-pitch faces, a little larger.
QFont listingFont();

}  // namespace varnok
