#include "image/LineList.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "platform/UserError.h"

namespace varnok {
namespace {

UserError cannotOpen(const std::filesystem::path& path) {
    std::error_code unknown;
    const std::filesystem::path full = std::filesystem::absolute(path, unknown).lexically_normal();
    return UserError("Impossible d'ouvrir le fichier " + (unknown ? path : full).string());
}

// The file's text up to its first NUL byte. Reading stops once the text is known to exceed
// capacity, so an oversized file is never read in whole.
std::string readText(const std::filesystem::path& path, std::size_t capacity) {
    std::error_code ignored;
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, ignored)) {
        throw cannotOpen(path);
    }
    std::string text;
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
        throw cannotOpen(path);
    }
    if (text.size() > capacity) {
        throw UserError("Le texte dépasse la capacité du mémo");
    }
    return text;
}

}  // namespace

LineList LineList::fromText(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    LineList list;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            list.lines_.emplace_back(text.substr(start));
            break;
        }
        list.lines_.emplace_back(text.substr(start, end - start));
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        start = end + (crLf ? 2 : 1);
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

void LineList::LoadFromFile(const std::filesystem::path& path, std::size_t capacity) {
    *this = fromText(readText(path, capacity));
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
