#pragma once

#include <string>
#include <vector>

#include "image/ProgramImage.h"
#include "programming/ChipParts.h"

namespace varnok {

// What a run of the image writes past the part's memory, one text for the program words and one
// for the EEPROM bytes where they go past it: a part decodes only the low address bits, so those
// land on its bottom. "les mots du fichier vont jusqu'à 0x1FFF, au-delà des 4096 mots du
// PIC16F873 (0x0000 à 0x0FFF) : la programmation écrit ses mots 0x1000 à 0x1FFF par-dessus
// 0x0000 à 0x0FFF"; a single word or byte is named alone.
std::vector<std::string> dataPastThePart(const ProgramImage& image, ChipPart part);

// A text of dataPastThePart as a notice that asks its question: "Les mots du fichier vont … .
// Programmer quand même ?"
std::string partFitQuestion(const std::string& notice);

// "0x0000 à 0x0FFF", or "0x0000" alone: addresses as the terminal's texts give them.
std::string addressRange(std::int32_t first, std::int32_t last);

}  // namespace varnok
