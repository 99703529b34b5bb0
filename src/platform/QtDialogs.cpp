#include "platform/QtDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace varnok {
namespace {

void showBox(QMessageBox::Icon icon, const QString& caption, const std::string& text) {
    QMessageBox box(icon, caption, QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
}

}  // namespace

void QtDialogs::message(const std::string& text) {
    showBox(QMessageBox::NoIcon, title_, text);
}

void QtDialogs::confirmation(const std::string& text) {
    showBox(QMessageBox::Question, QStringLiteral("Confirmation"), text);
}

bool QtDialogs::acceptNotice(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, title_, QString::fromStdString(text),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annuler"));
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

void QtDialogs::error(const std::string& text) {
    showBox(QMessageBox::Critical, title_, text);
}

std::optional<std::string> QtDialogs::chooseHexFile(const std::string& lastPath) {
    const QString chosen =
        QFileDialog::getOpenFileName(nullptr, title_, QFile::decodeName(lastPath.c_str()),
                                     QStringLiteral("Fichier intel hex (*.hex)"));
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return QFile::encodeName(chosen).toStdString();
}

}  // namespace varnok
