// The word grid as the user sees it: every row drawn alike, and the keyboard on the grid.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <optional>

#include "support/Fixtures.h"
#include "support/WindowsRig.h"
#include "ui/GridMarks.h"

namespace varnok {
namespace {

// Character positions of the character column in a grid row, counted from 0.
constexpr int kColumnStart = 46;
constexpr int kColumnCells = 8;
// Text layout positions are multiples of 1/64 pixel; a fault is half a cell or more.
constexpr qreal kLayoutStep = 1.0 / 64;

class Grid : public ::testing::Test, public testing::WindowsRig {
protected:
    QPlainTextEdit* memo(const char* name) {
        return form.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    }
    void open(const std::string& path) {
        dialogs.nextFile = path;
        form.findChild<QAction*>(QStringLiteral("OuvrirFichier1"))->trigger();
        ASSERT_TRUE(dialogs.errors().empty()) << dialogs.errors().front();
    }
    void press(Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(form.focusWidget(), &event);
    }
    int topRow() { return memo("Memo2")->verticalScrollBar()->value(); }
};

// Each word's low byte in order, 0x00 to 0xFF: soft hyphen, DEL, the Windows-1252 holes and
// every Latin-1 letter all land in the character column.
TEST_F(Grid, DrawsEveryByteInOneCellAndEveryRowAlike) {
    open(testing::fixture("every_byte.hex"));
    const QPlainTextEdit* grid = memo("Memo2");
    const QFontMetricsF face(grid->font());
    const qreal cell = face.horizontalAdvance(QLatin1Char('0'));
    ASSERT_EQ(grid->document()->blockCount(), 32);

    std::optional<QSizeF> first;
    for (QTextBlock row = grid->document()->begin(); row.isValid(); row = row.next()) {
        grid->document()->documentLayout()->blockBoundingRect(row);  // lays the row out
        ASSERT_EQ(row.layout()->lineCount(), 1);
        const QTextLine line = row.layout()->lineAt(0);
        const std::string address = row.text().left(4).toStdString();
        if (!first) {
            first = QSizeF(line.naturalTextWidth(), line.height());
        }
        EXPECT_NEAR(line.naturalTextWidth(), first->width(), kLayoutStep) << address;
        EXPECT_EQ(line.height(), first->height()) << address;
        for (int c = 0; c < kColumnCells; ++c) {
            const int at = kColumnStart + c;
            const QChar glyph = row.text().at(at);
            EXPECT_NEAR(line.cursorToX(at + 1) - line.cursorToX(at), cell, kLayoutStep)
                << address << " cell " << c;
            EXPECT_TRUE(face.inFont(glyph))
                << address << " cell " << c << " U+" << std::hex << int{glyph.unicode()};
        }
    }
}

TEST_F(Grid, ShowsStandInsWhereACharacterHasNoGlyph) {
    open(testing::fixture("every_byte.hex"));
    const QStringList rows = memo("Memo2")->toPlainText().split(QLatin1Char('\n'));
    const auto column = [&](int row) { return rows.at(row).mid(kColumnStart); };
    EXPECT_EQ(column(0x78 / 8), QStringLiteral("xyz{|}~."));  // DEL
    EXPECT_EQ(column(0x80 / 8), QStringLiteral("€.‚ƒ„…†‡"));  // hole at 0x81
    EXPECT_EQ(column(0x88 / 8), QStringLiteral("ˆ‰Š‹Œ.Ž."));  // 0x8D, 0x8F
    EXPECT_EQ(column(0x90 / 8), QStringLiteral(".‘’“”•–—"));  // 0x90
    EXPECT_EQ(column(0x98 / 8), QStringLiteral("˜™š›œ.žŸ"));  // 0x9D
    EXPECT_EQ(column(0xA8 / 8), QStringLiteral("¨©ª«¬-®¯"));  // soft hyphen
    EXPECT_EQ(column(0xF8 / 8), QStringLiteral("øùúûüýþÿ"));
}

TEST_F(Grid, TakesTheFocusAtStartAndAfterALoadAndTheRawTextNever) {
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(form.focusWidget(), memo("Memo2"));

    const QPlainTextEdit* raw = memo("Memo1");
    EXPECT_EQ(raw->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(raw->isReadOnly());
    EXPECT_EQ(raw->textInteractionFlags(), Qt::NoTextInteraction);

    memo("Memo2")->clearFocus();
    open(testing::fixture("every_byte.hex"));
    EXPECT_EQ(form.focusWidget(), memo("Memo2"));

    press(Qt::Key_Tab);
    press(Qt::Key_A);
    EXPECT_EQ(form.focusWidget(), memo("Memo2")) << "Tab left the grid";
    EXPECT_EQ(raw->toPlainText().split(QLatin1Char('\n')).size(), 34) << "a key reached the text";
}

TEST_F(Grid, ScrollsWithTheArrowsPagesHomeAndEnd) {
    form.resize(471, 450);
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(form.focusWidget(), memo("Memo2"));
    const int last = memo("Memo2")->verticalScrollBar()->maximum();
    ASSERT_GT(last, 40) << "the start grid of 128 rows fits the window";

    press(Qt::Key_Down);
    EXPECT_EQ(topRow(), 1);
    press(Qt::Key_PageDown);
    const int page = topRow() - 1;
    EXPECT_GT(page, 10);
    press(Qt::Key_Up);
    EXPECT_EQ(topRow(), page);
    press(Qt::Key_PageUp);
    EXPECT_EQ(topRow(), 0);
    press(Qt::Key_End);
    EXPECT_EQ(topRow(), last);
    press(Qt::Key_Home);
    EXPECT_EQ(topRow(), 0);
}

// The tooltip over a character of the grid, as the mouse resting there shows it.
QString tooltipAt(QPlainTextEdit& grid, int position) {
    QTextCursor at(grid.document());
    at.setPosition(position);
    const QPoint inside = grid.cursorRect(at).center() + QPoint(2, 0);
    QHelpEvent rest(QEvent::ToolTip, inside, grid.viewport()->mapToGlobal(inside));
    QApplication::sendEvent(grid.viewport(), &rest);
    return QToolTip::text();
}

// The tooltip of the character after a position of the grid's text.
QString tipOfCharacter(const QPlainTextEdit& grid, int position) {
    QTextCursor at(grid.document());
    at.setPosition(position + 1);
    return at.charFormat().toolTip();
}

// Program words, the ID words' row and the EEPROM rows below them; words the grid shows no
// digits of stay unmarked.
TEST_F(Grid, MarksTheDigitsOfEachWordGivenWithItsTooltip) {
    open(testing::fixture("id_eeprom.hex"));
    form.show();
    QPlainTextEdit& grid = *memo("Memo2");
    const QString before = grid.toPlainText();
    const struct {
        std::int32_t address;
        QString row;  // none: not marked
        int cell;
    } cases[] = {
        {0x0005, QStringLiteral("0000:"), 5},
        {0x000B, QStringLiteral("0008:"), 3},
        {0x0012, {}, 0},  // past the program rows
        {0x2003, QStringLiteral("2000:"), 3},
        {0x2101, QStringLiteral("2100:"), 1},
        {0x2109, QStringLiteral("2108:"), 1},
        {0x210A, {}, 0},  // past the last EEPROM byte of its row
        {0x2007, {}, 0},  // the configuration word: no cell of the ID words' row
        {0x2180, {}, 0},  // an EEPROM byte past the file's
    };
    std::vector<MarkedCell> cells;
    for (const auto& c : cases) {
        cells.push_back({c.address, QStringLiteral("lu 0x%1").arg(c.address, 4, 16)});
    }
    markGridCells(grid, cells);

    EXPECT_EQ(grid.toPlainText(), before) << "the marks changed the text";
    const auto marks = [&grid] {
        int marked = 0;
        for (QTextBlock row = grid.document()->begin(); row.isValid(); row = row.next()) {
            for (const QTextLayout::FormatRange& range : row.textFormats()) {
                marked += range.format.toolTip().isEmpty() ? 0 : 1;
            }
        }
        return marked;
    };
    int expectedMarks = 0;
    for (const auto& c : cases) {
        if (c.row.isEmpty()) {
            continue;
        }
        ++expectedMarks;
        const QTextBlock row = grid.document()->find(c.row).block();
        const int start = row.position() + static_cast<int>(WordGrid::cellStart(c.cell));
        EXPECT_EQ(tooltipAt(grid, start + 1), QStringLiteral("lu 0x%1").arg(c.address, 4, 16))
            << c.address;
        EXPECT_EQ(tipOfCharacter(grid, start), tipOfCharacter(grid, start + 3)) << c.address;
        EXPECT_TRUE(tipOfCharacter(grid, start + 4).isEmpty()) << c.address << ": space marked";
        QTextCursor digits(grid.document());
        digits.setPosition(start + 1);
        EXPECT_EQ(digits.charFormat().background().color(), QColor(0xD0, 0x00, 0x00)) << c.address;
    }
    EXPECT_EQ(marks(), expectedMarks);

    markGridCells(grid, {cells.front()});
    EXPECT_EQ(marks(), 1) << "the earlier marks stayed";
    markGridCells(grid, cells);
    open(testing::fixture("id_eeprom.hex"));
    EXPECT_EQ(marks(), 0) << "the marks outlived the grid's text";
}

}  // namespace
}  // namespace varnok
