#pragma once

#include <string>

namespace varnok {

// The system's reason for a failed call (an errno value) in French: the texts the C library
// gives are in English wherever no French locale is installed. Rare reasons keep the library's.
std::string systemReason(int error);

}  // namespace varnok
