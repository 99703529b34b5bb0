#pragma once

// The six-bit codes of the programming commands the simulated chips decode. The simulator keeps
// its own table, apart from the core's, so that it judges the commands instead of echoing them.
namespace varnok::chip_command {

enum Code {
    kLoadConfiguration = 0,
    kBulkEraseSetup1 = 1,  // PIC16F87x
    kLoadDataProgram = 2,
    kLoadDataData = 3,
    kReadDataProgram = 4,
    kReadDataData = 5,
    kIncrementAddress = 6,
    kBulkEraseSetup2 = 7,  // PIC16F87x
    kBeginEraseProgramming = 8,
    kBulkEraseProgram = 9,  // PIC16F87xA
    kBulkEraseData = 11,    // PIC16F87xA
    kEndProgramming = 23,   // PIC16F87xA
    kBeginProgrammingOnly = 24,
    kChipErase = 31,  // PIC16F87xA
};

}  // namespace varnok::chip_command
