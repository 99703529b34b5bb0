#include "ui/TextViews.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QTextOption>

#include "image/LineList.h"
#include "ui/Charset.h"
#include "ui/Fonts.h"

namespace varnok {

QPlainTextEdit* createRawTextView(QWidget* parent) {
    auto* view = new QPlainTextEdit(parent);
    view->setObjectName(QStringLiteral("Memo1"));
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::NoTextInteraction);
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

QPlainTextEdit* createGridView(QWidget* parent) {
    auto* view = new QPlainTextEdit(parent);
    view->setObjectName(QStringLiteral("Memo2"));
    view->setReadOnly(true);
    view->setFocusPolicy(Qt::StrongFocus);
    view->setFrameShape(QFrame::NoFrame);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setFont(gridFont());
    QPalette colours = view->palette();
    colours.setColor(QPalette::Base, QColor(0x00, 0x00, 0xFF));
    colours.setColor(QPalette::Text, Qt::white);
    view->setPalette(colours);
    QTextOption centred = view->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::NoWrap);
    view->document()->setDefaultTextOption(centred);
    return view;
}

void setViewLines(QPlainTextEdit* view, const LineList& lines) {
    view->setPlainText(fromSystemCharset(lines.text()));
}

int linesOnScreen(const QPlainTextEdit* view) {
    return view->screen()->geometry().height() / view->fontMetrics().lineSpacing() + 1;
}

int charactersOnScreen(const QPlainTextEdit* view) {
    return view->screen()->geometry().width();
}

void setViewFirstLines(QPlainTextEdit* view, std::string_view text) {
    const int lines = linesOnScreen(view);
    const auto width = static_cast<std::size_t>(charactersOnScreen(view));
    LineList shown;
    LineReader reader(text);
    for (std::string_view line; reader.number() < lines && reader.next(line);) {
        shown.Add(std::string(line.substr(0, width)));
    }
    setViewLines(view, shown);
}

void setGridLines(QPlainTextEdit* view, const LineList& lines) {
    view->setPlainText(toGridGlyphs(lines.text()));
}

}  // namespace varnok
