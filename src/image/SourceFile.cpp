/*
 * Checks, before a run, that the image in memory still matches the file it came from, and turns
 * the user's answer into a state or a refusal to run. One reading yields both the state that picks
 * the question and the text handed to the reload, so the comparison and the load see the same
 * bytes.
 */
#include "image/SourceFile.h"

#include <string>
#include <utility>

#include "image/LineList.h"
#include "image/ProgramImage.h"
#include "platform/UserError.h"

namespace varnok {
namespace {

constexpr const char* kProgramShownImage = "Programmer l'image affichée";

// Used once opening has failed, so a regular file that could not be opened also ends up as
// Unreadable.
SourceFileState unopenedState(std::filesystem::file_type found) {
    switch (found) {
        case std::filesystem::file_type::not_found:
            return SourceFileState::Missing;
        case std::filesystem::file_type::directory:
            return SourceFileState::Folder;
        default:
            return SourceFileState::Unreadable;
    }
}

}  // namespace

SourceFileReading readSourceFile(const std::filesystem::path& path, std::string_view loadedText) {
    try {
        // The limit is the one ProgramImage::load uses, so a file too long here is too long there
        // as well.
        std::string text = readTextFile(path, ProgramImage::kRawTextCapacity);
        const SourceFileState state =
            text == loadedText ? SourceFileState::Unchanged : SourceFileState::Modified;
        return {state, std::move(text), std::nullopt};
    } catch (const TextFileOpenError& unopened) {
        return {unopenedState(unopened.found()), {}, std::nullopt};
    } catch (const UserError& tooLong) {
        // Readable but too long for a load: loading it again reports why.
        return {SourceFileState::Modified, {}, tooLong};
    }
}

// Unchanged and Modified would fall into the default wording, so a caller must deal with them
// first, as confirmImageIsCurrent does.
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

std::optional<SourceFileState> confirmImageIsCurrent(
    const ProgramImage& image, Dialogs& dialogs, const std::function<void(std::string)>& reload) {
    const std::filesystem::path& path = image.sourcePath();
    if (path.empty()) {
        return SourceFileState::Unchanged;
    }
    SourceFileReading file = readSourceFile(path, image.rawText());
    if (file.state == SourceFileState::Unchanged) {
        return file.state;
    }
    if (file.state != SourceFileState::Modified) {
        const bool goOn =
            dialogs.confirmGoOn("Le fichier " + path.string() + " " + whatBecameOf(file.state) +
                                    " : programmer l'image affichée ?",
                                kProgramShownImage);
        return goOn ? std::optional(file.state) : std::nullopt;
    }
    const Answer answer =
        dialogs.question("Le fichier " + path.string() +
                         " a été modifié depuis son ouverture. Le recharger avant de programmer ?");
    if (answer == Answer::Cancel) {
        return std::nullopt;
    }
    if (answer == Answer::No) {
        return file.state;
    }
    // Thrown only after "Oui": with "Non", a file grown too long does not stop the shown image
    // from being programmed.
    if (file.refusal) {
        throw *file.refusal;
    }
    // If reload throws, the exception leaves from here and no state is returned, so no run
    // follows.
    reload(std::move(file.text));
    return SourceFileState::Unchanged;
}

}  // namespace varnok
