#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/PortBackend.h"

namespace varnok {

// The parallel ports the kernel lists under `procRoot` (/proc/sys/dev/parport), in its order
// (parport0, parport1, …, parport10): each parportN whose base-addr holds its base and its second
// range, separated by tabs or spaces. An entry that cannot be read, or whose base no port can
// have (validPortBase), is left out; a second range that is missing, 0 or too high to hold the
// extended control register is none.
std::vector<ListedPort> readKernelPortList(const std::filesystem::path& procRoot);

// The drivers registered on the listed port `name` ("lp"), in name order: the entries of its
// devices/ folder but `active`, which only says which of them holds the port at the moment.
std::vector<std::string> driversRegisteredOn(const std::filesystem::path& procRoot,
                                             const std::string& name);

}  // namespace varnok
