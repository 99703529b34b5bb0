#include "platform/WindowsPortIo.h"

#include <windows.h>

#include <utility>

#include "platform/PortChoice.h"
#include "platform/UserError.h"

namespace varnok {
namespace {

std::string refusal(const std::string& port, const std::string& cause) {
    return "Port " + port + " inaccessible : " + cause;
}

std::string loadFailure(const std::string& dll, DWORD error) {
    switch (error) {
        case ERROR_MOD_NOT_FOUND:
            return "pilote d'accès aux ports introuvable (" + dll + "). Placez " + dll +
                   " à côté de VarnokLVP.exe, puis lancez une fois VarnokLVP en administrateur "
                   "pour installer son pilote";
        case ERROR_BAD_EXE_FORMAT:
            return dll + " n'est pas la version " + (sizeof(void*) == 8 ? "64" : "32") +
                   " bits qu'il faut à VarnokLVP";
        default:
            return dll + " ne se charge pas (erreur Windows " + std::to_string(error) + ")";
    }
}

std::string driverMissing(const std::string& dll) {
    return "le pilote du noyau de " + dll +
           " n'est pas installé. Lancez une fois VarnokLVP en administrateur (« Exécuter en tant "
           "qu'administrateur ») pour l'installer";
}

// GetProcAddress gives every export one type; the detour through void (*)() says the cast to the
// export's own type is meant.
template <typename Function>
Function exported(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
}

}  // namespace

WindowsPortIo::WindowsPortIo(std::string dllName) : dllName_(std::move(dllName)) {}

WindowsPortIo::~WindowsPortIo() {
    close();
    if (library_ != nullptr) {
        ::FreeLibrary(static_cast<HMODULE>(library_));
    }
}

// Windows lists no ports: `listed` is empty.
void WindowsPortIo::open(const PortChoice& port, const std::vector<ListedPort>&) {
    close();
    load(port.description());
    // Without its kernel driver the DLL's IN and OUT would do nothing; older DLLs cannot tell.
    if (driverOpen_ != nullptr && driverOpen_() == 0) {
        throw UserError(refusal(port.description(), driverMissing(dllName_)));
    }
    open_ = true;
    base_ = port.base();
    out32_(static_cast<short>(port.base() + 2), static_cast<short>(kClaimedControl));
}

void WindowsPortIo::load(const std::string& port) {
    if (library_ != nullptr) {
        return;
    }
    // Only the program's folder and System32: never a DLL lying in the current folder.
    HMODULE library =
        ::LoadLibraryExA(dllName_.c_str(), nullptr,
                         LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) {
        throw UserError(refusal(port, loadFailure(dllName_, ::GetLastError())));
    }
    const auto out32 = exported<Out32Function>(library, "Out32");
    const auto inp32 = exported<Inp32Function>(library, "Inp32");
    if (out32 == nullptr || inp32 == nullptr) {
        ::FreeLibrary(library);
        throw UserError(refusal(port, dllName_ + " ne fournit pas les fonctions Out32 et Inp32 "
                                                 "d'un pilote d'accès aux ports"));
    }
    library_ = library;
    out32_ = out32;
    inp32_ = inp32;
    driverOpen_ = exported<DriverOpenFunction>(library, "IsInpOutDriverOpen");
}

void WindowsPortIo::write(std::uint16_t address, std::uint8_t value) {
    if (!serves(address)) {
        throw registerOutsideTheClaim(address);
    }
    out32_(static_cast<short>(address), static_cast<short>(value));
}

std::uint8_t WindowsPortIo::read(std::uint16_t address) {
    if (!serves(address)) {
        throw registerOutsideTheClaim(address);
    }
    return static_cast<std::uint8_t>(inp32_(static_cast<short>(address)) & 0xFF);
}

void WindowsPortIo::close() {
    open_ = false;
}

}  // namespace varnok
