#pragma once

#include <QMainWindow>
#include <functional>

#include "device/ParallelPort.h"
#include "image/ProgramImage.h"
#include "image/SourceFile.h"
#include "platform/Dialogs.h"
#include "programming/ChipIdentity.h"
#include "programming/ChipSessions.h"
#include "programming/ProgrammingRun.h"
#include "programming/Verification.h"
#include "ui/StatusLine.h"
#include "ui/UserSettings.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;

namespace varnok {

class AnchorLayout;
class TAboutBox;
class TForm2;
class TForm3;

// The main window: title label, the raw HEX text under the word grid, the progress bar, the
// status line at its foot and the main menu whose handlers drive the core.
class TForm1 : public QMainWindow, private RunView {
    Q_OBJECT

public:
    // The windows a run and the about item show outlive the main window (ApplicationWindows).
    TForm1(Dialogs& dialogs, ParallelPort& port, ProgramImage& image, TAboutBox& aboutBox,
           TForm2& listing, TForm3& jumperPicture);
    ~TForm1() override;

    ParallelPort& port() { return port_; }
    const ProgramImage& image() const { return image_; }
    // Listing mode: the check state of "Programmer dans un fichier".
    bool listingMode() const { return listingMode_; }
    // The family chosen in "&Configuration" or at the first device run, kept between starts;
    // PIC16F87x until one is.
    ChipFamily chipFamily() const { return chosenFamily_.value_or(ChipFamily::PIC16F87x); }
    // The check state of "Programmation rapide", kept between starts.
    bool fastMode() const { return fastMode_; }
    // The check state of "Vérifier après programmation", kept between starts.
    bool verifyAfterProgramming() const { return verify_; }
    // The check state of "Conserver l'EEPROM de la puce", kept between starts.
    bool keepEeprom() const { return keepEeprom_; }
    // All the menus set for the next run, as the status line shows it.
    RunSetup runSetup() const;

    // Opens a HEX file as "&Ouvrir Fichier" does once the file is chosen: the file given on the
    // command line, or dropped on the window.
    void openFile(const std::string& path);

public slots:
    void QUITTER1Click();
    void lpt1Click();
    void lpt2Click();
    void pic87xClick();
    void pic87xAClick();
    void horlogeLenteClick();
    void verifier_menuClick();
    void conserverEeprom_menuClick();
    void TestLignes1Click();
    void proginfile_menuClick();
    void prograpide_menuClick();
    void OuvrirFichier1Click();
    void prog_btnClick();
    // The items after "Lancer programmation": each reads the chip on the run's thread as a run
    // goes, and writes nothing to it (ChipReadActions.cpp).
    void LirePuce1Click();
    void EnregistrerPuce1Click();
    void VerifierPuce1Click();
    void VerifierVierge1Click();
    void Apropos1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What stands while a run is on: the window's input lock, the countdown of the run's
    // waits, and in device mode the stop signals.
    struct RunState;

