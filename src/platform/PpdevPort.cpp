/*
 * Drives a parallel port through a ppdev node: open claims the node exclusively, write and read
 * turn a register address into the matching ioctl, and close releases the claim. The descriptor,
 * base and description are stored together once the claim has succeeded, and a negative descriptor
 * means that no port is open. Refusals are sorted by exception type: PortMissing lets a caller try
 * another way to the port, while a plain UserError does not. An access that fails after the claim
 * raises PortLost.
 */
#include "platform/PpdevPort.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/KernelPortList.h"
#include "platform/SystemReason.h"
#include "platform/UserError.h"

namespace fs = std::filesystem;

namespace varnok {

std::string portRefusal(const std::string& port, const fs::path& node, int error, bool claiming) {
    // With an exclusive claim, ppdev answers ENXIO when another driver has registered the port.
    if (claiming && (error == ENXIO || error == EBUSY)) {
        // Without this, ENXIO from a claim would fall into the case below that says the node does
        // not exist and advise loading modules, when the port is in fact taken.
        error = EBUSY;
    }
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return "Port " + port + " inaccessible : " + node.string() +
                   " n'existe pas. Chargez les modules du port parallèle (modprobe parport_pc "
                   "ppdev) et vérifiez que ce port existe sur la machine";
        case EACCES:
        case EPERM:
            return "Port " + port + " inaccessible : accès refusé à " + node.string() +
                   ". Ajoutez l'utilisateur au groupe lp (adduser NOM lp), puis ouvrez une "
                   "nouvelle session";
        case EBUSY:
            return "Port " + port +
                   " occupé : un autre pilote ou programme le tient (souvent le "
                   "pilote d'imprimante lp, que « rmmod lp » décharge)";
        default:
            return "Port " + port + " inaccessible : " + node.string() + " : " +
                   systemReason(error);
    }
}

namespace {

// The refusal of a port where the kernel lists none, naming those it does list and where to
// choose one.
std::string noPortAt(const PortChoice& port, const std::vector<ListedPort>& listed,
                     PortSelector selector) {
    // An empty list means no driver announces a port, so the remedy is to load modules; otherwise
    // the remedy is to pick one of the listed ports.
    const std::string refused = "Port " + port.description() + " inaccessible : ";
    if (listed.empty()) {
        return refused +
               "le noyau ne signale aucun port parallèle. Chargez les modules du port parallèle "
               "(modprobe parport_pc ppdev) et vérifiez que ce port existe sur la machine";
    }
    return refused + "aucun port parallèle à cette adresse sur cette machine (le noyau signale : " +
           describeListed(listed) + "). " + chooseAmong(listed, selector);
}

// A node that the claim found no port behind (ENXIO), where the kernel lists no port at all: it
// says so where its list can be read, and names both causes where it cannot, since ppdev answers
// the same to an exclusive claim of a port another driver holds.
[[noreturn]] void throwUnclaimedNode(const PortChoice& port, const fs::path& node,
                                     bool listReadable) {
    // A readable list that is empty settles that there is no port, so PortMissing is right. An
    // unreadable one leaves open that another driver holds the port, so the refusal must not
    // invite a second way in.
    if (listReadable) {
        // The selector has no effect here: with an empty list, noPortAt returns before using it.
        throw PortMissing(noPortAt(port, {}, PortSelector::Menu));
    }
    throw UserError("Port " + port.description() + " inaccessible : " + node.string() +
                    " ne peut pas être réservé : aucun port parallèle derrière ce nœud, ou un "
                    "autre pilote le tient (souvent le pilote d'imprimante lp, que « rmmod lp » "
                    "décharge)");
}

}  // namespace

PpdevPort::PpdevPort(PortSelector selector, fs::path procRoot, fs::path devRoot)
    : selector_(selector), procRoot_(std::move(procRoot)), devRoot_(std::move(devRoot)) {}

PpdevPort::~PpdevPort() {
    // Releases a port still claimed, so that an exception during a run does not leave it reserved.
    close();
}

std::vector<ListedPort> PpdevPort::listedPorts() const {
    return readKernelPortList(procRoot_);
}

bool PpdevPort::kernelListReadable() const {
    std::error_code error;
    // The iterator is opened only for its error code: an empty folder counts as readable, which
    // readKernelPortList cannot tell from a missing one.
    fs::directory_iterator list(procRoot_, error);
    return !error;
}

