#pragma once

#include <QStringList>
#include <QWidget>
#include <string>

#include "platform/Dialogs.h"

class QPlainTextEdit;

namespace varnok {

// The listing window "Fichier de programmation": receives the lines of every listing run.
// Closing it only hides it; its lines stay and the next run adds to them. "Enregistrer sous…"
// (Ctrl+S) writes them to a text file.
class TForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TForm2(Dialogs& dialogs, QWidget* parent = nullptr);

    // Appends a run's lines in one update of the view.
    void addLines(const QStringList& lines);
    // Shows the window, not modal, in front of the others; centred on the screen the first
    // time, afterwards where the user left it.
    void showListing();
    QStringList lines() const;

public slots:
    void Enregistrersous1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Dialogs& dialogs_;
    std::string lastPath_;
    QPlainTextEdit* Memo1 = nullptr;
    bool placed_ = false;
};

}  // namespace varnok