    void createControls();
    void createMenu();
    void addChipReadItems(QMenu& menu);
    void showGrid();
    void showStatus();
    // Reads the kernel's list of ports again and shows it in the port items.
    void refreshPortItems();
    // The port items of "&Configuration" as the list last read has them: LPT1 and LPT2, marked
    // absent where it lacks them, then every other port it lists, and the chosen one where it
    // lists it no more.
    void showPortItems();
    void markPresence(QAction& lpt) const;
    void choosePort(const PortChoice& choice);
    void chooseFamily(ChipFamily family);
    void checkPortItems();
    // After a device run: what it programmed (the file's image, or the image shown of a file
    // that has changed since), or that the chip no longer holds it; where no family was kept,
    // the one the run took.
    void noteRunEnd(const RunEnd& end, SourceFileState file);
    // Where no family was kept, the one a device run took (from the chip's device ID, or the
    // user's answer to its question), or that of the chip a read identified.
    void keepFamilyOf(const RunEnd& end);
    void loadFile(const std::string& path);
    // The image loaded last, in the raw text view, the grid and the status line.
    void showImage();
    // Loads the text just read from the file at path and shows it.
    void showFile(const std::filesystem::path& path, std::string text);
    // A device run; a chip of the other family stops it before the erase, and it starts again for
    // that chip's part if the user switches the family and accepts the notices of that part.
    void runDevice(RunSpeed speed, SourceFileState file);
    // Calls `attempt` for any part of the family kept, and again for the part found where it
    // finds a chip of the other family and the user switches to it; `then` says what the switch
    // goes on to ("programmer"). A chip that does not answer ends it: the box that offered
    // another try said it all.
    void onChipOfTheFamily(std::string_view then,
                           const std::function<void(std::optional<ChipPart>)>& attempt);
    // Asks the user whether to switch to the family of the chip found (where one was kept);
    // false on Annuler.
    bool familySwitched(ChipPart found, const std::string& refusal, std::string_view then);
    // The notices of a file with words past the part's memory; false on Annuler.
    bool partFitAccepted(ChipPart part);
    void runOnItsThread(RunMode mode, RunSpeed speed, SourceFileState file,
                        const ChipChecks& checks);
    // Runs `work` on the run's thread as a run goes (RunState), with the dialogs and view it
    // gets there and the run's end to fill in; `ended` sees that end, also when `work` fails, which
    // is then raised again once the differences of a failed verification are shown. After a stop
    // signal nothing is shown: the program ends.
    void onRunThread(RunMode mode, const std::function<void(Dialogs&, RunView&, RunEnd&)>& work,
                     const std::function<void(const RunEnd&)>& ended);
    // Runs a handler of the items that read the chip, unless a run is on.
    void chipCommand(const std::function<void()>& command);
    // A command that reads the chip, for `task` ("Lire la puce"), on the run's thread.
    void onChip(std::string_view task, const std::function<void(const ChipSession&)>& session);
    // A chip read shown as a loaded file's image is, its time in the caption.
    void showChipRead(const ChipRead& read);
    // The words the chip read back otherwise than written: marked in the grid, listed in the
    // listing window.
    void showDifferences(const std::vector<Difference>& differences);
    // A close request during a run: refused, with why and when the run ends.
    void refuseCloseDuringRun();
    void showTimeLeft();

    void showJumperPicture() override;
    void closeJumperPicture() override;
    void phaseBegun(std::string_view phase) override;
    void runPlanned(std::chrono::microseconds waits, bool readsBack) override;
    void setProgressMaximum(int rows) override;
    void setProgressPosition(int position) override;
    void addListingLines(std::vector<std::string> lines) override;
    void showListing() override;

    Dialogs& dialogs_;
    ParallelPort& port_;
    ProgramImage& image_;
    bool listingMode_ = false;
    std::optional<ChipFamily> chosenFamily_ = UserSettings().chipFamily();
    bool fastMode_ = UserSettings().fastMode();
    bool verify_ = UserSettings().verifyAfterProgramming();
    bool keepEeprom_ = UserSettings().keepEeprom();
    // The chip read last, for "Enregistrer la puce sous…".
    std::optional<ChipRead> chipRead_;
    // What the status line says of the image shown besides its configuration word: that it is
    // the read of a protected chip.
    QString imageNote_;
    std::string lastPath_;
    QString lastProgramming_;
    RunState* run_ = nullptr;
    TAboutBox& AboutBox;
    TForm2& Form2;
    TForm3& Form3;

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* StatusLine = nullptr;
    QAction* QUITTER1 = nullptr;
    QAction* LPT1 = nullptr;
    QAction* LPT2 = nullptr;
    QMenu* Configuration1 = nullptr;
    QActionGroup* cardPorts_ = nullptr;
    // The separator after the port items.
    QAction* N2 = nullptr;
    QAction* horlogeLente_menu = nullptr;
    QAction* verifier_menu = nullptr;
    QAction* conserverEeprom_menu = nullptr;
    QAction* EnregistrerPuce1 = nullptr;
    QAction* PIC87x = nullptr;
    QAction* PIC87xA = nullptr;
    QAction* proginfile_menu = nullptr;
    QAction* prograpide_menu = nullptr;
    std::unique_ptr<AnchorLayout> anchors_;
};

}  // namespace varnok
