// Preloaded into an unmodified program (LD_PRELOAD), it answers the system calls that reach a
// parallel port as a machine with the configured ports would, with the simulated board behind
// them. Configuration, read once at load:
//   VARNOK_EMULATION_DIR         folder for the emulated /proc files and the reports (required)
//   VARNOK_EMULATED_PORTS        base addresses of parport0, parport1, ... (default 0x378;
//                                empty: the kernel lists no port)
//   VARNOK_EMULATED_FAULT        no-node, denied, busy, held, orphan, orphan-no-list or vanish
//                                (default: none)
//   VARNOK_EMULATED_VANISH_AFTER register writes before the port vanishes (default 100)
//   VARNOK_EMULATED_PART         the chip on every board: 873 ... 877, 873A ... 877A (default 877),
//                                whatever part the run asks for
//   VARNOK_EMULATED_CHIP         what the chip holds before the run: "protected" (every word
//                                written, code and data protection on) or the path of a HEX
//                                file (default: erased)
//   VARNOK_EMULATED_STUCK_BIT    ADDRESS:BIT=LEVEL: that bit of the word at ADDRESS (program or
//                                configuration space) always reads LEVEL, 0 or 1
//   VARNOK_EMULATED_ERASE        none: the chip's erases change nothing (default: they erase)
//   VARNOK_EMULATED_LINE         the return line's status input: ack (pin 10, the default),
//                                busy, paper-end, select or error; unstable: on pin 10, every
//                                third status read inverted; none: no line, D1 straight to PGD
//   VARNOK_EMULATED_SIGNAL_AT    SIGNAL@WRITES: the program gets SIGNAL (TERM, INT, HUP) right
//                                after that many register writes, 0 meaning right after the claim
//                                (default: none)
//   VARNOK_EMULATED_JUMPER       prgm: the jumper in PRGM from the start, as a switch or a test
//                                jig holds it; normal: left on NORMAL, the signals below do not
//                                move it (default: NORMAL, moved by the signals)
//   VARNOK_EMULATED_RAW_IO       1: ioperm is granted for the emulated ports' registers (each an
//                                ECP port, its extended control register at its second range + 2),
//                                which answer the in and out instructions as EmulatedRawPort says
//                                (default: ioperm refused); iopl is always refused
//   VARNOK_EMULATED_DRIVER       a driver the kernel lists as registered on every port, in its
//                                devices/ folder, such as lp (default: none)
// SIGUSR1 moves the board's jumper to PRGM, SIGUSR2 back to NORMAL. Each release, close and
// the exit write parportN.hex (the chip), parportN.log (the port's story) and parportN.trace
// (every claim, release and register access, with its time) in the folder.
// Raw port I/O never reaches a real I/O port: ioperm is refused, or only recorded, the process
// then holding no real right to any port, and its port instructions answered from the emulation.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "BoardSetup.h"
#include "EmulatedParport.h"
#include "EmulatedRawPort.h"
#include "EmulationSettings.h"
#include "PortInstructionTrap.h"

namespace fs = std::filesystem;
using varnok::Jumper;
using varnok::emulation::BoardSetup;
using varnok::emulation::EmulatedParport;
using varnok::emulation::EmulatedRawPort;
using varnok::emulation::Fault;
using varnok::emulation::setting;

#define EXPORTED extern "C" __attribute__((visibility("default")))

