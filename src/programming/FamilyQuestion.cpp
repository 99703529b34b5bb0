#include "programming/FamilyQuestion.h"

#include <array>

namespace varnok {
namespace {

// No-break spaces (\u00A0) keep the guillemets and the signs "?", ":", ";" with their words.
constexpr const char* kFamilyQuestion =
    "Quel PIC est sur la carte\u00A0? Lisez son boîtier\u00A0: un A juste après le numéro "
    "(«\u00A0PIC16F877A-I/P\u00A0») désigne un PIC16F87xA\u00A0; sans A "
    "(«\u00A0PIC16F877-20/P\u00A0»), un PIC16F87x. Les deux se programment différemment. Le "
    "choix est gardé\u00A0; il se change dans «\u00A0Configuration\u00A0».";

}  // namespace

std::optional<ChipFamily> askChipFamily(Dialogs& dialogs) {
    constexpr std::array kFamilies{ChipFamily::PIC16F87x, ChipFamily::PIC16F87xA};
    const std::optional<std::size_t> chosen =
        dialogs.choose(kFamilyQuestion, {"&PIC16F87x", "PIC16F87&xA"});
    if (!chosen) {
        return std::nullopt;
    }
    return kFamilies.at(*chosen);
}

}  // namespace varnok
