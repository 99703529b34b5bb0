#include <gtest/gtest.h>

#include "programming/ChipParts.h"
#include "programming/ConfigWordSummary.h"
#include "simulator/ChipModel.h"

namespace varnok {
namespace {

constexpr ChipPart kParts[] = {ChipPart::PIC16F873,  ChipPart::PIC16F874,  ChipPart::PIC16F876,
                               ChipPart::PIC16F877,  ChipPart::PIC16F873A, ChipPart::PIC16F874A,
                               ChipPart::PIC16F876A, ChipPart::PIC16F877A};

// The board's chips are sized and named from the simulator's own table: where the core's part
// list says otherwise, one of the two is wrong.
TEST(ChipModel, AgreesWithTheCorePartList) {
    for (const ChipPart part : kParts) {
        SCOPED_TRACE(partName(part));
        const ChipModel& model = chipModel(part);
        EXPECT_EQ(model.programWords, programWords(part));
        EXPECT_EQ(model.eepromBytes, eepromBytes(part));
        EXPECT_EQ(model.family == chip::Family::F87xA, familyOf(part) == ChipFamily::PIC16F87xA);
        EXPECT_EQ(model.deviceId, deviceId(part));
        EXPECT_EQ(partWithDeviceId(model.deviceId | kSimulatedRevision), part);
        EXPECT_EQ(model.configBits, implementedConfigBits(familyOf(part)));
    }
}

}  // namespace
}  // namespace varnok
