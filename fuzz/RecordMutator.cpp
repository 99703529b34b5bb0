// Mutates inputs as libFuzzer does, then sets right the byte counts and checksums of what still
// looks like records.

#include <cstddef>
#include <cstdint>
#include <string_view>

// libFuzzer's own mutation of an input.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace varnok::fuzz {
namespace {

int hexValue(std::uint8_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void putHexByte(std::uint8_t* at, int value) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    at[0] = static_cast<std::uint8_t>(kDigits[static_cast<std::size_t>(value >> 4)]);
    at[1] = static_cast<std::uint8_t>(kDigits[static_cast<std::size_t>(value & 0x0F)]);
}

// Makes the byte count and checksum of a line ":" + hex digit pairs agree with its data.
void fixRecord(std::uint8_t* line, std::size_t length) {
    if (length < 11 || (length - 1) % 2 != 0) {
        return;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (hexValue(line[i]) < 0) {
            return;
        }
    }
    const std::size_t dataBytes = (length - 11) / 2;
    if (dataBytes <= 0xFF) {
        putHexByte(line + 1, static_cast<int>(dataBytes));
    }
    int sum = 0;
    for (std::size_t i = 1; i + 2 < length; i += 2) {
        sum += hexValue(line[i]) * 16 + hexValue(line[i + 1]);
    }
    putHexByte(line + length - 2, (256 - sum % 256) % 256);
}

// Random bytes almost never carry a right checksum, so most inputs would stop at the first
// record check. Every other mutated input has its records' counts and checksums set right, so
// that the fuzzer also reaches the sizing and read passes with odd addresses and lengths.
std::size_t mutateRecords(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                          unsigned int random) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (random % 2 == 0) {
        return size;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n' || data[i] == '\r' || data[i] == '\0') {
            if (i > start && data[start] == ':') {
                fixRecord(data + start, i - start);
            }
            start = i + 1;
        }
    }
    return size;
}

}  // namespace
}  // namespace varnok::fuzz

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int random) {
    return varnok::fuzz::mutateRecords(data, size, maxSize, random);
}
