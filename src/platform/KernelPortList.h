#pragma once

#include <filesystem>
#include <vector>

#include "platform/PortBackend.h"

namespace varnok {

// The parallel ports the kernel lists under `procRoot` (/proc/sys/dev/parport), in its order
// (parport0, parport1, …, parport10): each parportN whose base-addr holds its base and its second
// range, separated by tabs or spaces. An entry that cannot be read, or whose base lies outside
// the I/O space, is left out.
std::vector<ListedPort> readKernelPortList(const std::filesystem::path& procRoot);

}  // namespace varnok
