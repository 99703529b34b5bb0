/*
 * Builds the path shown to the user by text alone, so symbolic links are not resolved.
 */
#include "platform/PathText.h"

#include <system_error>

namespace varnok {

std::string shownPath(const std::filesystem::path& path) {
    std::error_code unknown;
    const std::filesystem::path full = std::filesystem::absolute(path, unknown).lexically_normal();
    return (unknown ? path : full).string();
}

}  // namespace varnok
