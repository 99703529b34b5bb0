#include "ui/principal.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSessionManager>
#include <QTimer>
#include <algorithm>
#include <iostream>
#include <optional>

#include "image/LineList.h"
#include "image/SourceFile.h"
#include "platform/ErrorReport.h"
#include "platform/StopSignals.h"
#include "programming/PartFit.h"
#include "programming/ProgrammingRun.h"
#include "programming/RunWaits.h"
#include "programming/StopCheckedDialogs.h"
#include "ui/Fonts.h"
#include "ui/Geometry.h"
#include "ui/GridMarks.h"
#include "ui/HexFileDrop.h"
#include "ui/InputLock.h"
#include "ui/LineTestWindow.h"
#include "ui/MainWindowTitle.h"
#include "ui/RunEndOnExit.h"
#include "ui/RunTexts.h"
#include "ui/RunThread.h"
#include "ui/StatusLine.h"
#include "ui/StopSignalsWatch.h"
#include "ui/TextViews.h"
#include "ui/Unit3.h"
#include "ui/UserSettings.h"
#include "ui/about.h"
#include "ui/visu_prog.h"

namespace varnok {
namespace {

constexpr QSize kDesignSize(471, 450);
constexpr QSize kDesignClientSize(463, 404);
constexpr int kMemoMaximumWidth = 410;

QAction* addMenuAction(QWidget* menu, const QString& caption, const QString& hint = {}) {
    auto* action = new QAction(caption, menu);
    action->setStatusTip(hint);
    menu->addAction(action);
    return action;
}

// A setting's item: checkable, checked as the setting stands, `slot` on each change.
template <typename Slot>
QAction* addSettingItem(QWidget* menu, const QString& name, const QString& caption,
                        const QString& hint, bool checked, TForm1* form, Slot slot) {
    QAction* item = addMenuAction(menu, caption, hint);
    item->setObjectName(name);
    item->setCheckable(true);
    item->setChecked(checked);
    QObject::connect(item, &QAction::triggered, form, slot);
    return item;
}

void makeDefaultItem(QAction* action) {
    QFont bold = action->font();
    bold.setBold(true);
    action->setFont(bold);
}

// The hint of a port item the kernel's list lacks.
QString notListedTip() {
    return QStringLiteral("Le noyau ne signale aucun port à cette adresse");
}

std::string programName() {
    return QApplication::applicationName().toStdString();
}

// A text of the core, which begins in lower case, as a sentence of a box.
std::string sentence(std::string text) {
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') {
        text.front() = static_cast<char>(text.front() - 'a' + 'A');
    }
    return text;
}

// A stop signal came during a run, which has now ended: the program ends with status 1.
void quitOnStopSignal(const RunEnd& end) {
    tellRunEnd(programName(), stopSignalCause(StopSignals::name(StopSignals::caught())), end);
    QApplication::exit(1);
}

}  // namespace

struct TForm1::RunState {
    RunState(TForm1& form, RunMode mode)
        : form(form), lock(form, form.QUITTER1, form.Memo2), countdown(form.port_.waitListener()) {
        if (mode == RunMode::Device) {
            stopSignals.emplace();
            form.port_.setStopFlag(&StopSignals::requested());
            endOnExit.emplace(end, programName());
        }
        form.port_.setWaitListener(&countdown);
        form.run_ = this;
    }
    ~RunState() {
        form.port_.setStopFlag(nullptr);
        form.port_.setWaitListener(countdown.next());
        form.ProgressBar1->setTextVisible(false);
        form.run_ = nullptr;
    }
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    bool stopSignalCame() const { return stopSignals && StopSignals::caught() != 0; }

    // The phase after the programming the run is in ("Vérification"); none until then.
    QString phase;

    TForm1& form;
    InputLock lock;
    WaitCountdown countdown;
    std::optional<StopSignalsWatch> stopSignals;
    RunEnd end;
    std::optional<RunEndOnExit> endOnExit;
};

