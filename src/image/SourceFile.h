#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/Dialogs.h"

namespace varnok {

class ProgramImage;

// The file an image was loaded from, as it stands now against the text the load took from it.
enum class SourceFileState { Unchanged, Modified, Missing, Folder, Unreadable };

// Compares the file's text (up to its first NUL byte, where a load stops) with `loadedText`.
// The bytes decide, not the modification time: a rebuild that writes the same bytes gives the
// same image, and a rewrite within the file system's time step would keep the time. A path that
// is now a folder, or anything but a regular file that can be opened, is no file to load again.
SourceFileState sourceFileState(const std::filesystem::path& path, std::string_view loadedText);

// Before a run: when the file the image was loaded from has changed since, asks whether to load
// it again: "Oui" does with `reload` (a refused file throws its error: no run), "Non" runs with
// the image shown, "Annuler" (Escape, the close box) runs nothing. When it is gone, a folder or
// unreadable, asks whether to program the image shown, "Annuler" the default. False when no run
// should follow.
bool confirmImageIsCurrent(const ProgramImage& image, Dialogs& dialogs,
                           const std::function<void()>& reload);

}  // namespace varnok
