#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "image/HexCells.h"
#include "image/IdEepromImage.h"
#include "image/LineList.h"
#include "image/WordGrid.h"
#include "platform/Dialogs.h"

namespace varnok {

// The chip's erased word: the configuration word a chip gets from a file that gives none.
inline constexpr std::int32_t kErasedConfigWord = 0x3FFF;

// How many words a file gives each memory; the 0xFFFF fill of a cell is no word.
struct FileWords {
    std::int32_t program = 0;
    std::int32_t id = 0;
    std::int32_t eeprom = 0;  // bytes
};

// The program image and what loading it leaves: the HEX file's text as loaded, the word grid
// filled from it, and the configuration word it gave. Each accepted load stands alone: nothing of
// an earlier file is kept.
class ProgramImage {
public:
    // The most file text a load takes, far above any PIC16F87x HEX file.
    static constexpr std::size_t kRawTextCapacity = std::size_t{4} * 1024 * 1024;

    explicit ProgramImage(Dialogs& dialogs);

    // Loads a HEX file as "&Ouvrir Fichier" does: sizes and rebuilds the grid, places the
    // program-memory words, takes the ID words, the configuration word at 0x2007 and the EEPROM
    // bytes. Every word no record sets holds 0x3FFF, the chip's erased word. Data the chip has no
    // place for (other words above 0x1FFF but erased reserved words, EEPROM words above 0x00FF
    // but the 0xFFFF fill, ID or EEPROM records at an odd byte address or of an odd length, left
    // out whole) shows one "Dépassement de capacité" notice naming the first line and address
    // left out and the bytes left out in all.
    // Every record is checked first: a file that is not a regular file, cannot be read, is too
    // long, holds a malformed record, a program or ID word wider than 14 bits or two values for
    // one cell (HexCells), or lacks its end-of-file record raises UserError (French text) and
    // leaves everything as it was. Once the checks have passed, accepted runs before any word is
    // placed, so what it shows is up during the notice.
    void load(const std::filesystem::path& path, const std::function<void()>& accepted = {});
    // Loads the text just read from the file at path (readTextFile), as load() does once it has
    // read it: a run's check of the file and the load that follows share one reading.
    void loadFileText(const std::filesystem::path& path, std::string text,
                      const std::function<void()>& accepted = {});
    // Loads a HEX file's text, already read, exactly as load() does once it has read the file
    // (the text ends at its first NUL byte; no length limit applies). The image then has no
    // source file.
    void loadText(std::string_view text);

    // The file the image was loaded from, as given to load(); empty when it came from no file.
    const std::filesystem::path& sourcePath() const { return sourcePath_; }

    // The text of the file loaded last, up to its first NUL byte; empty before the first load.
    const std::string& rawText() const { return rawText_; }
    // A loaded file holds at least its end-of-file record.
    bool fileLoaded() const { return !rawText_.empty(); }
    const WordGrid& grid() const { return grid_; }
    // The last load's ID words and EEPROM bytes.
    const IdEepromImage& idEeprom() const { return idEeprom_; }
    // What the grid view shows: the program rows, then, after an empty line, the ID and EEPROM
    // rows when the file gives any.
    LineList shownRows() const;
    // The last load's configuration word as the file gives it; none when the file has no
    // configuration record (or before the first load).
    std::optional<std::int32_t> Config_Word() const { return configWord_; }
    // One past the highest word placed by the last load; 0 when it placed none.
    std::int32_t End_Address() const { return grid_.End_Address(); }
    // How many words the last load's file gives.
    const FileWords& fileWords() const { return fileWords_; }

private:
    void loadOwnText(std::string text, const std::function<void()>& accepted);
    void placeProgramWords(const HexCells& cells);
    void takeIdAndEeprom(const HexCells& cells);

    Dialogs& dialogs_;
    std::filesystem::path sourcePath_;
    std::string rawText_;
    WordGrid grid_;
    IdEepromImage idEeprom_;
    std::optional<std::int32_t> configWord_;
    FileWords fileWords_;
};

}  // namespace varnok