namespace {

// The C library's own function behind ours, looked up once at its first use: other libraries'
// initialisers may open files before this one's globals are set.
template <auto& ours>
auto* real(const char* name) {
    using Function = std::remove_reference_t<decltype(ours)>;
    static auto* const function = reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
    return function;
}

std::atomic<int> pendingJumper{-1};

Fault faultSetting() {
    return varnok::emulation::namedSetting<Fault>("VARNOK_EMULATED_FAULT",
                                                  {{"", Fault::None},
                                                   {"no-node", Fault::NoNode},
                                                   {"denied", Fault::Denied},
                                                   {"busy", Fault::Busy},
                                                   {"held", Fault::Held},
                                                   {"orphan", Fault::Orphan},
                                                   {"orphan-no-list", Fault::OrphanNoList},
                                                   {"vanish", Fault::Vanish}});
}

std::optional<varnok::emulation::SignalAt> signalAtSetting() {
    const std::string text = setting("VARNOK_EMULATED_SIGNAL_AT");
    if (text.empty()) {
        return std::nullopt;
    }
    static const std::map<std::string, int> signals{
        {"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}};
    const std::size_t at = text.find('@');
    const auto signal = signals.find(text.substr(0, at));
    if (at == std::string::npos || signal == signals.end()) {
        varnok::emulation::badSetting("VARNOK_EMULATED_SIGNAL_AT", text);
    }
    return varnok::emulation::SignalAt{signal->second, std::stoul(text.substr(at + 1))};
}

// Read with the real open: the stream classes would come back through fopen below.
std::string readFile(const char* path) {
    const int fd = real<::open>("open")(path, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error(std::strerror(errno));
    }
    std::string text;
    char block[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, block, sizeof block)) > 0) {
        text.append(block, static_cast<std::size_t>(got));
    }
    real<::close>("close")(fd);
    if (got < 0) {
        throw std::runtime_error(std::strerror(errno));
    }
    return text;
}

// Written with the real open, as readFile reads.
void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    const int fd =
        real<::open>("open")(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::perror(file.c_str());
        std::abort();
    }
    real<::close>("close")(fd);
}

class Emulation {
public:
    Emulation() : dir_(setting("VARNOK_EMULATION_DIR")) {
        if (dir_.empty()) {
            return;
        }
        const Fault fault = faultSetting();
        const std::size_t vanishAfter = std::stoul(setting("VARNOK_EMULATED_VANISH_AFTER", "100"));
        const auto signalAt = signalAtSetting();
        board_ = BoardSetup::fromEnvironment(readFile);
        const bool rawIo = setting("VARNOK_EMULATED_RAW_IO") == "1";
        const std::string driver = setting("VARNOK_EMULATED_DRIVER");
        std::string ioports;
        std::string bases = setting("VARNOK_EMULATED_PORTS", "0x378");
        for (std::size_t start = 0; start < bases.size();) {
            const std::size_t comma = std::min(bases.find(',', start), bases.size());
            const auto base = varnok::emulation::parseAddress(bases.substr(start, comma - start));
            if (!base) {
                varnok::emulation::badSetting("VARNOK_EMULATED_PORTS", bases);
            }
            const std::string name = "parport" + std::to_string(ports_.size());
            const fs::path listed = dir_ / "proc/sys/dev/parport" / name;
            // A node with no port behind it: the kernel lists nothing for it.
            if (fault != Fault::Orphan && fault != Fault::OrphanNoList) {
                writeFile(listed / "base-addr",
                          std::to_string(*base) + "\t" + std::to_string(*base + 0x400) + "\n");
                writeFile(listed / "modes", "PCSPP,TRISTATE,COMPAT,ECP\n");
                writeFile(listed / "devices/active", "none\n");
                if (!driver.empty()) {
                    fs::create_directories(listed / "devices" / driver);
                }
                char range[64];
                std::snprintf(range, sizeof range, "  %04x-%04x : %s\n", *base, *base + 2u,
                              name.c_str());
                ioports += range;
            }
            ports_.push_back(std::make_unique<EmulatedParport>(*base, board_.part, fault,
                                                               vanishAfter, signalAt));
            board_.apply(ports_.back()->board());
            if (rawIo) {
                rawPorts_.push_back(std::make_unique<EmulatedRawPort>(
                    *ports_.back(), *base, static_cast<std::uint16_t>(*base + 0x400 + 2)));
            }
            start = comma + 1;
        }
        if (fault != Fault::OrphanNoList) {
            fs::create_directories(dir_ / "proc/sys/dev/parport");
        }
        writeFile(dir_ / "proc/ioports", "0000-0cf7 : PCI Bus 0000:00\n" + ioports);
    }

