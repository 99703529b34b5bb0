#pragma once

#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <string>

#include "platform/Dialogs.h"

class QPlainTextEdit;

namespace varnok {

// The listing window "Fichier de programmation": receives the lines of every listing run.
// Closing it only hides it; its lines stay and the next run adds to them until "Effacer" clears
// them. "Enregistrer sous…" (Ctrl+S) writes them to a text file, proposing the name of the HEX
// file listed last with ".txt".
class TForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TForm2(Dialogs& dialogs, QWidget* parent = nullptr);

    // Appends a run's lines in one update of the view.
    void addLines(const QStringList& lines);
    // The HEX file whose lines were added last; empty when they came from no file.
    void setListedFile(const std::filesystem::path& hexFile) { listedFile_ = hexFile; }
    // Shows the window, not modal, in front of the others; centred on the screen the first
    // time, afterwards where the user left it.
    void showListing();
    QStringList lines() const;

public slots:
    void Enregistrersous1Click();
    void Effacer1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string proposedPath() const;

    Dialogs& dialogs_;
    std::string lastPath_;
    std::filesystem::path listedFile_;
    QPlainTextEdit* Memo1 = nullptr;
    bool placed_ = false;
};

}  // namespace varnok
