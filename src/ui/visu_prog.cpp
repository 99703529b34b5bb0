#include "ui/visu_prog.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "platform/ErrorReport.h"
#include "platform/UserError.h"
#include "platform/WindowFrame.h"
#include "ui/Fonts.h"
#include "ui/UserSettings.h"

namespace varnok {
namespace {

// Written whole to a new file that replaces the chosen one only once complete: a failed write
// leaves the file as it was.
void writeLines(const QString& path, const QStringList& lines) {
    QSaveFile file(path);
    const QByteArray text =
        lines.isEmpty() ? QByteArray() : (lines.join(QLatin1Char('\n')) + '\n').toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        throw UserError(QStringLiteral("Impossible d'écrire le fichier %1 : %2")
                            .arg(path, file.errorString())
                            .toStdString());
    }
}

}  // namespace

TForm2::TForm2(Dialogs& dialogs, QWidget* parent) : QWidget(parent, Qt::Window), dialogs_(dialogs) {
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
    auto* MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QAction* Enregistrersous1 = MainMenu1->addAction(QStringLiteral("&Enregistrer sous…"));
    Enregistrersous1->setObjectName(QStringLiteral("Enregistrersous1"));
    Enregistrersous1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Enregistrersous1->setStatusTip(QStringLiteral("Enregistrer la liste dans un fichier texte"));
    connect(Enregistrersous1, &QAction::triggered, this, &TForm2::Enregistrersous1Click);
    QAction* Effacer1 = MainMenu1->addAction(QStringLiteral("E&ffacer"));
    Effacer1->setObjectName(QStringLiteral("Effacer1"));
    Effacer1->setStatusTip(
        QStringLiteral("Effacer la liste ; les programmations suivantes s'y "
                       "ajoutent de nouveau"));
    connect(Effacer1, &QAction::triggered, this, &TForm2::Effacer1Click);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(Memo1);
}

void TForm2::Enregistrersous1Click() {
    runHandler(dialogs_, [this] {
        if (const std::optional<std::string> chosen = dialogs_.chooseListingFile(proposedPath())) {
            writeLines(QFile::decodeName(chosen->c_str()), lines());
            // Only a folder the listing went to is offered again: never one that refused it.
            lastPath_ = *chosen;
        }
    });
}

// Until a listing is saved, the dialog opens in the folder of the HEX file listed (or opened)
// last, afterwards where the last listing went; the name proposed is the listed file's, with
// ".txt".
std::string TForm2::proposedPath() const {
    if (listedFile_.empty()) {
        return lastPath_.empty() ? QFile::encodeName(UserSettings().lastFolder()).toStdString()
                                 : lastPath_;
    }
    const std::filesystem::path folder = lastPath_.empty()
                                             ? listedFile_.parent_path()
                                             : std::filesystem::path(lastPath_).parent_path();
    return (folder / listedFile_.filename().replace_extension(".txt")).string();
}

void TForm2::Effacer1Click() {
    Memo1->clear();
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
