#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "image/ProgramImage.h"

namespace varnok::testing {

// Everything a load may change.
struct ImageState {
    std::string rawText;
    std::string shownRows;
    std::string fill;
    std::optional<std::int32_t> configWord;
    std::int32_t endAddress;
    friend bool operator==(const ImageState&, const ImageState&) = default;
};

inline ImageState stateOf(const ProgramImage& image) {
    return {image.rawText(), image.shownRows().text(), std::string(image.grid().fill()),
            image.Config_Word(), image.End_Address()};
}

}  // namespace varnok::testing
