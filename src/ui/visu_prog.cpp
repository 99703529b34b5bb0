#include "ui/visu_prog.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

void TForm2::addLines(const QStringList& lines) {
    if (!lines.isEmpty()) {
        Memo1->appendPlainText(lines.join(QLatin1Char('\n')));
    }
}

void TForm2::showListing() {
    show();
    raise();
    activateWindow();
}

void TForm2::showEvent(QShowEvent* event) {
    if (!placed_) {
        // Centres the frame, as far as the platform knows it before the window appears.
        const QSize frame = frameGeometry().size();
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frame, screen()->geometry())
                 .topLeft());
        placed_ = true;
    }
    QWidget::showEvent(event);
}

QStringList TForm2::lines() const {
    const QString text = Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

}  // namespace varnok
