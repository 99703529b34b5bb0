#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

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
    // Replaces the lines with those of the file. Raises UserError "Impossible d'ouvrir le fichier
    // PATH" when it can't be read, and "Le texte dépasse la capacité du mémo" when its text (up to
    // the first NUL byte) is longer than capacity bytes; the lines are then left as they were.
    void LoadFromFile(const std::filesystem::path& path,
                      std::size_t capacity = std::numeric_limits<std::size_t>::max());

    // The lines joined with LF, as a view shows them.
    std::string text() const;

private:
    std::vector<std::string> lines_;
};

}  // namespace varnok
