#include "PortInstructionTrap.h"

#include <signal.h>
#include <ucontext.h>

namespace varnok::emulation {
namespace {

PortAnswer answerOf = nullptr;

#if defined(__x86_64__)
// The byte forms glibc's inb and outb compile to: through DX, or to an 8-bit immediate port.
struct Instruction {
    bool write;
    std::uint16_t address;
    unsigned length;
};

std::optional<Instruction> decode(const std::uint8_t* code, greg_t dx) {
    const auto port = static_cast<std::uint16_t>(dx);
    switch (code[0]) {
        case 0xEC:
            return Instruction{false, port, 1};
        case 0xEE:
            return Instruction{true, port, 1};
        case 0xE4:
            return Instruction{false, code[1], 2};
        case 0xE6:
            return Instruction{true, code[1], 2};
        default:
            return std::nullopt;
    }
}

void answerFault(int, siginfo_t* info, void* context) {
    greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    // A port instruction without the right is a general protection fault, which the kernel
    // reports as SI_KERNEL; a bad memory access has a code of its own.
    if (info->si_code == SI_KERNEL) {
        const auto* code = reinterpret_cast<const std::uint8_t*>(registers[REG_RIP]);
        if (const std::optional<Instruction> instruction = decode(code, registers[REG_RDX])) {
            const auto al = static_cast<std::uint8_t>(registers[REG_RAX]);
            if (const std::optional<std::uint8_t> value =
                    answerOf(instruction->address, instruction->write, al)) {
                if (!instruction->write) {
                    registers[REG_RAX] = (registers[REG_RAX] & ~greg_t{0xFF}) | *value;
                }
                registers[REG_RIP] += instruction->length;
                return;
            }
        }
    }
    // The instruction runs again, and the fault now takes its default course.
    ::signal(SIGSEGV, SIG_DFL);
}
#endif

}  // namespace

bool trapPortInstructions(PortAnswer answer) {
#if defined(__x86_64__)
    answerOf = answer;
    struct sigaction action = {};
    action.sa_sigaction = answerFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGSEGV, &action, nullptr) == 0;
#else
    (void)answer;
    return false;
#endif
}

}  // namespace varnok::emulation
