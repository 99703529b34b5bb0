#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/UserError.h"

namespace varnok {

// The ordered text lines of a text view, numbered from 0. Lines are byte strings
// (the HEX file's own bytes, the grid's 8-bit character column).
class LineList {
public:
    // Splits text into lines at every CR LF, lone CR and lone LF; a line end at the very end adds
    // no empty line, and the text ends at its first NUL byte.
    static LineList fromText(std::string_view text);

    // The number of lines, not counting an empty last line.
    int Count() const;
    // Line i, or empty text at or beyond Count.
    const std::string& Get(int i) const;
    // Replaces line i, which must be below Count.
    void Put(int i, std::string text);
    void Add(std::string text);
    void Clear() { lines_.clear(); }

    // The lines joined with LF, as a view shows them.
    std::string text() const;

private:
    std::vector<std::string> lines_;
};

// Walks the lines of a text one at a time, split as LineList::fromText splits them, without
// keeping them: a file of millions of blank lines costs no memory.
class LineReader {
public:
    // The text ends at its first NUL byte.
    explicit LineReader(std::string_view text);
    // Gives the next line and true, or false after the last one.
    bool next(std::string_view& line);
    // The number of the line next() gave last, counted from 1.
    int number() const { return number_; }

private:
    std::string_view text_;
    std::size_t start_ = 0;
    int number_ = 0;
};

// A text file that cannot be opened, and what stood at its path (not_found when nothing).
class TextFileOpenError : public FileOpenError {
public:
    TextFileOpenError(const std::string& text, std::string reason, std::filesystem::file_type found)
        : FileOpenError(text, std::move(reason)), found_(found) {}
    std::filesystem::file_type found() const { return found_; }

private:
    std::filesystem::file_type found_;
};

// The text of a regular file, up to its first NUL byte; the file's status is asked once. Raises
// TextFileOpenError "Impossible d'ouvrir le fichier PATH", with the reason, for what is not a
// regular file (a FIFO would wait for a writer forever) or cannot be read, and UserError "Le
// texte dépasse la capacité du mémo" when the text is longer than capacity bytes.
std::string readTextFile(const std::filesystem::path& path,
                         std::size_t capacity = std::numeric_limits<std::size_t>::max());

}  // namespace varnok