TForm1::TForm1(Dialogs& dialogs, ParallelPort& port, ProgramImage& image, TAboutBox& aboutBox,
               TForm2& listing, TForm3& jumperPicture)
    : dialogs_(dialogs),
      port_(port),
      image_(image),
      AboutBox(aboutBox),
      Form2(listing),
      Form3(jumperPicture) {
    const UserSettings kept;
    lastPath_ = QFile::encodeName(kept.lastFolder()).toStdString();
    const std::vector<ListedPort>& listed = port_.readPortList();
    // With no port kept, a machine's only port is the one it has a board on.
    port_.select(kept.port().value_or(firstChoice(listed)));
    UserSettings().renamePort(port_.choice());
    port_.setLevelHold(kept.slowClock() ? kSlowClockLevel : std::chrono::microseconds(0));
    setObjectName(QStringLiteral("Form1"));
    setAcceptDrops(true);
    setWindowTitle(QString::fromUtf8(kMainWindowTitle));
    setMinimumSize(470, 300);
    resize(kDesignSize);
    createControls();
    createMenu();
    showGrid();
    showStatus();
#if QT_CONFIG(sessionmanager)
    // Logging out asks the windows first: during a run the answer is no.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (run_ != nullptr && manager.allowsInteraction()) {
            refuseCloseDuringRun();
            manager.release();
            manager.cancel();
        }
    });
#endif
}

TForm1::~TForm1() = default;

