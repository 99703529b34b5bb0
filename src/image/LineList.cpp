#include "image/LineList.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "platform/PathText.h"
#include "platform/SystemReason.h"
#include "platform/UserError.h"

namespace varnok {
namespace {

TextFileOpenError cannotOpen(const std::filesystem::path& path, std::string reason,
                             std::filesystem::file_type found) {
    return {"Impossible d'ouvrir le fichier " + shownPath(path), std::move(reason), found};
}

// Why a path whose status is not a regular file's cannot be opened.
std::string notARegularFile(std::filesystem::file_type type, const std::error_code& failed) {
    if (failed) {
        return systemReason(failed.value());
    }
    if (type == std::filesystem::file_type::directory) {
        return systemReason(EISDIR);
    }
    return "ce n'est pas un fichier ordinaire";
}

}  // namespace

LineReader::LineReader(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

bool LineReader::next(std::string_view& line) {
    if (start_ >= text_.size()) {
        return false;
    }
    // A plain loop: find_first_of calls memchr on its set for every character.
    std::size_t end = start_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') {
        ++end;
    }
    line = text_.substr(start_, end - start_);
    const bool crLf = end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n';
    start_ = end + (crLf ? 2 : 1);
    ++number_;
    return true;
}

std::string readTextFile(const std::filesystem::path& path, std::size_t capacity) {
    std::error_code unknown;
    const std::filesystem::file_type type = std::filesystem::status(path, unknown).type();
    if (type != std::filesystem::file_type::regular) {
        throw cannotOpen(path, notARegularFile(type, unknown), type);
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw cannotOpen(path, systemReason(errno != 0 ? errno : EACCES), type);
    }
    // Read in one buffer of the file's size, so that its memory goes back whole when freed; the
    // reading stops once the text is known to exceed capacity.
    std::string text;
    text.reserve(std::min(std::filesystem::file_size(path, unknown), capacity) + 1);
    std::array<char, std::size_t{64} * 1024> chunk{};
    while (in && text.size() <= capacity) {
        in.read(chunk.data(), chunk.size());
        const std::string_view got(chunk.data(), static_cast<std::size_t>(in.gcount()));
        const std::size_t nul = got.find('\0');
        text.append(got.substr(0, nul));
        if (nul != std::string_view::npos) {
            break;
        }
    }
    if (in.bad()) {
        throw cannotOpen(path, systemReason(EIO), type);
    }
    if (text.size() > capacity) {
        throw UserError("Le texte dépasse la capacité du mémo");
    }
    return text;
}

LineList LineList::fromText(std::string_view text) {
    LineList list;
    LineReader reader(text);
    for (std::string_view line; reader.next(line);) {
        list.lines_.emplace_back(line);
    }
    return list;
}

int LineList::Count() const {
    const bool emptyLast = !lines_.empty() && lines_.back().empty();
    return static_cast<int>(lines_.size()) - (emptyLast ? 1 : 0);
}

const std::string& LineList::Get(int i) const {
    static const std::string none;
    return i >= 0 && i < Count() ? lines_[static_cast<std::size_t>(i)] : none;
}

void LineList::Put(int i, std::string text) {
    if (i < 0 || i >= Count()) {
        throw std::out_of_range("LineList::Put beyond the last line");
    }
    lines_[static_cast<std::size_t>(i)] = std::move(text);
}

void LineList::Add(std::string text) {
    lines_.push_back(std::move(text));
}

std::string LineList::text() const {
    std::string joined;
    for (const std::string& line : lines_) {
        joined += line;
        joined += '\n';
    }
    if (!joined.empty()) {
        joined.pop_back();
    }
    return joined;
}

}  // namespace varnok