void PpdevPort::open(const PortChoice& port, const std::vector<ListedPort>& listed) {
    // Whatever was open is released first, so a refused open leaves no port open, not the previous
    // one.
    close();
    // Without this test the path would be the device folder itself, and the refusal would name
    // that instead of the missing port.
    if (port.node.empty()) {
        throw PortMissing(noPortAt(port, listed, selector_));
    }
    const fs::path node = devRoot_ / port.node;
    const std::string name = port.description();
    // O_CLOEXEC keeps the descriptor out of programs this process starts; an inherited copy could
    // hold the port after close.
    const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // These three codes mean that nothing answers at the node. Others, such as EACCES, concern
        // a port that may exist, so they stay final.
        if (error == ENOENT || error == ENODEV || error == ENXIO) {
            throw PortMissing(portRefusal(name, node, error));
        }
        throw UserError(portRefusal(name, node, error));
    }
    // Exclusive, so that no printer driver touches the lines during a run.
    for (const unsigned long request : {PPEXCL, PPCLAIM}) {
        // PPEXCL only marks the descriptor; PPCLAIM takes the port and acts on that mark, so the
        // order matters.
        if (::ioctl(fd, request) != 0) {
            const int error = errno;
            ::close(fd);
            // ENXIO is ambiguous only when the list was empty. Where the kernel lists ports, it is
            // reported below as a port held by another driver.
            if (error == ENXIO && listed.empty()) {
                throwUnclaimedNode(port, node, kernelListReadable());
            }
            throw UserError(portRefusal(name, node, error, true));
        }
    }
    // Reached only with both requests granted, so a failed claim never leaves a closed descriptor
    // in fd_.
    fd_ = fd;
    base_ = port.base();
    description_ = name;
}

std::optional<unsigned long> PpdevPort::registerRequest(std::uint16_t address, bool write) const {
    // portBase clears the two low bits: 0x037A gives 0x0378 and passes for LPT1, while 0x0778
    // keeps its own base and is refused.
    if (fd_ < 0 || portBase(address) != base_) {
        return std::nullopt;
    }
    // For base 0x0378, 0x0378 is data, 0x0379 status, which can only be read, and 0x037A control.
    // 0x037B passes the base test but has no request, so it ends in the default.
    switch (address - base_) {
        case 0:
            return write ? PPWDATA : PPRDATA;
        case 1:
            return write ? std::nullopt : std::optional<unsigned long>(PPRSTATUS);
        case 2:
            return write ? PPWCONTROL : PPRCONTROL;
        default:
            return std::nullopt;
    }
}

void PpdevPort::throwAccessFailure(bool write, int error) const {
    // The error comes as an argument because building these strings could overwrite errno.
    throw PortLost(accessFailure(write, description_) + " : " + systemReason(error));
}

void PpdevPort::write(std::uint16_t address, std::uint8_t value) {
    const std::optional<unsigned long> request = registerRequest(address, true);
    if (!request) {
        throw registerOutsideTheClaim(address);
    }
    // ppdev takes the byte through a pointer, hence a local variable to point to.
    unsigned char byte = value;
    if (::ioctl(fd_, *request, &byte) != 0) {
        // Read before the text is built: an allocation may change it.
        const int error = errno;
        throwAccessFailure(true, error);
    }
}

std::uint8_t PpdevPort::read(std::uint16_t address) {
    const std::optional<unsigned long> request = registerRequest(address, false);
    if (!request) {
        throw registerOutsideTheClaim(address);
    }
    unsigned char byte = 0;
    if (::ioctl(fd_, *request, &byte) != 0) {
        // Saved at once, for the same reason as in write.
        const int error = errno;
        throwAccessFailure(false, error);
    }
    return byte;
}

void PpdevPort::close() {
    // Makes close harmless when nothing is open or when called twice, as open and the destructor
    // rely on.
    if (fd_ >= 0) {
        ::ioctl(fd_, PPRELEASE);
        ::close(fd_);
        // base_ and description_ keep their old values; the negative descriptor alone makes
        // registerRequest refuse later accesses.
        fd_ = -1;
    }
}

}  // namespace varnok
