#pragma once

#include <filesystem>
#include <string_view>

namespace varnok {

// What writing a file does with a file already at its path.
enum class ExistingFile { Refuse, Replace };

// Writes text as the whole contents of the file at path, through a temporary file in the same
// folder, flushed to the disk, then renamed onto path: whatever fails, path keeps its former
// contents (or stays absent) and no temporary file is left behind. A new file gets the usual
// permissions (0666 less the umask). Raises FileExistsError when something is at path and
// existing is Refuse, and UserError naming the file and the system's reason, in French, when it
// cannot be written (a folder at path among them, even to replace).
void writeFileAtomically(const std::filesystem::path& path, std::string_view text,
                         ExistingFile existing);

}  // namespace varnok
