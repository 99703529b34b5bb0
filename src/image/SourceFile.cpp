#include "image/SourceFile.h"

#include <fstream>
#include <string>

#include "image/LineList.h"
#include "image/ProgramImage.h"
#include "platform/UserError.h"

namespace varnok {
namespace {

constexpr const char* kProgramShownImage = "Programmer l'image affichée";

// What the question says of a file that can no longer be loaded again.
std::string whatBecameOf(SourceFileState state) {
    switch (state) {
        case SourceFileState::Folder:
            return "est maintenant un dossier";
        case SourceFileState::Unreadable:
            return "ne peut plus être lu";
        default:
            return "n'existe plus";
    }
}

}  // namespace

SourceFileState sourceFileState(const std::filesystem::path& path, std::string_view loadedText) {
    std::error_code unknown;
    const std::filesystem::file_status status = std::filesystem::status(path, unknown);
    if (status.type() == std::filesystem::file_type::not_found) {
        return SourceFileState::Missing;
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return SourceFileState::Folder;
    }
    if (status.type() != std::filesystem::file_type::regular ||
        !std::ifstream(path, std::ios::binary).is_open()) {
        return SourceFileState::Unreadable;
    }
    try {
        const std::string text = readTextFile(path, ProgramImage::kRawTextCapacity);
        return text == loadedText ? SourceFileState::Unchanged : SourceFileState::Modified;
    } catch (const UserError&) {
        // Readable but too long for a load: reloading it reports why.
        return SourceFileState::Modified;
    }
}

bool confirmImageIsCurrent(const ProgramImage& image, Dialogs& dialogs,
                           const std::function<void()>& reload) {
    const std::filesystem::path& path = image.sourcePath();
    if (path.empty()) {
        return true;
    }
    const SourceFileState state = sourceFileState(path, image.rawText());
    if (state == SourceFileState::Unchanged) {
        return true;
    }
    if (state != SourceFileState::Modified) {
        return dialogs.confirmGoOn("Le fichier " + path.string() + " " + whatBecameOf(state) +
                                       " : programmer l'image affichée ?",
                                   kProgramShownImage);
    }
    const Answer answer =
        dialogs.question("Le fichier " + path.string() +
                         " a été modifié depuis son ouverture. Le recharger avant de programmer ?");
    if (answer == Answer::Yes) {
        reload();
    }
    return answer != Answer::Cancel;
}

}  // namespace varnok
