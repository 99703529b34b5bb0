#pragma once

#include <optional>

#include "platform/Dialogs.h"
#include "programming/ChipParts.h"

namespace varnok {

// The question of a device run before any family was chosen, on a board that cannot read the
// chip's device ID: which one is on the board, read from the package's marking. None on
// Annuler, the default.
std::optional<ChipFamily> askChipFamily(Dialogs& dialogs);

}  // namespace varnok
