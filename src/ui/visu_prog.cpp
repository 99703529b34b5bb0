#include "ui/visu_prog.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "platform/WindowFrame.h"
#include "ui/Fonts.h"

namespace varnok {

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Fichier de programmation"));
    resize(242, 430);
    setMaximumWidth(242);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumHeight(200);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lets the view scroll past the end of the text, so that a run shorter than the window
    // can still open with its first line at the top.
    Memo1->setCenterOnScroll(true);
    // Fixed pitch, so that the two spaces and the decimal column line up.
    Memo1->setFont(listingFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

void TForm2::addLines(const QStringList& lines) {
    if (lines.isEmpty()) {
        return;
    }
    const bool empty = Memo1->document()->isEmpty();
    const int firstNewLine = empty ? 0 : Memo1->blockCount();
    Memo1->appendPlainText(lines.join(QLatin1Char('\n')));
    // Show the start of this run's listing, not the end of it.
    Memo1->setTextCursor(QTextCursor(Memo1->document()->findBlockByNumber(firstNewLine)));
    Memo1->verticalScrollBar()->setValue(firstNewLine);
}

void TForm2::showListing() {
    show();
    raise();
    activateWindow();
}

void TForm2::showEvent(QShowEvent* event) {
    if (!placed_) {
        centreFrameOnScreen(*this);
        placed_ = true;
    }
    QWidget::showEvent(event);
}

QStringList TForm2::lines() const {
    const QString text = Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

}  // namespace varnok
