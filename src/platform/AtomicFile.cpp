#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/PathText.h"
#include "platform/SystemReason.h"
#include "platform/UserError.h"

namespace varnok {
namespace {

UserError cannotWrite(const std::filesystem::path& path, int error) {
    return UserError("Impossible d'enregistrer le fichier " + shownPath(path) + " : " +
                     systemReason(error));
}

// The file the text goes into first, beside the target under a hidden name of this process's
// own; it is removed unless it becomes the target.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target) : target_(target) {
        static std::atomic<unsigned> made{0};
        // A name left by an earlier process of the same number is passed over.
        do {
            // Appended piece by piece: GCC 12 takes "." + text for an overlapping copy in Release.
            std::string name = ".";
            name += target.filename().string();
            name += '.';
            name += std::to_string(getpid());
            name += '-';
            name += std::to_string(made++);
            name += ".tmp";
            path_ = target.parent_path() / name;
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd_ < 0 && errno == EEXIST);
        if (fd_ < 0) {
            throw cannotWrite(target_, errno);
        }
    }
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!renamed_) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(std::string_view text) {
        while (!text.empty()) {
            const ssize_t written = ::write(fd_, text.data(), text.size());
            if (written < 0 && errno != EINTR) {
                throw cannotWrite(target_, errno);
            }
            text.remove_prefix(written > 0 ? static_cast<std::size_t>(written) : 0);
        }
    }

    // The whole text reaches the disk before the name does, so that a crash in between never
    // leaves an empty file under the target's name.
    void renameOntoTarget() {
        if (::fsync(fd_) != 0) {
            throw cannotWrite(target_, errno);
        }
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0 || std::rename(path_.c_str(), target_.c_str()) != 0) {
            throw cannotWrite(target_, errno);
        }
        renamed_ = true;
    }

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    int fd_ = -1;
    bool renamed_ = false;
};

}  // namespace

void writeFileAtomically(const std::filesystem::path& path, std::string_view text,
                         ExistingFile existing) {
    std::error_code unknown;
    if (path.filename().empty() || std::filesystem::is_directory(path, unknown)) {
        throw cannotWrite(path, EISDIR);
    }
    if (existing == ExistingFile::Refuse &&
        std::filesystem::exists(std::filesystem::symlink_status(path, unknown))) {
        throw FileExistsError("Le fichier " + shownPath(path) + " existe déjà");
    }
    TemporaryFile temporary(path);
    temporary.write(text);
    temporary.renameOntoTarget();
}

}  // namespace varnok