    // Where the emulated kernel keeps a /proc file the port code reads, if it is one.
    std::optional<std::string> redirected(const char* path) const {
        if (dir_.empty() || path == nullptr) {
            return std::nullopt;
        }
        const std::string_view name(path);
        const std::string_view parports = "/proc/sys/dev/parport";
        if (name == "/proc/ioports" ||
            (name.starts_with(parports) &&
             (name.size() == parports.size() || name[parports.size()] == '/'))) {
            return (dir_ / name.substr(1)).string();
        }
        return std::nullopt;
    }

    // The emulated port whose device node `path` names, if it is one.
    std::optional<std::size_t> nodeNumber(const char* path) const {
        const std::string_view prefix = "/dev/parport";
        if (dir_.empty() || path == nullptr || !std::string_view(path).starts_with(prefix)) {
            return std::nullopt;
        }
        const std::string digits(path + prefix.size());
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        return std::stoul(digits);
    }

    // An open of /dev/parportN: a descriptor of its own, or -1 with errno.
    int openNode(std::size_t number, int flags) {
        const std::lock_guard lock(mutex_);
        const int error = number < ports_.size() ? ports_[number]->openError() : ENOENT;
        if (error != 0) {
            errno = error;
            return -1;
        }
        const int fd = real<::open>("open")("/dev/null", O_RDWR | (flags & O_CLOEXEC));
        if (fd >= 0) {
            nodes_[fd] = number;
            opened_.push_back(number);
        }
        return fd;
    }

    std::optional<int> ioctl(int fd, unsigned long request, unsigned char* byte) {
        const std::lock_guard lock(mutex_);
        EmulatedParport* port = portOf(fd);
        if (port == nullptr) {
            return std::nullopt;
        }
        const int jumper = pendingJumper.exchange(-1);
        if (jumper >= 0 && board_.jumper != BoardSetup::JumperSetting::LeftNormal) {
            port->board().setJumper(static_cast<Jumper>(jumper));
        }
        const int error = port->ioctl(request, byte);
        if (request == PPRELEASE) {
            report(nodes_.at(fd));
        }
        return error;
    }

    void close(int fd) {
        const std::lock_guard lock(mutex_);
        if (EmulatedParport* port = portOf(fd)) {
            port->closed();
            report(nodes_.at(fd));
            nodes_.erase(fd);
        }
    }

    // An ioperm: granted only for the emulated ports' registers, whose grant claims the port and
    // whose return releases it. Nothing real is granted.
    int permit(unsigned long first, unsigned long count, bool granted) {
        const std::lock_guard lock(mutex_);
        for (unsigned long address = first; address < first + count; ++address) {
            if (address > 0xFFFF || rawPortOf(static_cast<std::uint16_t>(address)) == nullptr) {
                return EPERM;
            }
        }
        for (unsigned long address = first; address < first + count; ++address) {
            if (granted) {
                granted_.insert(static_cast<std::uint16_t>(address));
            } else {
                granted_.erase(static_cast<std::uint16_t>(address));
            }
        }
        for (std::size_t number = 0; number < rawPorts_.size(); ++number) {
            EmulatedRawPort& port = *rawPorts_[number];
            if (port.base() < first || port.base() >= first + count) {
                continue;
            }
            if (granted) {
                port.claim();
                opened_.push_back(number);
            } else {
                port.release();
                report(number);
            }
        }
        return 0;
    }

    // A port instruction of the program, on a register it was granted.
    std::optional<std::uint8_t> rawAccess(std::uint16_t address, bool write, std::uint8_t value) {
        const std::lock_guard lock(mutex_);
        EmulatedRawPort* port = rawPortOf(address);
        if (port == nullptr || !granted_.contains(address)) {
            return std::nullopt;
        }
        if (write) {
            port->out(address, value);
            return value;
        }
        return port->in(address);
    }

    bool answersRawIo() const { return !rawPorts_.empty(); }

    // Only the nodes this process opened: a shell or tool run under it leaves no report.
    void reportOpened() {
        const std::lock_guard lock(mutex_);
        for (const std::size_t number : opened_) {
            report(number);
        }
    }

private:
    EmulatedParport* portOf(int fd) {
        const auto node = nodes_.find(fd);
        return node == nodes_.end() ? nullptr : ports_[node->second].get();
    }

    EmulatedRawPort* rawPortOf(std::uint16_t address) {
        for (const auto& port : rawPorts_) {
            if (port->owns(address)) {
                return port.get();
            }
        }
        return nullptr;
    }

