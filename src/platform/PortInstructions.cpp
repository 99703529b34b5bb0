#include "platform/PortInstructions.h"

#include <cerrno>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
#define VARNOK_HAS_PORT_IO 1
#endif

namespace varnok {
namespace {

class ProcessorPortInstructions final : public PortInstructions {
public:
#ifdef VARNOK_HAS_PORT_IO
    int permit(std::uint16_t first, unsigned count, bool granted) override {
        // errno is read only after a failure, since a successful call leaves it with no meaning.
        return ::ioperm(first, count, granted ? 1 : 0) == 0 ? 0 : errno;
    }
    std::uint8_t in(std::uint16_t address) override {
        return ::inb(address);
    }
    void out(std::uint16_t address, std::uint8_t value) override {
        ::outb(value, address);
    }
#else
    int permit(std::uint16_t, unsigned, bool) override {
        return ENOSYS;
    }
    // Never reached: nothing is granted.
    std::uint8_t in(std::uint16_t) override {
        return 0xFF;
    }
    void out(std::uint16_t, std::uint8_t) override {}
#endif
};

}  // namespace

PortInstructions& processorPortInstructions() {
    // One shared instance, built on first use and kept until the program ends; it holds no state
    // of its own.
    static ProcessorPortInstructions instructions;
    return instructions;
}

}  // namespace varnok
