#pragma once

class QPlainTextEdit;
class QWidget;

namespace varnok {

class LineList;

// The view that holds the raw HEX text: lines never wrapped.
QPlainTextEdit* createRawTextView(QWidget* parent);
// The grid view: read-only, borderless, white fixed-pitch text on blue, centred, never wrapped.
QPlainTextEdit* createGridView(QWidget* parent);
// Replaces a view's text with the lines, in one refresh.
void setViewLines(QPlainTextEdit* view, const LineList& lines);

}  // namespace varnok