    void report(std::size_t number) {
        const std::string name = "parport" + std::to_string(number);
        ports_[number]->writeReport(dir_ / (name + ".hex"), dir_ / (name + ".log"),
                                    dir_ / (name + ".trace"));
        if (number < rawPorts_.size()) {
            std::ofstream log(dir_ / (name + ".log"), std::ios::app);
            rawPorts_[number]->writeReport(log);
        }
    }

    fs::path dir_;
    BoardSetup board_;
    std::vector<std::unique_ptr<EmulatedParport>> ports_;
    std::vector<std::unique_ptr<EmulatedRawPort>> rawPorts_;
    std::set<std::uint16_t> granted_;
    std::map<int, std::size_t> nodes_;
    std::vector<std::size_t> opened_;
    // Recursive: a report closes its files, and a close may come back through close() below.
    std::recursive_mutex mutex_;
};

// Never destroyed: the program's own exit may still close descriptors after static destructors.
Emulation& emulation() {
    static Emulation* const instance = new Emulation;
    return *instance;
}

int openPath(const char* path, int flags, mode_t mode) {
    if (const auto number = emulation().nodeNumber(path)) {
        return emulation().openNode(*number, flags);
    }
    const auto file = emulation().redirected(path);
    return real<::open>("open")(file ? file->c_str() : path, flags, mode);
}

mode_t modeArgument(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, mode_t) : 0;
}

std::optional<std::uint8_t> answerRawAccess(std::uint16_t address, bool write, std::uint8_t value) {
    return emulation().rawAccess(address, write, value);
}

__attribute__((constructor)) void startEmulation() {
    if (emulation().answersRawIo() && !varnok::emulation::trapPortInstructions(answerRawAccess)) {
        std::fprintf(stderr,
                     "VARNOK_EMULATED_RAW_IO : instructions d'entrée-sortie non émulées ici\n");
        std::abort();
    }
    std::signal(SIGUSR1, [](int) { pendingJumper = static_cast<int>(Jumper::Prgm); });
    std::signal(SIGUSR2, [](int) { pendingJumper = static_cast<int>(Jumper::Normal); });
}

__attribute__((destructor)) void reportAtExit() {
    emulation().reportOpened();
}

}  // namespace

EXPORTED int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openPath(path, flags, mode);
}

EXPORTED int __open_2(const char* path, int flags) {
    return openPath(path, flags, 0);
}

EXPORTED int openat(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if (path[0] == '/') {
        return openPath(path, flags, mode);
    }
    return real<::openat>("openat")(dirfd, path, flags, mode);
}

EXPORTED FILE* fopen(const char* path, const char* mode) {
    const auto file = emulation().redirected(path);
    return real<::fopen>("fopen")(file ? file->c_str() : path, mode);
}

// The large-file names do the same.
EXPORTED int open64(const char* path, int flags, ...) __attribute__((alias("open")));
EXPORTED int __open64_2(const char* path, int flags) __attribute__((alias("__open_2")));
EXPORTED int openat64(int dirfd, const char* path, int flags, ...) __attribute__((alias("openat")));
EXPORTED FILE* fopen64(const char* path, const char* mode) __attribute__((alias("fopen")));

EXPORTED DIR* opendir(const char* path) {
    const auto folder = emulation().redirected(path);
    return real<::opendir>("opendir")(folder ? folder->c_str() : path);
}

EXPORTED int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    const std::optional<int> error =
        emulation().ioctl(fd, request, static_cast<unsigned char*>(argument));
    if (!error) {
        return real<::ioctl>("ioctl")(fd, request, argument);
    }
    if (*error != 0) {
        errno = *error;
        return -1;
    }
    return 0;
}

EXPORTED int close(int fd) {
    emulation().close(fd);
    return real<::close>("close")(fd);
}

EXPORTED int ioperm(unsigned long first, unsigned long count, int granted) noexcept {
    const int error = emulation().permit(first, count, granted != 0);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return 0;
}

EXPORTED int iopl(int) noexcept {
    errno = EPERM;
    return -1;
}
