#include "image/SourceFile.h"

#include <string>

#include "image/LineList.h"
#include "image/ProgramImage.h"
#include "platform/UserError.h"

namespace varnok {

SourceFileState sourceFileState(const std::filesystem::path& path, std::string_view loadedText) {
    std::error_code unknown;
    if (!std::filesystem::exists(path, unknown) && !unknown) {
        return SourceFileState::Missing;
    }
    try {
        const std::string text = readTextFile(path, ProgramImage::kRawTextCapacity);
        return text == loadedText ? SourceFileState::Unchanged : SourceFileState::Modified;
    } catch (const UserError&) {
        return SourceFileState::Modified;
    }
}

bool confirmImageIsCurrent(const ProgramImage& image, Dialogs& dialogs,
                           const std::function<void()>& reload) {
    const std::filesystem::path& path = image.sourcePath();
    if (path.empty()) {
        return true;
    }
    switch (sourceFileState(path, image.rawText())) {
        case SourceFileState::Unchanged:
            return true;
        case SourceFileState::Modified:
            if (dialogs.question("Le fichier " + path.string() +
                                 " a été modifié depuis son ouverture. Le recharger avant de "
                                 "programmer ?")) {
                reload();
            }
            return true;
        case SourceFileState::Missing:
            return dialogs.question("Le fichier " + path.string() +
                                    " n'existe plus : programmer l'image affichée ?");
    }
    return true;
}

}  // namespace varnok
