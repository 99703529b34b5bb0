/*
 * Shows the program's questions, notices and file choosers as modal Qt dialogs and turns each
 * answer into a plain value. Message boxes are built on CentredMessageBox, which places itself on
 * screen as it appears; two-button questions share askOkOrCancel, and plain announcements share
 * showBox. File choosers end in chosenFile, which converts the selection into a path or nothing.
 * Each dialog is a local object whose exec blocks until the user answers, so no dialog state
 * survives a call.
 */
#include "platform/QtDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "platform/WindowFrame.h"

namespace varnok {
namespace {

// Qt puts a box about a title bar's height above the screen's centre; the system's boxes sit
// on it, off the area to keep clear. The box knows its size only once its own show event has laid
// it out.
class CentredMessageBox final : public QMessageBox {
public:
    // The function is held by reference, not copied, so it must outlive the box.
    CentredMessageBox(const std::function<QRect()>& keepClear, Icon icon, const QString& caption,
                      const std::string& text, StandardButtons buttons)
        : QMessageBox(icon, caption, QString::fromStdString(text), buttons),
          keepClear_(keepClear) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        // The area is asked for at each showing, so a window moved since the last box is taken
        // into account. With no function set, an empty rectangle stands for nothing to avoid.
        centreFrameOnScreen(*this, keepClear_ ? keepClear_() : QRect());
    }

private:
    const std::function<QRect()>& keepClear_;
};

}  // namespace

void QtDialogs::showBox(QMessageBox::Icon icon, const QString& caption,
                        const std::string& text) const {
    // With OK as the only button there is no answer to return, so exec's result is dropped.
    CentredMessageBox box(keepClear_, icon, caption, text, QMessageBox::Ok);
    box.exec();
}

// OK or Annuler, the default button given: Escape and the close box answer Annuler.
bool QtDialogs::askOkOrCancel(QMessageBox::Icon icon, const std::string& text,
                              const QString& okText,
                              QMessageBox::StandardButton defaultButton) const {
    CentredMessageBox box(keepClear_, icon, title_, text, QMessageBox::Ok | QMessageBox::Cancel);
    // Both buttons are relabelled because Qt's standard texts follow its translations; the "&"
    // marks the keyboard shortcut letter.
    box.button(QMessageBox::Ok)->setText(okText);
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Annuler"));
    // Enter presses this button, so callers pass Cancel where going on by accident would matter.
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(QMessageBox::Cancel);
    // Anything but OK counts as a refusal.
    return box.exec() == QMessageBox::Ok;
}

void QtDialogs::message(const std::string& text) {
    showBox(QMessageBox::NoIcon, title_, text);
}

void QtDialogs::confirmation(const std::string& text) {
    showBox(QMessageBox::Question, QStringLiteral("Confirmation"), text);
}

bool QtDialogs::promptWithCancel(const std::string& text) {
    // OK is the default here, unlike in the other two-button questions, so Enter accepts.
    return askOkOrCancel(QMessageBox::NoIcon, text, QStringLiteral("OK"), QMessageBox::Ok);
}

bool QtDialogs::acceptNotice(const std::string& text) {
    // Cancel is the default, so a stray Enter does not accept the notice.
    return askOkOrCancel(QMessageBox::Warning, text, QStringLiteral("&Programmer"),
                         QMessageBox::Cancel);
}

Answer QtDialogs::question(const std::string& text) {
    CentredMessageBox box(keepClear_, QMessageBox::Question, title_, text,
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Oui"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Non"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Annuler"));
    box.setDefaultButton(QMessageBox::Yes);
    // Escape must mean Cancel, not No: callers receive the two as different answers.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        // Covers Cancel, and with it Escape and the close box.
        default:
            return Answer::Cancel;
    }
}

bool QtDialogs::confirmGoOn(const std::string& text, const std::string& goText) {
    // The caller words the button that goes on, while Enter still cancels.
    return askOkOrCancel(QMessageBox::Question, text, QString::fromStdString(goText),
                         QMessageBox::Cancel);
}

bool QtDialogs::offerRetry(const std::string& text) {
    // True asks the caller to try again; this method repeats nothing itself.
    return askOkOrCancel(QMessageBox::Critical, text, QStringLiteral("&Réessayer"),
                         QMessageBox::Cancel);
}

std::optional<std::size_t> QtDialogs::choose(const std::string& text,
                                             const std::vector<std::string>& choices) {
    // Starts with no standard button, as each one is added below.
    CentredMessageBox box(keepClear_, QMessageBox::Question, title_, text, QMessageBox::NoButton);
    std::vector<QAbstractButton*> buttons;
    for (const std::string& choice : choices) {
        // Buttons are stored in the order of `choices`, so a button's position in this vector is
        // the index to return.
        buttons.push_back(box.addButton(QString::fromStdString(choice), QMessageBox::AcceptRole));
    }
    QPushButton* cancel = box.addButton(QStringLiteral("&Annuler"), QMessageBox::RejectRole);
    // Enter and Escape both cancel, so a choice takes a deliberate selection.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // The clicked button is looked up by pointer, since the choices all share one role. With three
    // choices, clicking the second gives 1; Annuler is not in the vector, so it gives nullopt.
    const auto chosen = std::ranges::find(buttons, box.clickedButton());
    if (chosen == buttons.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(chosen - buttons.begin());
}

void QtDialogs::error(const std::string& text) {
    showBox(QMessageBox::Critical, title_, text);
}

namespace {

// Qt's own dialog speaks the application's French whatever the desktop's language.
std::optional<std::string> chosenFile(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The selection is read only after acceptance, and the empty test protects the front() below.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // encodeName gives the bytes the file system uses, the reverse of the decodeName applied to
    // incoming paths, so accented names survive the round trip.
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

// A save dialog, which asks before replacing a file; a name typed without its suffix gets it.
std::optional<std::string> chosenSaveFile(const QString& name, const std::string& path,
                                          const QString& filter, const QString& suffix) {
    QFileDialog dialog(nullptr, QStringLiteral("Enregistrer sous"), QFile::decodeName(path.c_str()),
                       filter);
    dialog.setObjectName(name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // With suffix "txt", typing "liste" yields "liste.txt"; a name that already has a suffix is
    // kept.
    dialog.setDefaultSuffix(suffix);
    return chosenFile(dialog);
}

}  // namespace

std::optional<std::string> QtDialogs::chooseHexFile(const std::string& lastPath) {
    // The last path is where the dialog starts, so the user returns to the same place.
    QFileDialog dialog(nullptr, title_, QFile::decodeName(lastPath.c_str()),
                       QStringLiteral("Fichier intel hex (*.hex)"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Any typed name is taken: one that names no file ends in the loader's own French report.
    dialog.setFileMode(QFileDialog::AnyFile);
    return chosenFile(dialog);
}

std::optional<std::string> QtDialogs::chooseListingFile(const std::string& lastPath) {
    // The second filter shows files of any kind, but a name typed without a suffix still gets
    // "txt".
    return chosenSaveFile(QStringLiteral("SaveDialog1"), lastPath,
                          QStringLiteral("Fichier texte (*.txt);;Tous les fichiers (*)"),
                          QStringLiteral("txt"));
}

std::optional<std::string> QtDialogs::chooseChipHexFile(const std::string& proposedPath) {
    // Only hex files are shown, and the proposed path is a starting point the user may change.
    return chosenSaveFile(QStringLiteral("SaveDialog2"), proposedPath,
                          QStringLiteral("Fichier intel hex (*.hex)"), QStringLiteral("hex"));
}

}  // namespace varnok
