#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScratchRoots.h"
#include "platform/FallbackPort.h"
#include "platform/KernelPortList.h"
#include "platform/PortChoice.h"
#include "platform/PpdevPort.h"
#include "platform/RawIoPort.h"
#include "platform/SystemReason.h"

namespace fs = std::filesystem;

namespace varnok {
namespace {

using testing::ScratchRoots;

// The processor's port instructions as the raw path uses them, each kept as a line:
// "permit 0x0378 3 on", "in 0x077A", "out 0x037A 0x0C". A grant from a port in `refusals` fails
// with its errno; a read answers from `levels`, else 0xFF.
class RecordingInstructions final : public PortInstructions {
public:
    int permit(std::uint16_t first, unsigned count, bool granted) override {
        accesses.push_back("permit " + hexAddress(first) + " " + std::to_string(count) +
                           (granted ? " on" : " off"));
        const auto refusal = refusals.find(first);
        return granted && refusal != refusals.end() ? refusal->second : 0;
    }
    std::uint8_t in(std::uint16_t address) override {
        accesses.push_back("in " + hexAddress(address));
        const auto level = levels.find(address);
        return level != levels.end() ? level->second : 0xFF;
    }
    void out(std::uint16_t address, std::uint8_t value) override {
        accesses.push_back("out " + hexAddress(address) + " " + byteText(value));
    }

    static std::string byteText(std::uint8_t value) {
        char text[8];
        std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
        return text;
    }

    std::vector<std::string> accesses;
    std::map<std::uint16_t, int> refusals;
    std::map<std::uint16_t, std::uint8_t> levels;
};

// /proc/ioports as a process without CAP_SYS_ADMIN reads it, even one allowed raw I/O.
constexpr const char* kZeroedMap = "0000-0000 : PCI Bus 0000:00\n  0000-0000 : parport0\n";
constexpr const char* kEcpModes = "PCSPP,TRISTATE,COMPAT,EPP,ECP";
// ECP mode (FIFO), as a firmware may leave the port: the data register then drives no pin.
constexpr std::uint8_t kFirmwareEcr = 0x75;

// A kernel with parport0, its drivers and /proc/ioports, and the instructions a port uses.
class RawRoots : public ScratchRoots {
protected:
    fs::path ioports() const { return proc() / "ioports"; }
    void kernel(const char* baseAddr, const char* modes, const char* map,
                const std::vector<std::string>& drivers = {}) {
        if (baseAddr != nullptr) {
            announce("parport0", baseAddr);
            std::ofstream(proc() / "parport0/modes") << modes << "\n";
            fs::create_directories(proc() / "parport0/devices");
            std::ofstream(proc() / "parport0/devices/active") << "none\n";
            for (const std::string& driver : drivers) {
                fs::create_directories(proc() / "parport0/devices" / driver);
            }
        }
        std::ofstream(ioports()) << map;
    }
    RawIoPort port() { return RawIoPort(ioports(), proc(), instructions); }
    // The claim as a run makes it: the port named from one reading of the kernel's list.
    void claim(PortBackend& backend, std::uint16_t base) const {
        const std::vector<ListedPort> listed = readKernelPortList(proc());
        backend.open(portAt(base, listed), listed);
    }

