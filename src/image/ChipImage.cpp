#include "image/ChipImage.h"

namespace varnok {

ChipImage ChipImage::erased(std::size_t programWords, std::size_t eepromBytes) {
    ChipImage chip;
    chip.program.assign(programWords, kErasedWord);
    chip.eeprom.assign(eepromBytes, kErasedByte);
    return chip;
}

}  // namespace varnok
