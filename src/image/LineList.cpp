#include "image/LineList.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/UserError.h"

namespace varnok {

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

void LineList::Add(std::string text) { lines_.push_back(std::move(text)); }

void LineList::LoadFromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path)) {
        throw UserError("Impossible d'ouvrir le fichier " + path.string());
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw UserError("Impossible d'ouvrir le fichier " + path.string());
    }
    *this = fromText(text);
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
