#pragma once

#include <string_view>

class QPlainTextEdit;
class QWidget;

namespace varnok {

class LineList;

// The view that holds the raw HEX text, hidden under the grid: lines never wrapped, neither
// focus nor input.
QPlainTextEdit* createRawTextView(QWidget* parent);
// The grid view: read-only, borderless, white fixed-pitch text on blue, centred, never wrapped;
// it takes the focus, and the arrows, pages, Home and End scroll it.
QPlainTextEdit* createGridView(QWidget* parent);
// Replaces a view's text with the lines, in one refresh.
void setViewLines(QPlainTextEdit* view, const LineList& lines);
// The most lines a view can show at once: those of a whole screen, and one more.
int linesOnScreen(const QPlainTextEdit* view);
// The most characters of a line a view can show at once: a character is at least a pixel wide.
int charactersOnScreen(const QPlainTextEdit* view);
// Replaces a view's text with the first lines of text, each cut to what the view can show at
// once. For the raw text, which lies under the grid and is never scrolled: a file of millions of
// blank lines, or of one line of millions of characters, does not fill a view with them.
void setViewFirstLines(QPlainTextEdit* view, std::string_view text);
// Replaces the grid's text with its rows, each byte of the character column one visible glyph.
void setGridLines(QPlainTextEdit* view, const LineList& lines);

}  // namespace varnok
