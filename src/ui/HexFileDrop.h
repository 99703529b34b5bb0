#pragma once

#include <QString>
#include <optional>

class QMimeData;

namespace varnok {

// The HEX file a drag brings from a file manager: one local file whose name ends in ".hex" (in
// any case). Nothing for anything else: several files, a web address, text.
std::optional<QString> droppedHexFile(const QMimeData& data);

}  // namespace varnok
