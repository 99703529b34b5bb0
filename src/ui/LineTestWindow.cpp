#include "ui/LineTestWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <bit>
#include <iostream>
#include <string>

#include "platform/ErrorReport.h"
#include "platform/WindowFrame.h"
#include "programming/RunEnd.h"
#include "ui/RunEndOnExit.h"
#include "ui/StopSignalsWatch.h"

namespace varnok {
namespace {

enum Column { NameColumn, PinColumn, BoardColumn, LevelColumn, BlinkColumn, MeasureColumn };

QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

QLabel* addLabel(QGridLayout& grid, int row, int column, const QString& caption) {
    auto* label = new QLabel(caption);
    grid.addWidget(label, row, column);
    return label;
}

// How a line test cut short left the port.
enum class LinesLeft { PortNotOpened, Restored, NotRestored };

LinesLeft linesLeft(bool restored) {
    return restored ? LinesLeft::Restored : LinesLeft::NotRestored;
}

std::string_view portLeft(LinesLeft left) {
    switch (left) {
        case LinesLeft::PortNotOpened:
            return "port non ouvert";
        case LinesLeft::Restored:
            return "lignes remises comme à l'ouverture, port libéré";
        case LinesLeft::NotRestored:
            return "lignes pas remises (port inaccessible), port libéré";
    }
    return {};
}

// A row of bold captions, one per column.
void addHeader(QGridLayout& grid, int row, const std::array<QString, 6>& captions) {
    for (int column = NameColumn; column <= MeasureColumn; ++column) {
        QLabel* header = addLabel(grid, row, column, captions[static_cast<std::size_t>(column)]);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
    }
}

// "état bit 6", "état bit 7, inversé par le port".
QString statusBit(const StatusInput& input) {
    const QString bit = QStringLiteral("état bit %1").arg(std::countr_zero(input.mask));
    return input.invertedByPort ? bit + QStringLiteral(", inversé par le port") : bit;
}

// What a row shows of its input in the finding: "oui", "par moments", "non", or nothing yet.
QString follows(const ReturnLineFinding& finding, const StatusInput& input) {
    using Verdict = ReturnLineFinding::Verdict;
    if (finding.verdict == Verdict::Undecided) {
        return {};
    }
    if (std::ranges::find(finding.inputs, &input) == finding.inputs.end()) {
        return QStringLiteral("non");
    }
    return finding.verdict == Verdict::Unstable ? QStringLiteral("par moments")
                                                : QStringLiteral("oui");
}

// "VarnokLVP : signal SIGTERM reçu, test des lignes arrêté, lignes remises comme à l'ouverture,
// port libéré.": how a test that the program's end cut short left the port.
void tellLineTestEnd(const std::string& cause, LinesLeft left) {
    std::cerr << QApplication::applicationName().toStdString() << " : " << cause
              << ", test des lignes arrêté, " << portLeft(left) << '.' << std::endl;
}

// "0x0D (0000 1101)": a register's value in hex and in bits, high nibble first.
QString registerValue(std::uint8_t value) {
    const QString bits = QString::number(value, 2).rightJustified(8, QLatin1Char('0'));
    return QStringLiteral("0x%1 (%2 %3)")
        .arg(QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0')), bits.left(4),
             bits.mid(4));
}

}  // namespace

void LineTestWindow::run(Dialogs& dialogs, ParallelPort& port, QWidget* parent) {
    // A stop signal or a lost display ends the test as its window's close does, then the program;
    // a signal also closes the box of a port refused or lost.
    const StopSignalsWatch stopSignals;
    LinesLeft left = LinesLeft::PortNotOpened;
    runHandler(dialogs, [&] {
        LineTest test(port);
        left = LinesLeft::NotRestored;
        const EndOnExit lostDisplay(
            [&test] { tellLineTestEnd(std::string(kDisplayLost), linesLeft(test.giveBack())); });
        LineTestWindow window(test, parent);
        window.exec();
        if (StopSignals::caught() != 0) {
            left = linesLeft(test.giveBack());
            return;
        }
        // A lost port is only released, then reported, the window gone.
        if (window.failure()) {
            std::rethrow_exception(window.failure());
        }
        test.restore();
    });
    if (const int signal = StopSignals::caught()) {
        tellLineTestEnd(stopSignalCause(StopSignals::name(signal)), left);
        QApplication::exit(1);
    }
}

LineTestWindow::LineTestWindow(LineTest& test, QWidget* parent,
                               std::chrono::milliseconds blinkInterval)
    : QDialog(parent), test_(test) {
    setObjectName(QStringLiteral("TestLignes"));
    setWindowTitle(QStringLiteral("Test des lignes — ") + QString::fromStdString(test.portName()));

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral(
        "Chaque case écrit une fois le registre du port, puis le relit. Mesurez à la broche du "
        "PIC (40 broches : 874, 877 ; 28 broches : 873, 876), par rapport à sa masse VSS ; VDD "
        "doit être à 5 V. « Clignoter » inverse la ligne une fois par seconde, pour un "
        "multimètre ou une LED. Les entrées d'état sont relues en continu : pour trouver la "
        "ligne de retour, cochez MCLR (PIC en reset), puis basculez PGD. À la fermeture, les "
        "lignes reprennent leur état d'ouverture."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    layout->addLayout(rowsGrid(blinkInterval));

    returnLine_ = new QLabel;
    returnLine_->setObjectName(QStringLiteral("retour"));
    returnLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(returnLine_);

    held_ = new QLabel;
    held_->setObjectName(QStringLiteral("held"));
    held_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(held_);

    auto* close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setObjectName(QStringLiteral("Fermer"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(kStatusInterval);
    connect(statusTimer_, &QTimer::timeout, this, [this] { onPort([&] { test_.readStatus(); }); });
    statusTimer_->start();

    showHeld();
    rows_.front().level->setFocus();
}

LineTestWindow::~LineTestWindow() = default;

// The lines the port drives, each with its boxes, the jumper's, then the inputs it reads.
QGridLayout* LineTestWindow::rowsGrid(std::chrono::milliseconds blinkInterval) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setColumnStretch(MeasureColumn, 1);
    int gridRow = 0;
    addHeader(
        *grid, gridRow++,
        {QStringLiteral("Ligne"), QStringLiteral("Broche DB-25"), QStringLiteral("Sur la carte"),
         QStringLiteral("Bit"), QString(), QStringLiteral("À mesurer")});
    rows_.reserve(kBoardLines.size());
    for (const BoardLine& line : kBoardLines) {
        addLineRow(*grid, gridRow++, line, blinkInterval);
    }
    addJumperRow(*grid, gridRow++);
    // A gap between what the port drives and what it reads.
    grid->setRowMinimumHeight(gridRow++, 8);
    addHeader(*grid, gridRow++,
              {QStringLiteral("Entrée"), QStringLiteral("Broche DB-25"), QStringLiteral("Suit PGD"),
               QString(), QString(), QStringLiteral("Niveau lu")});
    for (const StatusInput& input : kStatusInputs) {
        addInputRow(*grid, gridRow++, input);
    }
    return grid;
}

void LineTestWindow::addLineRow(QGridLayout& grid, int gridRow, const BoardLine& line,
                                std::chrono::milliseconds blinkInterval) {
    addLabel(grid, gridRow, NameColumn, text(line.name));
    wrappable_.push_back(
        addLabel(grid, gridRow, PinColumn,
                 QStringLiteral("%1 (%2)").arg(line.connectorPin).arg(text(line.portSignal))));
    wrappable_.push_back(addLabel(grid, gridRow, BoardColumn, text(line.onBoard)));

    auto* level = new QCheckBox(QStringLiteral("à 1"), this);
    level->setObjectName(text(line.name) + QStringLiteral("_bit"));
    grid.addWidget(level, gridRow, LevelColumn);
    auto* blinking = new QCheckBox(QStringLiteral("Clignoter"), this);
    blinking->setObjectName(text(line.name) + QStringLiteral("_clignoter"));
    grid.addWidget(blinking, gridRow, BlinkColumn);
    QLabel* measure = addLabel(grid, gridRow, MeasureColumn, {});
    measure->setObjectName(text(line.name) + QStringLiteral("_mesure"));
    auto* timer = new QTimer(this);
    // Never early: a coarse timer may come 5 % early.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(blinkInterval);

    const std::size_t index = rows_.size();
    rows_.push_back({&line, level, blinking, measure, timer});
    connect(level, &QCheckBox::toggled, this,
            [this, &line](bool bit) { onPort([&] { test_.set(line, bit); }); });
    connect(blinking, &QCheckBox::toggled, this,
            [this, index](bool on) { blink(rows_[index], on); });
    connect(timer, &QTimer::timeout, this, [this, &line] { onPort([&] { test_.toggle(line); }); });
}

void LineTestWindow::addJumperRow(QGridLayout& grid, int gridRow) {
    addLabel(grid, gridRow, NameColumn, QStringLiteral("PGM"));
    addLabel(grid, gridRow, PinColumn, QStringLiteral("aucune"));
    wrappable_.push_back(addLabel(grid, gridRow, BoardColumn,
                                  QStringLiteral("RB3/PGM (broche 36 ou 24) : par le cavalier")));
    addLabel(grid, gridRow, MeasureColumn, QStringLiteral("PRGM : 5 V ; NORMAL : 0 V"));
}

void LineTestWindow::addInputRow(QGridLayout& grid, int gridRow, const StatusInput& input) {
    addLabel(grid, gridRow, NameColumn, text(input.name));
    wrappable_.push_back(
        addLabel(grid, gridRow, PinColumn,
                 QStringLiteral("%1 (%2)").arg(input.connectorPin).arg(statusBit(input))));
    const QString pin = QStringLiteral("broche%1").arg(input.connectorPin);
    QLabel* followsPgd = addLabel(grid, gridRow, BoardColumn, {});
    followsPgd->setObjectName(pin + QStringLiteral("_suit"));
    QLabel* level = addLabel(grid, gridRow, MeasureColumn, {});
    level->setObjectName(pin + QStringLiteral("_niveau"));
    inputs_.push_back({&input, followsPgd, level});
}

// The line toggles at once, then once per interval; the check box that sets it waits meanwhile.
void LineTestWindow::blink(Row& row, bool on) {
    row.level->setEnabled(!on);
    if (!on) {
        row.timer->stop();
        return;
    }
    onPort([&] { test_.toggle(*row.line); });
    row.timer->start();
}

template <class Access>
void LineTestWindow::onPort(Access&& access) {
    if (failure_) {
        return;
    }
    try {
        access();
    } catch (const std::exception&) {
        failure_ = std::current_exception();
        for (Row& row : rows_) {
            row.timer->stop();
        }
        statusTimer_->stop();
        reject();
        return;
    }
    showHeld();
}

void LineTestWindow::showHeld() {
    for (Row& row : rows_) {
        const bool bit = test_.bit(*row.line);
        const QSignalBlocker quiet(row.level);
        row.level->setChecked(bit);
        row.measure->setText(
            text(pinHigh(*row.line, bit) ? row.line->whenHigh : row.line->whenLow));
    }
    showInputs();
    held_->setText(QStringLiteral("Relu sur le port : données %1, état %2, contrôle %3")
                       .arg(registerValue(test_.held(PortRegister::Data)),
                            registerValue(test_.status()),
                            registerValue(test_.held(PortRegister::Control))));
}

void LineTestWindow::showInputs() {
    const ReturnLineFinding finding = test_.returnLine();
    for (InputRow& row : inputs_) {
        row.level->setText(pinHigh(*row.input, test_.status()) ? QStringLiteral("haut")
                                                               : QStringLiteral("bas"));
        row.follows->setText(follows(finding, *row.input));
    }
    returnLine_->setText(
        finding.verdict == ReturnLineFinding::Verdict::Undecided
            ? QStringLiteral("Ligne de retour : cochez MCLR, puis basculez PGD pour la trouver")
            : QString::fromStdString(describe(finding)));
}

// On a small screen (800 x 600, or a large scale factor) the texts wrap, so that the whole window
// stays on the screen; elsewhere each stays on one line.
void LineTestWindow::fitTheScreen() {
    // Room for the frame a window manager draws, not known before the window is shown.
    constexpr int kFrameAllowance = 24;
    const QSize room =
        screen()->availableGeometry().size() - QSize(kFrameAllowance, kFrameAllowance);
    if (sizeHint().width() <= room.width()) {
        return;
    }
    for (QLabel* label : wrappable_) {
        label->setWordWrap(true);
    }
    layout()->activate();
    const int width = std::min(room.width(), sizeHint().width());
    resize(width, std::min(heightForWidth(width), room.height()));
}

void LineTestWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        fitTheScreen();
        centreFrameOnScreen(*this);
        placed_ = true;
    }
    QDialog::showEvent(event);
}

}  // namespace varnok
