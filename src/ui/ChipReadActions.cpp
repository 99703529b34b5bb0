// The items of "&Programmation" that read the chip: "Lire la puce", "Enregistrer la puce sous…",
// "Vérifier la puce" and "Vérifier vierge". Each session goes on the run's thread as a run does,
// with its jumper prompts and its end, and writes nothing to the chip.

#include <QFile>
#include <QMenu>
#include <QTime>
#include <cctype>
#include <filesystem>

#include "image/ChipHexFile.h"
#include "platform/ErrorReport.h"
#include "platform/UserError.h"
#include "programming/ChipReading.h"
#include "ui/principal.h"

namespace varnok {
namespace {

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "Puce lue : PIC16F877A rév. 8, 14:32".
QString chipReadCaption(const ChipIdentity& chip, QTime at) {
    return QStringLiteral("Puce lue : %1 rév. %2, %3")
        .arg(QString::fromStdString(partName(chip.part)))
        .arg(chip.revision)
        .arg(at.toString(QStringLiteral("HH:mm")));
}

// "Puce protégée : …", the core's words as a line of their own.
QString protectedReadNote() {
    QString note = fromView(kProtectedChipRead);
    note[0] = note[0].toUpper();
    return note;
}

// What the family switch goes on to: the command's name as the end of a question.
std::string commandInQuestion(std::string_view task) {
    std::string then(task);
    then.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(then.front())));
    return then;
}

}  // namespace

void TForm1::addChipReadItems(QMenu& menu) {
    const auto add = [&](const QString& caption, const char* name, const char* hint,
                         void (TForm1::*handler)()) {
        QAction* item = menu.addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        item->setStatusTip(QString::fromUtf8(hint));
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    add(fromView(kReadChip), "LirePuce1",
        "Lit toute la puce sans rien y écrire (ligne de retour nécessaire)",
        &TForm1::LirePuce1Click);
    EnregistrerPuce1 =
        add(QStringLiteral("Enregistrer la puce sous…"), "EnregistrerPuce1",
            "Enregistre la dernière puce lue dans un fichier HEX", &TForm1::EnregistrerPuce1Click);
    EnregistrerPuce1->setEnabled(false);
    add(fromView(kVerifyChip), "VerifierPuce1",
        "Compare la puce au fichier ouvert sans rien y écrire (ligne de retour nécessaire)",
        &TForm1::VerifierPuce1Click);
    add(fromView(kBlankCheckChip), "VerifierVierge1",
        "Vérifie que la puce est effacée (ligne de retour nécessaire)",
        &TForm1::VerifierVierge1Click);
}

void TForm1::LirePuce1Click() {
    chipCommand([this] {
        std::optional<ChipRead> read;
        onChip(kReadChip, [&](const ChipSession& session) { read = readChip(session); });
        if (read) {
            showChipRead(*read);
        }
    });
}

void TForm1::EnregistrerPuce1Click() {
    chipCommand([this] {
        const QString folder = UserSettings().lastFolder();
        const std::filesystem::path proposed =
            std::filesystem::path(QFile::encodeName(folder).toStdString()) /
            (partName(chipRead_->identity.part) + ".hex");
        if (const std::optional<std::string> chosen =
                dialogs_.chooseChipHexFile(proposed.string())) {
            // The dialog asked before replacing a file.
            saveChipHex(chipRead_->image, *chosen, ExistingFile::Replace);
        }
    });
}

void TForm1::VerifierPuce1Click() {
    chipCommand([this] {
        if (!image_.fileLoaded()) {
            throw UserError("Aucun fichier à comparer : ouvrez d'abord un fichier HEX");
        }
        // The image shown, whose grid marks the differences: a file changed since stays as loaded.
        onChip(kVerifyChip, [this](const ChipSession& session) { verifyChip(image_, session); });
    });
}

void TForm1::VerifierVierge1Click() {
    // The core's final message says what the chip holds.
    chipCommand([this] {
        onChip(kBlankCheckChip, [](const ChipSession& session) { blankCheckChip(session); });
    });
}

void TForm1::chipCommand(const std::function<void()>& command) {
    if (run_ == nullptr) {
        runHandler(dialogs_, command);
    }
}

void TForm1::onChip(std::string_view task, const std::function<void(const ChipSession&)>& session) {
    onChipOfTheFamily(commandInQuestion(task), [&](std::optional<ChipPart> part) {
        const ExpectedChip expected{chipFamily(), part};
        onRunThread(
            RunMode::Device,
            [&](Dialogs& dialogs, RunView& view, RunEnd& end) {
                session({port_, dialogs, view, expected, &end});
            },
            [this](const RunEnd& end) { keepFamilyOf(end); });
    });
}

void TForm1::showChipRead(const ChipRead& read) {
    image_.loadText(chipHexText(read.image));
    setWindowTitle(chipReadCaption(read.identity, QTime::currentTime()));
    imageNote_ = read.image.fromProtectedChip ? protectedReadNote() : QString();
    showImage();
    chipRead_ = read;
    EnregistrerPuce1->setEnabled(true);
}

}  // namespace varnok