    RecordingInstructions instructions;
};

struct ClaimCase {
    const char* what;
    const char* baseAddr;  // nullptr: the kernel keeps no list of its ports
    const char* modes;
    const char* map;
    std::uint16_t base;
    std::vector<std::string> claim;
    std::vector<std::string> release;
};

void PrintTo(const ClaimCase& c, std::ostream* os) {
    *os << c.what;
}

class RawClaim : public RawRoots, public ::testing::WithParamInterface<ClaimCase> {};

// The claim leaves the port as the kernel's claim does for ppdev, the registers between reach
// the port as they are asked, and the release gives the extended control register back.
TEST_P(RawClaim, SetsThePortAsTheKernelsClaimAndGivesItsModeBack) {
    const ClaimCase& c = GetParam();
    kernel(c.baseAddr, c.modes, c.map);
    const std::uint16_t status = c.base + 1;
    instructions.levels = {{0x077A, kFirmwareEcr}, {0xD882, kFirmwareEcr}, {status, 0x7F}};
    RawIoPort raw = port();
    claim(raw, c.base);
    EXPECT_EQ(instructions.accesses, c.claim);
    instructions.accesses.clear();
    raw.write(c.base, 0x08);
    EXPECT_EQ(raw.read(status), 0x7F);
    EXPECT_EQ(instructions.accesses,
              (std::vector<std::string>{"out " + hexAddress(c.base) + " 0x08",
                                        "in " + hexAddress(status)}));
    instructions.accesses.clear();
    raw.close();
    EXPECT_EQ(instructions.accesses, c.release);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, RawClaim,
    ::testing::Values(
        ClaimCase{"a port without the extended register",
                  "888\t1912",
                  "PCSPP,TRISTATE",
                  kZeroedMap,
                  0x0378,
                  {"permit 0x0378 3 on", "out 0x037A 0x0C"},
                  {"permit 0x0378 3 off"}},
        ClaimCase{"a motherboard ECP port",
                  "888\t1912",
                  kEcpModes,
                  kZeroedMap,
                  0x0378,
                  {"permit 0x0378 3 on", "permit 0x077A 1 on", "in 0x077A", "out 0x037A 0x0C",
                   "out 0x077A 0x34"},
                  {"out 0x077A 0x75", "permit 0x077A 1 off", "permit 0x0378 3 off"}},
        ClaimCase{"a PCI card, its extended register in its second range",
                  "56320\t55424",
                  kEcpModes,
                  kZeroedMap,
                  0xDC00,
                  {"permit 0xDC00 3 on", "permit 0xD882 1 on", "in 0xD882", "out 0xDC02 0x0C",
                   "out 0xD882 0x34"},
                  {"out 0xD882 0x75", "permit 0xD882 1 off", "permit 0xDC00 3 off"}},
        ClaimCase{"an ECP port whose second range is 0",
                  "53264\t0",
                  kEcpModes,
                  kZeroedMap,
                  0xD010,
                  {"permit 0xD010 3 on", "out 0xD012 0x0C"},
                  {"permit 0xD010 3 off"}},
        ClaimCase{"an ECP port without a second range, at the top of the I/O space",
                  "64512",
                  kEcpModes,
                  kZeroedMap,
                  0xFC00,
                  {"permit 0xFC00 3 on", "out 0xFC02 0x0C"},
                  {"permit 0xFC00 3 off"}},
        ClaimCase{"a port only /proc/ioports shows",
                  nullptr,
                  nullptr,
                  "0000-0cf7 : PCI Bus 0000:00\n  0378-037a : parport0\n  0778-077a : parport0\n",
                  0x0378,
                  {"permit 0x0378 3 on", "out 0x037A 0x0C"},
                  {"permit 0x0378 3 off"}}));

struct RawRefusalCase {
    const char* what;
    const char* modes;
    std::vector<std::string> drivers;
    std::map<std::uint16_t, int> refusals;
    std::uint16_t base;
    std::string text;
    // The grants tried and given back; no register is ever reached.
    std::vector<std::string> accesses;
};

void PrintTo(const RawRefusalCase& c, std::ostream* os) {
    *os << c.what;
}

class RawRefusal : public RawRoots, public ::testing::WithParamInterface<RawRefusalCase> {};

TEST_P(RawRefusal, NamesTheCauseAndReachesNoRegister) {
    const RawRefusalCase& c = GetParam();
    kernel(c.base == 0xD010 ? "53264\t53272" : "888\t1912", c.modes, kZeroedMap, c.drivers);
    instructions.refusals = c.refusals;
    RawIoPort raw = port();
    try {
        claim(raw, c.base);
        FAIL() << "raw access granted";
    } catch (const UserError& refused) {
        EXPECT_EQ(refused.what(), c.text);
    }
    EXPECT_EQ(instructions.accesses, c.accesses);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RawRefusal,
    ::testing::Values(
        RawRefusalCase{"no port at the base",
                       kEcpModes,
                       {},
                       {},
                       0x0278,
                       "Accès direct au port LPT2 (0x0278) refusé : le noyau ne signale aucun port "
                       "parallèle à l'adresse 0x0278",
                       {}},
        RawRefusalCase{"the printer driver registered on it",
                       kEcpModes,
                       {"lp"},
                       {},
                       0x0378,
                       "Port LPT1 (0x0378) occupé : le pilote lp le tient (« rmmod lp » le "
                       "décharge)",
                       {}},
        RawRefusalCase{"a card held by plip",
                       kEcpModes,
                       {"plip0"},
                       {},
                       0xD010,
                       "Port parport0 (0xD010) occupé : le pilote plip0 le tient (« rmmod plip » "
                       "le décharge)",
                       {}},
        RawRefusalCase{"another program holding it through ppdev",
                       kEcpModes,
                       {"ppdev0"},
                       {},
                       0x0378,
                       "Port LPT1 (0x0378) occupé : un autre programme le tient",
                       {}},
        RawRefusalCase{"no right to the port",
                       kEcpModes,
                       {},
                       {{0x0378, EPERM}},
                       0x0378,
                       "Accès direct au port LPT1 (0x0378) refusé : " + systemReason(EPERM),
                       {"permit 0x0378 3 on"}},
        RawRefusalCase{"no right to the extended register",
                       kEcpModes,
                       {},
                       {{0x077A, EPERM}},
                       0x0378,
                       "Accès direct au port LPT1 (0x0378) refusé : " + systemReason(EPERM),
                       {"permit 0x0378 3 on", "permit 0x077A 1 on", "permit 0x0378 3 off"}},
        RawRefusalCase{"a machine without port instructions",
                       "PCSPP",
                       {},
                       {{0x0378, ENOSYS}},
                       0x0378,
                       "Accès direct au port LPT1 (0x0378) impossible sur cette machine",
                       {"permit 0x0378 3 on"}}));

// ppdev not loaded, the printer driver on the port: the refusal names the driver to unload,
// not only the missing module.
TEST_F(RawRoots, APortHeldBehindAMissingNodeIsRefusedNamingItsDriver) {
    kernel("888\t1912", kEcpModes, kZeroedMap, {"lp"});
    PpdevPort ppdev(PortSelector::Menu, proc(), dev());
    RawIoPort raw = port();
    FallbackPort system(ppdev, raw);
    try {
        claim(system, 0x0378);
        FAIL() << "a port held by lp was reached";
    } catch (const PortHeld& refused) {
        EXPECT_STREQ(
            refused.what(),
            "Port LPT1 (0x0378) occupé : le pilote lp le tient (« rmmod lp » le décharge)");
    }
    EXPECT_TRUE(instructions.accesses.empty());
}

TEST_F(RawRoots, ARegisterOutsideTheClaimIsAProgrammingError) {
    kernel("888\t1912", "PCSPP", kZeroedMap);
    RawIoPort raw = port();
    EXPECT_THROW(raw.write(0x0378, 0x00), std::logic_error);
    claim(raw, 0x0378);
    EXPECT_THROW(raw.write(0x0379, 0x00), std::logic_error);
    EXPECT_THROW(raw.write(0x037B, 0x00), std::logic_error);
    EXPECT_THROW(raw.read(0x037B), std::logic_error);
    EXPECT_THROW(raw.read(0x0377), std::logic_error);
    raw.close();
    EXPECT_THROW(raw.read(0x0379), std::logic_error);
}

struct IoportsCase {
    const char* map;
    std::uint16_t base;
    bool listed;
};

void PrintTo(const IoportsCase& c, std::ostream* os) {
    *os << hexAddress(c.base) << " in \"" << c.map << '"';
}

class KernelPortMap : public RawRoots, public ::testing::WithParamInterface<IoportsCase> {};

TEST_P(KernelPortMap, RawAccessOnlyWhereTheKernelReportsAParallelPort) {
    const IoportsCase& c = GetParam();
    std::ofstream(ioports()) << c.map;
    EXPECT_EQ(kernelListsParallelPortAt(ioports(), c.base), c.listed);
    if (!c.listed) {
        RawIoPort raw = port();
        try {
            claim(raw, c.base);
            FAIL() << "raw access granted where no parallel port is reported";
        } catch (const UserError& refused) {
            const std::string text = refused.what();
            EXPECT_NE(text.find("aucun port parallèle à l'adresse " + hexAddress(c.base)),
                      std::string::npos)
                << text;
        }
    }
}

constexpr const char* kTypicalMap =
    "0000-0cf7 : PCI Bus 0000:00\n"
    "  0000-001f : dma1\n"
    "  0378-037a : parport0\n"
    "  03c0-03df : vga+\n"
    "  03f8-03ff : serial\n";

INSTANTIATE_TEST_SUITE_P(
    Maps, KernelPortMap,
    ::testing::Values(IoportsCase{kTypicalMap, 0x378, true}, IoportsCase{kTypicalMap, 0x278, false},
                      // A range that starts inside the port's registers does not cover them.
                      IoportsCase{"0379-037f : parport0\n", 0x378, false},
                      IoportsCase{"0278-027f : parport1\n0778-077a : parport1\n", 0x278, true},
                      // Something else at the address is no parallel port.
                      IoportsCase{"0378-037a : serial\n", 0x378, false},
                      // As an unprivileged reader sees it: every range reads 0000-0000.
                      IoportsCase{"0000-0000 : parport0\n", 0x378, false},
                      IoportsCase{"", 0x378, false}));

}  // namespace
}  // namespace varnok
