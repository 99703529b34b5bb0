#pragma once

#include <QMainWindow>

#include "device/ParallelPort.h"
#include "image/WordGrid.h"
#include "platform/Dialogs.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace varnok {

class AnchorLayout;

// The main window: title label, the raw HEX text under the word grid, the progress bar and
// the main menu whose handlers drive the core.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    TForm1(Dialogs& dialogs, PortBackend& port, TickClock& clock);
    ~TForm1() override;

    ParallelPort& port() { return port_; }
    const WordGrid& grid() const { return grid_; }
    // Listing mode: the check state of "Programmer dans un fichier".
    bool listingMode() const { return listingMode_; }

public slots:
    void QUITTER1Click();
    void lpt1Click();
    void lpt2Click();
    void proginfile_menuClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createMenu();
    void showGrid();

    Dialogs& dialogs_;
    ParallelPort port_;
    WordGrid grid_;
    bool listingMode_ = false;

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QAction* LPT1 = nullptr;
    QAction* LPT2 = nullptr;
    QAction* proginfile_menu = nullptr;
    std::unique_ptr<AnchorLayout> anchors_;
};

}  // namespace varnok
