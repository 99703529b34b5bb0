#include "image/HexRecords.h"

#include <algorithm>
#include <string>

#include "image/HexText.h"
#include "image/LineList.h"
#include "platform/UserError.h"

namespace varnok {
namespace {

// ":" mark, byte count, address, type and checksum.
constexpr std::size_t kShortestRecord = 11;
constexpr std::int32_t kConfigByte = 2 * kConfigWordAddress;
constexpr std::int32_t kIdByte = 2 * kIdWordAddress;
constexpr std::int32_t kEepromByte = 2 * kEepromWordAddress;

// How many of the bytes from start to end (excluded) lie from first to last (excluded).
std::int32_t overlap(std::int32_t start, std::int32_t end, std::int32_t first, std::int32_t last) {
    return std::max(std::min(end, last) - std::max(start, first), 0);
}

std::string_view withoutTrailingSpace(std::string_view line) {
    const std::size_t last = line.find_last_not_of(" \t\r");
    return last == std::string_view::npos ? std::string_view{} : line.substr(0, last + 1);
}

bool checksumMatches(std::string_view line) {
    std::int32_t sum = 0;
    for (std::size_t i = 1; i < line.size(); i += 2) {
        sum += Hex_Byte(line.substr(i, 2));
    }
    return sum % 256 == 0;
}

bool isAddressRecord(std::int32_t type) {
    return type == kExtendedSegmentAddressRecord || type == kExtendedLinearAddressRecord;
}

// Program memory takes whole words only: a byte out of step would shift every word after it.
std::string dataFault(std::int32_t start, std::int32_t count) {
    const bool inProgramMemory = programBytesIn(start, count) > 0;
    if (inProgramMemory && start % 2 != 0) {
        return "adresse impaire en mémoire programme";
    }
    if (inProgramMemory && count % 2 != 0) {
        return "nombre d'octets impair en mémoire programme";
    }
    if (configBytesIn(start, count) == 1) {
        return "mot de configuration incomplet";
    }
    return {};
}

// What is wrong with a non-blank record line, or empty text when it is well formed.
std::string faultOf(std::string_view line) {
    if (line.front() != ':') {
        return "la ligne ne commence pas par « : »";
    }
    if (!std::all_of(line.begin() + 1, line.end(), isHexDigit)) {
        return "caractère non hexadécimal";
    }
    if (line.size() < kShortestRecord) {
        return "enregistrement trop court";
    }
    if ((line.size() - 1) % 2 != 0) {
        return "nombre impair de chiffres hexadécimaux";
    }
    const std::int32_t count = recordByteCount(line);
    const std::size_t present = (line.size() - kShortestRecord) / 2;
    if (present != static_cast<std::size_t>(count)) {
        return "nombre d'octets annoncé (" + std::to_string(count) + ") différent des données (" +
               std::to_string(present) + ")";
    }
    if (!checksumMatches(line)) {
        return "somme de contrôle incorrecte";
    }
    const std::int32_t type = recordType(line);
    if (type > kLastRecordType) {
        return "type d'enregistrement inconnu (" + std::string(line.substr(7, 2)) + ")";
    }
    if (isAddressRecord(type) &&
        recordData(line).find_first_not_of('0') != std::string_view::npos) {
        return "adresse étendue non nulle, le fichier est destiné à un autre composant";
    }
    return type == kDataRecord ? dataFault(recordByteAddress(line), count) : std::string{};
}

LineError faultyLine(int number, const std::string& fault) {
    return LineError({number, fault, "Ligne " + std::to_string(number) + " : " + fault});
}

}  // namespace

std::int32_t recordByteCount(std::string_view line) {
    return Hex_Byte(line.substr(1, 2));
}

std::int32_t recordByteAddress(std::string_view line) {
    return Hex_Byte(line.substr(3, 2)) * 256 + Hex_Byte(line.substr(5, 2));
}

std::int32_t recordType(std::string_view line) {
    return Hex_Byte(line.substr(7, 2));
}

std::string_view recordData(std::string_view line) {
    return line.substr(9, line.size() - kShortestRecord);
}

std::int32_t programBytesIn(std::int32_t start, std::int32_t count) {
    return overlap(start, start + count, 0, 2 * kProgramWords);
}

std::int32_t configBytesIn(std::int32_t start, std::int32_t count) {
    return overlap(start, start + count, kConfigByte, kConfigByte + 2);
}

std::int32_t idBytesIn(std::int32_t start, std::int32_t count) {
    return overlap(start, start + count, kIdByte, kIdByte + 2 * kIdWords);
}

std::int32_t eepromBytesIn(std::int32_t start, std::int32_t count) {
    return overlap(start, start + count, kEepromByte, kEepromByte + 2 * kEepromBytes);
}

std::vector<RecordLine> checkedRecordLines(std::string_view text) {
    std::vector<RecordLine> records;
    LineReader lines(text);
    for (std::string_view line; lines.next(line);) {
        line = withoutTrailingSpace(line);
        if (line.empty()) {
            continue;
        }
        if (const std::string fault = faultOf(line); !fault.empty()) {
            throw faultyLine(lines.number(), fault);
        }
        records.push_back({line, lines.number()});
        if (recordType(line) == kEndOfFileRecord) {
            return records;
        }
    }
    if (records.empty()) {
        throw UserError("Le fichier ne contient aucun enregistrement Intel HEX");
    }
    // Toolchains always end a file with this record: without it, the file was cut short.
    throw faultyLine(records.back().number,
                     "enregistrement de fin de fichier absent : le fichier est incomplet");
}

}  // namespace varnok
