#include "ui/GridMarks.h"

#include <QHash>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "image/WordGrid.h"

namespace varnok {
namespace {

constexpr int kDigits = 4;

// The grid's rows by the address their text begins with ("03F8: …"); the blank line between the
// program and the ID and EEPROM rows has none.
QHash<std::int32_t, QTextBlock> rowsByAddress(const QTextDocument& grid) {
    QHash<std::int32_t, QTextBlock> rows;
    for (QTextBlock row = grid.begin(); row.isValid(); row = row.next()) {
        bool isAddress = false;
        const int address = row.text().left(kDigits).toInt(&isAddress, 16);
        if (isAddress && row.text().mid(kDigits, 1) == QStringLiteral(":")) {
            rows.insert(address, row);
        }
    }
    return rows;
}

QTextCharFormat markFormat(const QString& tip) {
    QTextCharFormat mark;
    mark.setBackground(QColor(0xD0, 0x00, 0x00));
    mark.setForeground(Qt::yellow);
    mark.setToolTip(tip);
    return mark;
}

}  // namespace

void markGridCells(QPlainTextEdit& grid, const std::vector<MarkedCell>& cells) {
    QTextCursor whole(grid.document());
    whole.select(QTextCursor::Document);
    whole.setCharFormat(QTextCharFormat());
    const QHash<std::int32_t, QTextBlock> rows = rowsByAddress(*grid.document());
    for (const MarkedCell& cell : cells) {
        const QTextBlock row = rows.value(cell.address - cell.address % WordGrid::kWordsPerRow);
        const auto start =
            static_cast<int>(WordGrid::cellStart(cell.address % WordGrid::kWordsPerRow));
        // The ID words' row ends after its fourth word.
        if (!row.isValid() || row.text().mid(start, kDigits).trimmed().size() != kDigits) {
            continue;
        }
        QTextCursor digits(row);
        digits.setPosition(row.position() + start);
        digits.setPosition(row.position() + start + kDigits, QTextCursor::KeepAnchor);
        digits.mergeCharFormat(markFormat(cell.tip));
    }
}

}  // namespace varnok