void TForm1::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setAutoFillBackground(true);
    QPalette navy = client->palette();
    navy.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    client->setPalette(navy);
    setCentralWidget(client);
    client->installEventFilter(this);

    Label1 = new QLabel(QStringLiteral("VarnokProg"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(titleFont());
    Label1->setStyleSheet(QStringLiteral("color: white;"));

    Memo1 = createRawTextView(client);
    Memo2 = createGridView(client);
    Memo2->setFocus();

    auto* Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    QPalette scrollBarColour = Panel1->palette();
    scrollBarColour.setColor(QPalette::Window, QColor(0xC8, 0xC8, 0xC8));
    Panel1->setPalette(scrollBarColour);

    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(1, 100);
    ProgressBar1->setValue(1);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setCursor(Qt::WaitCursor);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->addWidget(ProgressBar1);

    anchors_ = std::make_unique<AnchorLayout>(kDesignClientSize);
    anchors_->add(Label1, {96, 8, 265, 36}, AnchorLeft | AnchorTop | AnchorRight);
    const int allSides = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;
    anchors_->add(Memo1, {32, 56, 410, 313}, allSides, kMemoMaximumWidth);
    anchors_->add(Memo2, {32, 56, 407, 313}, allSides, kMemoMaximumWidth);
    anchors_->add(Panel1, {32, 379, 409, 18}, AnchorLeft | AnchorRight | AnchorBottom);

    StatusLine = addStatusLine(*this);
}

void TForm1::createMenu() {
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    QUITTER1 = addMenuAction(MainMenu1, QStringLiteral("&QUITTER"),
                             QStringLiteral("Quitter le programme"));
    QUITTER1->setObjectName(QStringLiteral("QUITTER1"));
    connect(QUITTER1, &QAction::triggered, this, &TForm1::QUITTER1Click);

    Configuration1 = MainMenu1->addMenu(QStringLiteral("&Configuration"));
    Configuration1->setObjectName(QStringLiteral("Configuration1"));
    Configuration1->menuAction()->setStatusTip(QStringLiteral("Configuration du port LPTx"));
    LPT1 = addMenuAction(Configuration1, QStringLiteral("LPT1"));
    LPT1->setObjectName(QStringLiteral("LPT1"));
    LPT1->setCheckable(true);
    LPT1->setData(kLpt1.data);
    makeDefaultItem(LPT1);
    connect(LPT1, &QAction::triggered, this, &TForm1::lpt1Click);
    LPT2 = addMenuAction(Configuration1, QStringLiteral("LPT2"));
    LPT2->setObjectName(QStringLiteral("LPT2"));
    LPT2->setCheckable(true);
    // A group draws LPT2 and the cards as radio items; the handlers set every check mark.
    cardPorts_ = new QActionGroup(Configuration1);
    cardPorts_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    cardPorts_->addAction(LPT2);
    LPT2->setData(kLpt2.data);
    connect(LPT2, &QAction::triggered, this, &TForm1::lpt2Click);
    N2 = Configuration1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    // A card whose driver loads while the window is open appears the next time the menu opens.
    connect(Configuration1, &QMenu::aboutToShow, this, &TForm1::refreshPortItems);
    showPortItems();
    PIC87x = addMenuAction(Configuration1, QStringLiteral("PIC16F87x"),
                           QStringLiteral("PIC16F873, PIC16F874, PIC16F876 et PIC16F877, "
                                          "sans A après le numéro"));
    PIC87x->setObjectName(QStringLiteral("PIC87x"));
    PIC87xA = addMenuAction(Configuration1, QStringLiteral("PIC16F87xA"),
                            QStringLiteral("PIC16F873A, PIC16F874A, PIC16F876A et PIC16F877A, "
                                           "marqués d'un A après le numéro"));
    PIC87xA->setObjectName(QStringLiteral("PIC87xA"));
    auto* families = new QActionGroup(Configuration1);
    for (QAction* family : {PIC87x, PIC87xA}) {
        family->setCheckable(true);
        families->addAction(family);
    }
    (chipFamily() == ChipFamily::PIC16F87xA ? PIC87xA : PIC87x)->setChecked(true);
    connect(PIC87x, &QAction::triggered, this, &TForm1::pic87xClick);
    connect(PIC87xA, &QAction::triggered, this, &TForm1::pic87xAClick);
    Configuration1->addSeparator()->setObjectName(QStringLiteral("N4"));
    horlogeLente_menu = addSettingItem(
        Configuration1, QStringLiteral("horlogeLente_menu"), QStringLiteral("Horloge lente"),
        QStringLiteral(
            "Chaque niveau d'horloge et de données tenu %1\u00A0µs au moins, pour un câble "
            "long ou des lignes chargées")
            .arg(kSlowClockLevel.count()),
        port_.levelHold().count() > 0, this, &TForm1::horlogeLenteClick);
    verifier_menu = addSettingItem(
        Configuration1, QStringLiteral("verifier_menu"),
        QStringLiteral("Vérifier après programmation"),
        QStringLiteral("Relit toute la puce après l'avoir programmée, sur une carte qui a la "
                       "ligne de retour"),
        verify_, this, &TForm1::verifier_menuClick);
    conserverEeprom_menu = addSettingItem(
        Configuration1, QStringLiteral("conserverEeprom_menu"),
        QString::fromUtf8(kKeepEeprom.data(), kKeepEeprom.size()),
        QStringLiteral("Les octets d'EEPROM de la puce reprogrammés à la place de ceux du fichier "
                       "(ligne de retour nécessaire)"),
        keepEeprom_, this, &TForm1::conserverEeprom_menuClick);
    Configuration1->addSeparator()->setObjectName(QStringLiteral("N3"));
    QAction* TestLignes1 = addMenuAction(
        Configuration1, QStringLiteral("Test des lignes…"),
        QStringLiteral("Règle une à une les lignes du port, pour les mesurer sur la carte"));
    TestLignes1->setObjectName(QStringLiteral("TestLignes1"));
    connect(TestLignes1, &QAction::triggered, this, &TForm1::TestLignes1Click);

    QAction* OuvrirFichier1 = addMenuAction(MainMenu1, QStringLiteral("&Ouvrir Fichier"),
                                            QStringLiteral("Ouvrir un fichier (*.hex)"));
    OuvrirFichier1->setObjectName(QStringLiteral("OuvrirFichier1"));
    connect(OuvrirFichier1, &QAction::triggered, this, &TForm1::OuvrirFichier1Click);

    QMenu* Programmation1 = MainMenu1->addMenu(QStringLiteral("&Programmation"));
    Programmation1->setObjectName(QStringLiteral("Programmation1"));
    Programmation1->menuAction()->setStatusTip(QStringLiteral("Lancer la programmation"));
    proginfile_menu = addMenuAction(Programmation1, QStringLiteral("Programmer dans un fichier"));
    proginfile_menu->setObjectName(QStringLiteral("proginfile_menu"));
    proginfile_menu->setCheckable(true);
    connect(proginfile_menu, &QAction::triggered, this, &TForm1::proginfile_menuClick);
    prograpide_menu = addSettingItem(
        Programmation1, QStringLiteral("prograpide_menu"), QStringLiteral("Programmation rapide"),
        QString::fromStdString(
            "PIC16F87x : " + std::string(fastRunDescription(ChipFamily::PIC16F87x)) +
            " ; PIC16F87xA : " + std::string(fastRunDescription(ChipFamily::PIC16F87xA))),
        fastMode_, this, &TForm1::prograpide_menuClick);
    Programmation1->addSeparator()->setObjectName(QStringLiteral("N1"));
    QAction* Programmation_PIC =
        addMenuAction(Programmation1, QStringLiteral("Lancer programmation"));
    Programmation_PIC->setObjectName(QStringLiteral("Programmation_PIC"));
    makeDefaultItem(Programmation_PIC);
    connect(Programmation_PIC, &QAction::triggered, this, &TForm1::prog_btnClick);
    addChipReadItems(*Programmation1);

    QAction* Apropos1 = addMenuAction(MainMenu1, QStringLiteral("&A propos.."));
    Apropos1->setObjectName(QStringLiteral("Apropos1"));
    connect(Apropos1, &QAction::triggered, this, &TForm1::Apropos1Click);
}

void TForm1::showGrid() {
    setGridLines(Memo2, image_.shownRows());
}

RunSetup TForm1::runSetup() const {
    return {.family = chipFamily(),
            .port = port_.choice(),
            .portFound = portFound(port_.Port_Data(), port_.portList()),
            .fastMode = fastMode_,
            .levelHold = port_.levelHold(),
            .listingMode = listingMode_,
            .verify = verify_,
            .keepEeprom = keepEeprom_};
}

void TForm1::showStatus() {
    QString text = statusLineText(image_, runSetup());
    if (!imageNote_.isEmpty()) {
        text += QLatin1Char('\n') + imageNote_;
    }
    if (!lastProgramming_.isEmpty()) {
        text += QLatin1Char('\n') + lastProgramming_;
    }
    setStatusLineText(*StatusLine, text);
}

void TForm1::keepFamilyOf(const RunEnd& end) {
    if (chosenFamily_) {
        return;
    }
    if (end.family) {
        chooseFamily(*end.family);
    } else if (end.chip) {
        chooseFamily(familyOf(end.chip->part));
    }
}

void TForm1::noteRunEnd(const RunEnd& end, SourceFileState file) {
    keepFamilyOf(end);
    if (end.reached == RunEnd::Reached::Finished) {
        lastProgramming_ = lastProgrammingLine(image_.sourcePath(), file, QTime::currentTime(),
                                               end.chip, end.verified);
    } else if (end.reached == RunEnd::Reached::Chip) {
        lastProgramming_.clear();
    }
    showStatus();
}

void TForm1::refreshPortItems() {
    port_.readPortList();
    UserSettings().renamePort(port_.choice());
    showPortItems();
}

void TForm1::showPortItems() {
    for (QAction* item : cardPorts_->actions()) {
        if (item != LPT2) {
            delete item;
        }
    }
    for (QAction* lpt : {LPT1, LPT2}) {
        markPresence(*lpt);
    }
    std::vector<PortChoice> choices = portChoices(port_.portList());
    if (std::find(choices.begin(), choices.end(), port_.choice()) == choices.end()) {
        choices.push_back(port_.choice());
    }
    for (auto choice = choices.begin() + 2; choice != choices.end(); ++choice) {
        auto* item = new QAction(QString::fromStdString(choice->description()), Configuration1);
        item->setObjectName(QStringLiteral("port_") + QString::fromStdString(choice->name));
        item->setStatusTip(portFound(choice->base(), port_.portList())
                               ? QStringLiteral("Port parallèle signalé par le noyau")
                               : notListedTip());
        item->setCheckable(true);
        item->setData(choice->base());
        Configuration1->insertAction(N2, item);
        cardPorts_->addAction(item);
        connect(item, &QAction::triggered, this, [this, chosen = *choice] { choosePort(chosen); });
    }
    checkPortItems();
    // The list read now may find the chosen port, or miss it, where the last reading did not.
    showStatus();
}

// LPT1 and LPT2 stay choosable where the kernel does not list them: a driver can load later.
void TForm1::markPresence(QAction& lpt) const {
    const PortChoice port = portAt(static_cast<std::uint16_t>(lpt.data().toUInt()));
    const bool found = portFound(port.base(), port_.portList());
    lpt.setText(QString::fromStdString(port.name) +
                (found ? QString() : QStringLiteral(" (absent)")));
    lpt.setStatusTip(found ? QString() : notListedTip());
}

void TForm1::choosePort(const PortChoice& choice) {
    port_.select(choice);
    UserSettings().setPort(choice);
    checkPortItems();
    showStatus();
}

void TForm1::checkPortItems() {
    LPT1->setChecked(port_.choice() == kLpt1Port);
    for (QAction* item : cardPorts_->actions()) {
        item->setChecked(item->data().toUInt() == port_.Port_Data());
    }
}

void TForm1::QUITTER1Click() {
    if (run_ != nullptr) {
        refuseCloseDuringRun();
        return;
    }
    QApplication::quit();
}

void TForm1::lpt1Click() {
    choosePort(kLpt1Port);
}

void TForm1::lpt2Click() {
    choosePort(kLpt2Port);
}

void TForm1::horlogeLenteClick() {
    const bool slow = horlogeLente_menu->isChecked();
    port_.setLevelHold(slow ? kSlowClockLevel : std::chrono::microseconds(0));
    UserSettings().setSlowClock(slow);
    showStatus();
}

void TForm1::verifier_menuClick() {
    verify_ = verifier_menu->isChecked();
    UserSettings().setVerifyAfterProgramming(verify_);
    showStatus();
}

void TForm1::conserverEeprom_menuClick() {
    keepEeprom_ = conserverEeprom_menu->isChecked();
    UserSettings().setKeepEeprom(keepEeprom_);
    showStatus();
}

void TForm1::pic87xClick() {
    chooseFamily(ChipFamily::PIC16F87x);
}

void TForm1::pic87xAClick() {
    chooseFamily(ChipFamily::PIC16F87xA);
}

void TForm1::chooseFamily(ChipFamily family) {
    chosenFamily_ = family;
    (family == ChipFamily::PIC16F87xA ? PIC87xA : PIC87x)->setChecked(true);
    UserSettings().setChipFamily(family);
    showStatus();
}

// Disabled during a run, like every item but "&QUITTER" (InputLock).
void TForm1::TestLignes1Click() {
    refreshPortItems();
    LineTestWindow::run(dialogs_, port_, this);
}

void TForm1::proginfile_menuClick() {
    // The menu item's own toggle is overridden, so a call from code reverses the mode too.
    listingMode_ = !listingMode_;
    proginfile_menu->setChecked(listingMode_);
    showStatus();
}

void TForm1::prograpide_menuClick() {
    fastMode_ = !fastMode_;
    prograpide_menu->setChecked(fastMode_);
    UserSettings().setFastMode(fastMode_);
    showStatus();
}

void TForm1::OuvrirFichier1Click() {
    runHandler(dialogs_, [this] {
        if (const std::optional<std::string> chosen = dialogs_.chooseHexFile(lastPath_)) {
            loadFile(*chosen);
        }
    });
}

void TForm1::openFile(const std::string& path) {
    runHandler(dialogs_, [&] { loadFile(path); });
}

void TForm1::loadFile(const std::string& chosen) {
    lastPath_ = chosen;
    Label1->repaint();
    const std::filesystem::path path = std::filesystem::absolute(chosen).lexically_normal();
    UserSettings().setLastFolder(QFile::decodeName(path.parent_path().c_str()));
    showFile(path, readTextFile(path, ProgramImage::kRawTextCapacity));
}

void TForm1::showFile(const std::filesystem::path& path, std::string text) {
    image_.loadFileText(path, std::move(text),
                        [&] { setWindowTitle(QFile::decodeName(path.c_str())); });
    imageNote_.clear();
    showImage();
}

void TForm1::showImage() {
    setViewFirstLines(Memo1, image_.rawText());
    showGrid();
    showStatus();
    Memo2->setFocus();
}

void TForm1::prog_btnClick() {
    if (run_ == nullptr) {
        runHandler(dialogs_, [this] {
            const std::optional<SourceFileState> file =
                confirmImageIsCurrent(image_, dialogs_, [this](std::string text) {
                    // A copy: the load replaces the image's own path.
                    const std::filesystem::path path = image_.sourcePath();
                    showFile(path, std::move(text));
                });
            if (!file) {
                return;
            }
            const RunSpeed speed = fastMode_ ? RunSpeed::Fast : RunSpeed::Standard;
            if (listingMode_) {
                runOnItsThread(RunMode::Listing, speed, *file, {});
            } else {
                runDevice(speed, *file);
            }
        });
    }
}

void TForm1::runDevice(RunSpeed speed, SourceFileState file) {
    onChipOfTheFamily("programmer", [&](std::optional<ChipPart> part) {
        if (!part || partFitAccepted(*part)) {
            runOnItsThread(RunMode::Device, speed, file,
                           {.part = part, .verify = verify_, .keepEeprom = keepEeprom_});
        }
    });
}

void TForm1::onChipOfTheFamily(std::string_view then,
                               const std::function<void(std::optional<ChipPart>)>& attempt) {
    std::optional<ChipPart> part;
    for (;;) {
        // The port's node and name as the kernel gives them now.
        refreshPortItems();
        markGridCells(*Memo2, {});
        try {
            attempt(part);
            return;
        } catch (const ChipNotAnswering&) {
            return;
        } catch (const OtherPart& other) {
            if (!other.found() || familyOf(*other.found()) == chipFamily()) {
                throw;
            }
            if (!familySwitched(*other.found(), other.what(), then)) {
                return;
            }
            part = other.found();
        }
    }
}

bool TForm1::familySwitched(ChipPart found, const std::string& refusal, std::string_view then) {
    const ChipFamily family = familyOf(found);
    const std::string name = familyName(family).toStdString();
    // With no family kept yet, the chip's device ID chooses.
    if (chosenFamily_ && !dialogs_.confirmGoOn(sentence(refusal) + ". Passer à " + name + " et " +
                                                   std::string(then) + " ?",
                                               "&Passer à " + name)) {
        return false;
    }
    chooseFamily(family);
    return true;
}

bool TForm1::partFitAccepted(ChipPart part) {
    for (const std::string& notice : dataPastThePart(image_, part)) {
        if (!dialogs_.acceptNotice(partFitQuestion(notice))) {
            return false;
        }
    }
    return true;
}

void TForm1::runOnItsThread(RunMode mode, RunSpeed speed, SourceFileState file,
                            const ChipChecks& checks) {
    // None kept yet: the run finds the family on the board, and the window keeps it.
    const std::optional<ChipFamily> family = chosenFamily_;
    onRunThread(
        mode,
        [&](Dialogs& dialogs, RunView& view, RunEnd& end) {
            runProgramming(image_, port_, dialogs, view, mode, speed, family, &end, checks);
        },
        [&](const RunEnd& end) { noteRunEnd(end, file); });
}

// The window stays alive meanwhile: it paints and answers the desktop, but takes no input.
void TForm1::onRunThread(RunMode mode, const std::function<void(Dialogs&, RunView&, RunEnd&)>& work,
                         const std::function<void(const RunEnd&)>& ended) {
    RunState run(*this, mode);
    // Checked again on this thread, where a stop closes the dialogs: one that a stop came before
    // does not open.
    StopCheckedDialogs windowDialogs(dialogs_, port_);
    try {
        runOffWindowThread(*this, windowDialogs, *this,
                           [&](Dialogs& dialogs, RunView& view) { work(dialogs, view, run.end); });
    } catch (const std::exception& failure) {
        if (run.stopSignalCame()) {
            quitOnStopSignal(run.end);
            return;
        }
        if (run.end.reached != RunEnd::Reached::Nothing) {
            tellRunFailure(programName(), failure.what(), run.end);
        }
        ended(run.end);
        if (const auto* different = dynamic_cast<const VerificationFailed*>(&failure)) {
            showDifferences(different->differences());
        }
        throw;
    }
    if (run.stopSignalCame()) {
        quitOnStopSignal(run.end);
        return;
    }
    ended(run.end);
}

void TForm1::showDifferences(const std::vector<Difference>& differences) {
    std::vector<MarkedCell> cells;
    QStringList lines;
    for (const Difference& difference : differences) {
        const QString line = QString::fromStdString(differenceLine(difference));
        cells.push_back({difference.address, line});
        lines << line;
    }
    markGridCells(*Memo2, cells);
    Form2.setListedFile(image_.sourcePath());
    Form2.addLines(lines);
    Form2.showListing();
}

void TForm1::refuseCloseDuringRun() {
    dialogs_.message(
        runGoesOnText(run_->countdown.remaining(), QTime::currentTime()).toStdString());
}

void TForm1::Apropos1Click() {
    AboutBox.exec();
}

void TForm1::showJumperPicture() {
    showTimeLeft();
    Form3.showPicture();
}

void TForm1::closeJumperPicture() {
    Form3.closePicture();
    repaint();
}

void TForm1::phaseBegun(std::string_view phase) {
    run_->phase = QString::fromUtf8(phase.data(), static_cast<qsizetype>(phase.size()));
    showTimeLeft();
}

void TForm1::runPlanned(std::chrono::microseconds waits, bool /*readsBack*/) {
    run_->countdown.plan(waits);
    showTimeLeft();
}

void TForm1::setProgressMaximum(int rows) {
    ProgressBar1->setMaximum(rows);
    showTimeLeft();
}

void TForm1::setProgressPosition(int position) {
    // The bar ignores a value outside its range; below the minimum it shows the minimum.
    // setValue repaints the bar at once whenever its drawn length changes, and only then: a
    // repaint for every row would cost more than the run itself.
    ProgressBar1->setValue(std::max(position, ProgressBar1->minimum()));
    showTimeLeft();
}

void TForm1::showTimeLeft() {
    if (run_ == nullptr) {
        return;
    }
    QString left = timeLeftText(run_->countdown.remaining());
    if (!run_->phase.isEmpty()) {
        left = left.isEmpty() ? run_->phase : run_->phase + QStringLiteral(" : ") + left;
    }
    ProgressBar1->setFormat(left);
    ProgressBar1->setTextVisible(!left.isEmpty());
}

void TForm1::addListingLines(std::vector<std::string> lines) {
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) {
        text << QString::fromStdString(line);
    }
    Form2.setListedFile(image_.sourcePath());
    Form2.addLines(text);
}

void TForm1::showListing() {
    Form2.showListing();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        anchors_->apply(centralWidget()->size());
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (run_ == nullptr && droppedHexFile(*event->mimeData())) {
        event->acceptProposedAction();
    }
}

// The file opens once the drop is over, so that its boxes do not hold the file manager's drag.
void TForm1::dropEvent(QDropEvent* event) {
    const std::optional<QString> file = droppedHexFile(*event->mimeData());
    if (run_ != nullptr || !file) {
        return;
    }
    event->acceptProposedAction();
    QTimer::singleShot(0, this, [this, path = QFile::encodeName(*file).toStdString()] {
        if (run_ == nullptr) {
            openFile(path);
        }
    });
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (run_ != nullptr) {
        event->ignore();
        refuseCloseDuringRun();
        return;
    }
    event->accept();
    QUITTER1Click();
}

}  // namespace varnok
