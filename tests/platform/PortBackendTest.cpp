#include <gtest/gtest.h>
#include <sys/io.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>

#include "ScratchRoots.h"
#include "platform/FallbackPort.h"
#include "platform/KernelPortList.h"
#include "platform/PpdevPort.h"
#include "platform/RawIoPort.h"
#include "platform/RecordingPort.h"
#include "platform/SystemPort.h"
#include "platform/UserError.h"
#include "support/RefusingPort.h"

namespace fs = std::filesystem;

namespace varnok {
namespace {

using testing::ScratchRoots;

// The claim as a run makes it: the port named from one reading of the kernel's list.
void openAt(PortBackend& port, std::uint16_t base) {
    const std::vector<ListedPort> listed = port.listedPorts();
    port.open(portAt(base, listed), listed);
}

TEST_F(ScratchRoots, AMissingNodeIsRefusedWithItsRemedy) {
    PpdevPort port(PortSelector::Menu, proc(), dev());
    try {
        openAt(port, 0x278);
        FAIL() << "opened a port that does not exist";
    } catch (const PortMissing& refused) {
        const std::string text = refused.what();
        EXPECT_NE(text.find("LPT2 (0x0278)"), std::string::npos) << text;
        EXPECT_NE(text.find((dev() / "parport1").string()), std::string::npos) << text;
        EXPECT_NE(text.find("modprobe parport_pc ppdev"), std::string::npos) << text;
    }
}

TEST_F(ScratchRoots, ABaseTheKernelDoesNotListIsRefusedNamingThePortsItLists) {
    announce("parport0", "888\t1912");
    announce("parport1", "956\t1980");
    PpdevPort port(PortSelector::Menu, proc(), dev());
    try {
        openAt(port, 0x278);
        FAIL() << "opened a port the kernel does not list";
    } catch (const PortMissing& refused) {
        const std::string text = refused.what();
        EXPECT_EQ(text.find("Port LPT2 (0x0278) inaccessible : aucun port parallèle à cette "
                            "adresse sur cette machine (le noyau signale : LPT1 (0x0378), "
                            "parport1 (0x03BC))"),
                  0u)
            << text;
        EXPECT_EQ(text.find("parport?"), std::string::npos) << text;
        EXPECT_EQ(text.find("modprobe"), std::string::npos) << text;
    }
}

// The same refusal from a terminal tool names the option that chooses the port, never a menu.
TEST_F(ScratchRoots, ATerminalToolsRefusalPointsToThePortOption) {
    announce("parport0", "53264\t53272");
    PpdevPort port(PortSelector::Option, proc(), dev());
    try {
        openAt(port, 0x378);
        FAIL() << "opened a port the kernel does not list";
    } catch (const PortMissing& refused) {
        EXPECT_STREQ(refused.what(),
                     "Port LPT1 (0x0378) inaccessible : aucun port parallèle à cette adresse sur "
                     "cette machine (le noyau signale : parport0 (0xD010)). Choisissez-le avec "
                     "--port 0xD010");
    }
}

TEST_F(ScratchRoots, ACardsRefusalNamesItAsTheKernelDoes) {
    announce("parport0", "53264\t53272");
    PpdevPort port(PortSelector::Menu, proc(), dev());
    try {
        openAt(port, 0xD010);
        FAIL() << "opened a node that does not exist";
    } catch (const PortMissing& refused) {
        EXPECT_EQ(std::string(refused.what()).find("Port parport0 (0xD010) inaccessible : "), 0u)
            << refused.what();
    }
}

// Entries as the kernel writes them, and as a damaged or unreadable folder leaves them; a second
// range the kernel does not give is none, never one guessed from the base.
TEST_F(ScratchRoots, TheKernelsListReadsEveryWellFormedEntryInItsOrder) {
    announce("parport10", "49152\t49160");
    announce("parport2", "888 1912");
    announce("parport0", "53264\t53272");
    announce("parport1", "56320");
    announce("parport3", "not a number");
    announce("parport4", "70000\t70008");
    announce("parport6", "64512\t0");
    announce("parport7", "61440\t65534");
    announce("parport8", "889\t1913");
    fs::create_directories(proc() / "parport5");
    fs::create_directories(proc() / "other");
    std::ofstream(proc() / "other" / "base-addr") << "632\t1656\n";
    std::ofstream(proc() / "parport0" / "modes") << "PCSPP,TRISTATE,COMPAT,EPP,ECP\n";
    std::ofstream(proc() / "parport2" / "modes") << "PCSPP,TRISTATE,ECPX\n";
    const std::vector<ListedPort> expected{
        {"parport0", 0xD010, 0xD018, true},        {"parport1", 0xDC00, std::nullopt, false},
        {"parport2", 0x0378, 0x0778, false},       {"parport6", 0xFC00, std::nullopt, false},
        {"parport7", 0xF000, std::nullopt, false}, {"parport10", 0xC000, 0xC008, false}};
    EXPECT_EQ(readKernelPortList(proc()), expected);
    EXPECT_TRUE(readKernelPortList(proc() / "missing").empty());
}

// devices/ as the kernel fills it: a folder per registered driver, and the file `active`.
TEST_F(ScratchRoots, TheDriversRegisteredOnAPortAreTheEntriesOfItsDevicesFolderButActive) {
    announce("parport0", "888\t1912");
    fs::create_directories(proc() / "parport0/devices/ppdev0");
    fs::create_directories(proc() / "parport0/devices/lp");
    std::ofstream(proc() / "parport0/devices/active") << "lp\n";
    EXPECT_EQ(driversRegisteredOn(proc(), "parport0"), (std::vector<std::string>{"lp", "ppdev0"}));
    fs::remove_all(proc() / "parport0/devices/lp");
    fs::remove_all(proc() / "parport0/devices/ppdev0");
    EXPECT_TRUE(driversRegisteredOn(proc(), "parport0").empty());
    EXPECT_TRUE(driversRegisteredOn(proc(), "parport1").empty());
}

TEST_F(ScratchRoots, ANodeThatIsNotAParallelPortIsRefused) {
    std::ofstream(dev() / "parport0") << "not a device";
    PpdevPort port(PortSelector::Menu, proc(), dev());
    EXPECT_THROW(openAt(port, 0x378), UserError);
}

struct RefusalCase {
    int error;
    bool claiming;
    std::string remedy;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << "errno " << c.error << (c.claiming ? " at claim" : " at open");
}

class PortRefusalText : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PortRefusalText, NamesThePortAndTheRemedy) {
    const RefusalCase& c = GetParam();
    const std::string text = portRefusal("LPT1 (0x0378)", "/dev/parport0", c.error, c.claiming);
    EXPECT_EQ(text.find("Port LPT1 (0x0378)"), 0u) << text;
    EXPECT_NE(text.find(c.remedy), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, PortRefusalText,
    ::testing::Values(RefusalCase{ENOENT, false, "modprobe parport_pc ppdev"},
                      RefusalCase{ENXIO, false, "modprobe parport_pc ppdev"},
                      RefusalCase{EACCES, false, "groupe lp"},
                      RefusalCase{EPERM, false, "groupe lp"}, RefusalCase{EBUSY, false, "rmmod lp"},
                      // An exclusive claim of a port the printer driver registered: ENXIO.
                      RefusalCase{ENXIO, true, "rmmod lp"}, RefusalCase{EBUSY, true, "rmmod lp"},
                      RefusalCase{EIO, false, "/dev/parport0"}));

// A programming error in every backend, never a port reported lost.
TEST_F(ScratchRoots, AnAccessWithNoPortClaimedIsALogicError) {
    PpdevPort ppdev(PortSelector::Menu, proc(), dev());
    RawIoPort raw(proc() / "ioports");
    RecordingPort second;
    FallbackPort fallback(ppdev, second);
    for (PortBackend* backend : std::initializer_list<PortBackend*>{&ppdev, &raw, &fallback}) {
        EXPECT_THROW(backend->write(0x378, 0x00), std::logic_error);
        EXPECT_THROW(backend->read(0x37A), std::logic_error);
    }
}

TEST(FallbackPort, UsesTheSecondBackendWhenTheFirstHasNoDriverForThePort) {
    testing::RefusingPort first("first", testing::RefusingPort::Refusal::Missing);
    RecordingPort second;
    FallbackPort port(first, second);
    port.open(kLpt1Port, {});
    port.write(0x378, 0x5A);
    EXPECT_EQ(second.writesTo(0x378), std::vector<std::uint8_t>{0x5A});
}

TEST(FallbackPort, NeverReachesBehindAPortThatIsBusyOrForbidden) {
    testing::RefusingPort first("Port LPT1 (0x0378) occupé");
    RecordingPort second;
    FallbackPort port(first, second);
    EXPECT_THROW(port.open(kLpt1Port, {}), UserError);
    EXPECT_TRUE(second.events().empty());
}

TEST(FallbackPort, WhenBothRefuseTheFirstReasonIsReported) {
    testing::RefusingPort first("pas de /dev/parport0", testing::RefusingPort::Refusal::Missing);
    testing::RefusingPort second("ioperm refusé");
    FallbackPort port(first, second);
    try {
        openAt(port, 0x378);
        FAIL();
    } catch (const UserError& refused) {
        EXPECT_STREQ(refused.what(), "pas de /dev/parport0");
    }
}

bool machineHasParallelPortAccess() {
    if (fs::exists("/dev/parport0") || ::ioperm(0x378, 3, 1) == 0) {
        ::ioperm(0x378, 3, 0);
        return true;
    }
    return false;
}

TEST(SystemPort, ThisMachineRefusesLpt1WithAFrenchReason) {
    if (machineHasParallelPortAccess()) {
        GTEST_SKIP() << "this machine can reach LPT1; the refusal cannot be shown here";
    }
    SystemPort port;
    try {
        openAt(port, 0x378);
        FAIL() << "LPT1 opened on a machine without a parallel port";
    } catch (const UserError& refused) {
        EXPECT_EQ(std::string(refused.what()).find("Port LPT1 (0x0378)"), 0u) << refused.what();
    }
}

TEST(RecordingPort, KeepsEveryAccessInOrderAndReadsBackTheLastWrite) {
    RecordingPort port;
    port.open(kLpt1Port, {});
    port.write(0x378, 0x08);
    port.write(0x37A, 0x01);
    const std::uint8_t control = port.read(0x37A);
    port.waited(5);
    port.write(0x378, 0x00);
    using K = PortEvent::Kind;
    const std::vector<PortEvent> expected{{K::Open, 0x378, 0},     {K::Write, 0x378, 0x08},
                                          {K::Write, 0x37A, 0x01}, {K::Read, 0x37A, 0x01},
                                          {K::Wait, 0, 5},         {K::Write, 0x378, 0x00}};
    EXPECT_EQ(control, 0x01);
    EXPECT_EQ(port.events(), expected);
    EXPECT_EQ(port.writesTo(0x378), (std::vector<std::uint8_t>{0x08, 0x00}));
    EXPECT_EQ(port.writeCount(), 3u);
}

}  // namespace
}  // namespace varnok
