#pragma once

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
// Replaces the grid's text with its rows, each byte of the character column one visible glyph.
void setGridLines(QPlainTextEdit* view, const LineList& lines);

}  // namespace varnok
