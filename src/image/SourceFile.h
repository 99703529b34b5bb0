#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Dialogs.h"
#include "platform/UserError.h"

namespace varnok {

class ProgramImage;

// The file an image was loaded from, as it stands now against the text the load took from it.
enum class SourceFileState { Unchanged, Modified, Missing, Folder, Unreadable };

// The file read once before a run: its state and, when it was modified, what a load of it takes.
struct SourceFileReading {
    SourceFileState state = SourceFileState::Unchanged;
    std::string text;                  // the file's text, when it can be loaded
    std::optional<UserError> refusal;  // why it cannot be loaded (too long for a load)
};

// Reads the file and compares its text (up to its first NUL byte, where a load stops) with
// `loadedText`. The bytes decide, not the modification time: a rebuild that writes the same bytes
// gives the same image, and a rewrite within the file system's time step would keep the time. A
// path that is now a folder, or anything but a regular file that can be opened, is no file to
// load again.
SourceFileReading readSourceFile(const std::filesystem::path& path, std::string_view loadedText);

// What became of a file that can no longer be loaded again: "n'existe plus", "est maintenant un
// dossier", "ne peut plus être lu".
std::string whatBecameOf(SourceFileState state);

// Before a run, the file read once: when it has changed since the image was loaded from it, asks
// whether to load it again: "Oui" gives `reload` the text just read (a refused file throws its
// error: no run), "Non" runs with the image shown, "Annuler" (Escape, the close box) runs
// nothing. When it is gone, a folder or unreadable, asks whether to program the image shown,
// "Annuler" the default. Gives the state of the file the run programs: Unchanged when the image
// is the file's (loaded again, or from no file), the file's state when the image shown is
// programmed without it; none when no run should follow.
std::optional<SourceFileState> confirmImageIsCurrent(
    const ProgramImage& image, Dialogs& dialogs, const std::function<void(std::string)>& reload);

}  // namespace varnok
