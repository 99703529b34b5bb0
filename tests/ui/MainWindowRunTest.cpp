// The main window's file opening, programming run and about box, driven through its menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "platform/RecordingPort.h"
#include "platform/UserError.h"
#include "platform/VirtualTickClock.h"
#include "simulator/SimulatedBoard.h"
#include "support/EventCount.h"
#include "support/FakeDialogs.h"
#include "support/Fifo.h"
#include "support/Fixtures.h"
#include "support/RefusingPort.h"
#include "support/TempFolder.h"
#include "ui/ApplicationWindows.h"
#include "ui/RunTexts.h"
#include "ui/TextViews.h"

namespace varnok {
namespace {

using testing::fixture;

using testing::FakeDialogs;
using testing::RefusingPort;
using Kind = FakeDialogs::Shown::Kind;

// The run adds the family to this text, as in " (PIC16F87x)", so exact comparisons append the
// suffix, while handlers that serve either family use starts_with.
const std::string kJumperPromptText = "Placer le cavalier en mode PRGM et appuyez sur OK !";
// This is the closing text of a device run over a recording port with no board behind it. Over a
// simulated board the confirmation instead counts the words read back as identical.
const std::string kDeviceDoneText =
    "Programmation terminée ... Enlever le cavalier PRGM et le placer en mode NORMAL.";
const std::string kListingDoneText = "Programmation terminée.";

// "plain_config.hex" names its cases "plain_config".
std::string caseName(std::string_view file) {
    // googletest accepts only letters, digits and underscores in a parameter's name, so everything
    // from the first dot is cut. Without a dot, find gives npos and substr keeps the whole name.
    return std::string(file.substr(0, file.find('.')));
}

// A file's lines as a text view holds them: split at CR LF, CR or LF, no empty last line.
QStringList fileLines(const std::string& path) {
    // The file is opened without the Text flag, so carriage returns reach the split below
    // unchanged. If the open fails, the check records it and the function goes on to return an
    // empty list.
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    // CR LF comes first in the pattern so that the pair counts as one break; tried after a lone
    // CR, each CR LF would yield an extra empty line. Latin-1 gives one character per byte,
    // whatever the bytes are.
    QStringList lines =
        QString::fromLatin1(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A final line break leaves one empty piece after it, which is not a line. Just that piece
    // goes: blank lines before it still count.
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// The view joins its lines with a line feed, and splitting an empty text still gives one empty
// string. The result therefore has at least one element, and a size of 1 can mean a blank view as
// well as a single row.
QStringList linesOf(const QPlainTextEdit* view) {
    return view->toPlainText().split(QLatin1Char('\n'));
}

// What a failed load must leave as it was.
struct OnScreen {
    QString caption;
    QStringList rawText;
    QStringList grid;
    // Empty when the loaded file gives no configuration word, which is a different state from a
    // word of zero.
    std::optional<std::int32_t> configWord;
    std::int32_t endAddress;
};

// Each field has its own non-fatal check, so a failure names the part of the window that changed
// and the others are still compared.
void expectUnchanged(const OnScreen& before, const OnScreen& after) {
    EXPECT_EQ(after.caption, before.caption);
    EXPECT_EQ(after.rawText, before.rawText);
    EXPECT_EQ(after.grid, before.grid);
    EXPECT_EQ(after.configWord, before.configWord);
    EXPECT_EQ(after.endAddress, before.endAddress);
}

// The four windows as start-up wires them, over a given port backend.
struct Windows {
    // Both arguments are kept by reference or handed on to the windows, so the caller must declare
    // them before this object and let them outlive it.
    Windows(FakeDialogs& dialogs, PortBackend& port)
        : dialogs(dialogs), program(dialogs, port, clock) {}

    // The lookup goes by Qt object name and gives null when nothing matches. Callers use the
    // result at once, so renaming a menu item in the window means renaming it in these tests too.
    QAction* action(const char* name) {
        return form.findChild<QAction*>(QString::fromLatin1(name));
    }
    QPlainTextEdit* memo(const char* name) {
        return form.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    }
    QProgressBar* progress() {
        return form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    }

    // The path must be set before the menu item is triggered, because the item asks the fake for
    // it during the trigger. The load is over when this returns, so tests check the window on the
    // next line.
    void open(const std::string& path) {
        dialogs.nextFile = path;
        action("OuvrirFichier1")->trigger();
    }
    // The trigger comes back once the run has ended, dialogs included. What the window looked like
    // during the run can therefore be seen only from a callback such as onShown.
    void run() { action("Programmation_PIC")->trigger(); }

    // Takes copies of the texts and values, so that a snapshot made before a load can be compared
    // with one made after it.
    OnScreen onScreen() {
        return {form.windowTitle(), linesOf(memo("Memo1")), linesOf(memo("Memo2")),
                form.image().Config_Word(), form.image().End_Address()};
    }

    FakeDialogs& dialogs;
    // Declared before the windows because members are built in the order of their declaration and
    // the windows take this clock in their constructor.
    VirtualTickClock clock;
    ApplicationWindows program;
    TForm1& form = program.Form1;
    TAboutBox& about = program.AboutBox;
    TForm2& listing = program.Form2;
    TForm3& jumper = program.Form3;
    // Counting show events from the start also catches a window that was shown and hidden again
    // within a run, which a look at isVisible() afterwards would miss.
    testing::EventCount jumperShows{&jumper, QEvent::Show};
    testing::EventCount listingShows{&listing, QEvent::Show};
};

class MainWindowRun : public ::testing::Test {
protected:
    // The dialogs and the port come before the windows that refer to them, so they are built first
    // and destroyed last. The port has no board behind it: it just logs what the run does.
    FakeDialogs dialogs;
    RecordingPort recording;
    Windows w{dialogs, recording};
};

// --- Opening files -------------------------------------------------------------------------

struct LoadCase {
    const char* file;
    // Counts every line of the grid view: program rows, the empty separator line, and the ID and
    // EEPROM rows.
    int rows;
    const char* firstRow;  // UTF-8: the character column shows the 8-bit set faithfully
    const char* lastRow;
    std::optional<std::int32_t> configWord;
};

class OpeningFixture : public MainWindowRun, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(OpeningFixture, ShowsItsPathTextGridAndConfigurationWord) {
    const LoadCase& c = GetParam();
    w.open(fixture(c.file));

    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(dialogs.errors().empty()) << dialogs.errors().front();
    EXPECT_EQ(w.form.windowTitle(), QString::fromStdString(fixture(c.file)));
    // The raw text, under the grid, holds the file's first lines: as many as the view can show.
    EXPECT_EQ(linesOf(w.memo("Memo1")),
              fileLines(fixture(c.file)).mid(0, linesOnScreen(w.memo("Memo1"))));
    const QStringList grid = linesOf(w.memo("Memo2"));
    // This check is fatal, since front() and back() below need a grid with lines in it.
    ASSERT_EQ(grid.size(), c.rows);
    EXPECT_EQ(grid.front(), QString::fromUtf8(c.firstRow));
    EXPECT_EQ(grid.back(), QString::fromUtf8(c.lastRow));
    EXPECT_EQ(w.form.image().Config_Word(), c.configWord);
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{}) << "no notice";
}

// The character column shows the low byte of each word: 346E gives "n" and 1683 gives "ƒ", with a
// dot for what is not printable. In lowercase.hex the word 3FFF appears both as "ÿ" and as a dot,
// so the value alone does not decide. Rows hold eight words: 33 rows end at 32 * 8 = 0x0100, and
// 1024 rows at 0x1FF8. The last case also expects all 16 bits of its configuration word, 0xFF72,
// to be kept.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, OpeningFixture,
    ::testing::Values(
        LoadCase{"plain_config.hex", 4, "0000: 2805 0000 0000 0000 0009 1683 0186 1283 .....ƒ†ƒ",
                 "0018: 346E 346F 346B 3400 0000 0000 0000 0000 nok.....", 0x3FF2},
        LoadCase{"no_config.hex", 1, "0000: 3001 0086 0D86 2802 0000 0000 0000 0000 .††.....",
                 "0000: 3001 0086 0D86 2802 0000 0000 0000 0000 .††.....", std::nullopt},
        LoadCase{"lowercase.hex", 1, "0000: 2FAB 3FFF 0AFF 34CE 3FFF 3FFF 3FFF 3FFF «ÿÿÎ....",
                 "0000: 2FAB 3FFF 0AFF 34CE 3FFF 3FFF 3FFF 3FFF «ÿÿÎ....", 0x3F3B},
        LoadCase{"crlf.hex", 2, "0000: 3007 009F 1683 3000 0085 1283 1405 2007 .Ÿƒ.…ƒ..",
                 "0008: 1005 2007 2806 0000 30FF 00A1 3FFF 3FFF ....ÿ¡..", 0x3F72},
        LoadCase{"inhx32.hex", 2, "0000: 2804 3FFF 3FFF 3FFF 00FF 0E03 0183 00F0 ....ÿ.ƒð",
                 "0008: 1C8B 2810 110B 0A21 3FFF 3FFF 3FFF 3FFF ‹..!....", 0x3F3A},
        LoadCase{"trailing_comments.hex", 2,
                 "0000: 3000 008A 2804 0000 0184 301F 0583 1683 .Š..„.ƒƒ",
                 "0008: 3006 009F 1283 2811 3FFF 3FFF 3FFF 3FFF .Ÿƒ.....", 0x3F3A},
        LoadCase{"out_of_order.hex", 3, "0000: 2804 0000 0000 0000 0782 3410 3411 3412 ....‚...",
                 "0010: 3450 3449 3443 3431 3436 3446 3438 3437 PIC16F87", 0x3FF2},
        // Two program rows, an empty line, the ID row and the EEPROM row.
        LoadCase{"eeprom_id_after_config.hex", 5,
                 "0000: 0000 2804 0000 0000 1683 0186 1283 3048 ....ƒ†ƒH",
                 "2100: 0048 0069                               Hi      ", 0x3F39},
        LoadCase{"last_record_00fc.hex", 33,
                 "0000: 28FC 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF ü.......",
                 "0100: 3404 3405 3406 3407 3FFF 3FFF 3FFF 3FFF ........", 0x3FF2},
        // The words 0x00F8-0x00FB lie past the 31 rows the sizing gives: a row is added.
        LoadCase{"last_record_00f4.hex", 32,
                 "0000: 28F4 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF ô.......",
                 "00F8: 3404 3405 3406 3407 3FFF 3FFF 3FFF 3FFF ........", 0x3FF2},
        // The grid ends with program memory, at row 1FF8.
        LoadCase{"high_code_8k.hex", 1024, "0000: 3017 008A 2FFC 3FFF 3FFF 3FFF 3FFF 3FFF .Šü.....",
                 "1FF8: 3FFF 3FFF 3FFF 3FFF 3401 3402 3404 3408 ........", 0xFF72}),
    [](const auto& info) { return caseName(info.param.file); });

TEST_F(MainWindowRun, GridShowsTheIdWordsAndEepromBytesBelowTheProgramRows) {
    w.open(fixture("id_eeprom.hex"));
    const QStringList grid = linesOf(w.memo("Memo2"));
    ASSERT_EQ(grid.size(), 6);
    // Row 0 is left out here. The short rows are padded with blanks in both the word and the
    // character columns up to the width of a full row, which the alignment check below relies on.
    EXPECT_EQ(grid.mid(1),
              (QStringList{
                  "0008: 3055 0086 2010 0986 280A 0008 3FFF 3FFF U†.†....",
                  "",
                  "2000: 0001 0002 0003 0004                     ....    ",
                  "2100: 0056 0061 0072 006E 006F 006B 0000 0012 Varnok..",
                  QString::fromUtf8("2108: 00FF 0034                               ÿ4      "),
              }));
    EXPECT_TRUE(dialogs.messages().empty());

    // The centred rows keep their columns in line, short ones included.
    w.form.show();
    QPlainTextEdit* view = w.memo("Memo2");
    view->resize(2 * view->width(), view->height());  // room on both sides of the rows
    // The resize must be laid out before positions are read from the view.
    QApplication::processEvents();
    // Gives the horizontal position, in the view, of the character at a given column of a row.
    const auto left = [view](int row, int column) {
        QTextCursor cursor(view->document()->findBlockByNumber(row));
        cursor.setPosition(cursor.position() + column);
        return view->cursorRect(cursor).left();
    };
    // Row 4 is full, while rows 3 and 5 hold four and two words. Column 0 starts the address;
    // column 46 starts the characters, after 6 for the address and 8 * 5 for the words. Each line
    // is centred by its own width, so a row that lost its trailing blanks would shift to the
    // right.
    for (const int row : {3, 5}) {
        EXPECT_EQ(left(row, 0), left(4, 0)) << "row " << row;
        EXPECT_EQ(left(row, 46), left(4, 46)) << "row " << row;
    }
}

TEST_F(MainWindowRun, CaptionIsTheFullPathOfARelativeChoice) {
    const std::filesystem::path start = std::filesystem::current_path();
    // The current directory belongs to the whole process, so it is put back right after the load,
    // ahead of the checks and of later tests.
    std::filesystem::current_path(VARNOK_FIXTURES);
    w.open("plain_config.hex");
    std::filesystem::current_path(start);

    EXPECT_TRUE(dialogs.errors().empty());
    EXPECT_EQ(w.form.windowTitle(), QString::fromStdString(fixture("plain_config.hex")));
}

TEST_F(MainWindowRun, OpenDialogOffersTheLastChoiceAndCancelChangesNothing) {
    w.open(fixture("plain_config.hex"));
    EXPECT_EQ(dialogs.lastPathOffered, "");

    const OnScreen loaded = w.onScreen();
    // With no next file, the fake answers as a user who cancels the file dialog.
    dialogs.nextFile.reset();
    w.action("OuvrirFichier1")->trigger();
    EXPECT_EQ(dialogs.lastPathOffered, fixture("plain_config.hex"));
    expectUnchanged(loaded, w.onScreen());
    // The file dialog is not entered in this list, so its being empty means that neither the load
    // nor the cancel brought up a message.
    EXPECT_TRUE(dialogs.shown.empty());

    w.open(fixture("no_config.hex"));
    EXPECT_EQ(dialogs.lastPathOffered, fixture("plain_config.hex")) << "a cancel forgets nothing";
    w.open(fixture("crlf.hex"));
    EXPECT_EQ(dialogs.lastPathOffered, fixture("no_config.hex"));
}

TEST_F(MainWindowRun, CaptionIsTheNewPathWhileTheOverflowNoticeIsUp) {
    w.open(fixture("plain_config.hex"));
    QString captionAtNotice;
    // The caption is read while the notice is up. Read after the load, it would be the new path
    // even if it had been set too late.
    dialogs.onShown = [&](const FakeDialogs::Shown&) { captionAtNotice = w.form.windowTitle(); };

    w.open(fixture("no_place.hex"));

    // The overflow is told as a message and not as an error: the file is still loaded, without the
    // two bytes that have no place.
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{
                  "Dépassement de capacité : ligne 2, adresse 0x2008 : la puce n'a pas de place "
                  "pour ces données, laissées de côté (2 octets en tout)"});
    EXPECT_EQ(captionAtNotice.toStdString(), fixture("no_place.hex"));
}

TEST_F(MainWindowRun, AFileWithoutConfigurationKeepsNothingOfTheEarlierWord) {
    // The order matters: crlf.hex sets the word 0x3F72 first, so that a leftover would show once
    // the file without one is loaded.
    w.open(fixture("crlf.hex"));
    w.open(fixture("no_config.hex"));
    EXPECT_EQ(w.form.image().Config_Word(), std::nullopt);
    EXPECT_EQ(linesOf(w.memo("Memo2")).size(), 1);
}

struct RefusedFile {
    const char* file;
    const char* report;  // {path} stands for the file's full path
};

class RefusedFileKeepsThePreviousOne : public MainWindowRun,
                                       public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedFileKeepsThePreviousOne, ShowingTheErrorReport) {
    w.open(fixture("plain_config.hex"));
    const OnScreen before = w.onScreen();

    const std::string path = fixture(GetParam().file);
    w.open(path);

    std::string report = GetParam().report;
    if (const std::size_t at = report.find("{path}"); at != std::string::npos) {
        // Six is the length of "{path}". The path is put in here because it depends on where the
        // fixtures lie.
        report.replace(at, 6, path);
    }
    // The list was not cleared after the first load, so this also checks that the good file
    // brought up no dialog.
    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{{Kind::Error, report}}));
    expectUnchanged(before, w.onScreen());

    // The image on screen is still the one a run programs.
    w.action("proginfile_menu")->trigger();
    w.run();
    // plain_config.hex has four rows of eight words, and its first word 0x2805 is 10245 in
    // decimal, so these lines come from the file loaded before the refused one.
    EXPECT_EQ(w.listing.lines().size(), 4 * 8);
    EXPECT_EQ(w.listing.lines().front(), QStringLiteral("2805  10245"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileKeepsThePreviousOne,
    ::testing::Values(RefusedFile{"bad_checksum.hex", "Ligne 3 : somme de contrôle incorrecte."},
                      RefusedFile{
                          "other_chip.hex",
                          "Ligne 1 : adresse étendue non nulle, le fichier est destiné à un autre "
                          "composant."},
                      RefusedFile{"no_eof.hex",
                                  "Ligne 2 : enregistrement de fin de fichier absent : le fichier "
                                  "est incomplet."},
                      RefusedFile{"missing.hex", "Impossible d'ouvrir le fichier {path}."}),
    [](const auto& info) { return caseName(info.param.file); });

TEST_F(MainWindowRun, RefusesAFifoWithoutWaitingForAWriter) {
    w.open(fixture("plain_config.hex"));
    const OnScreen before = w.onScreen();
    const testing::TempFolder folder;
    // Opening a FIFO for reading normally blocks until something opens it for writing, and here
    // nothing does: a load that waited would hang the test. The FIFO is declared after its folder,
    // so it goes first on the way out.
    const testing::UnwrittenFifo fifo(folder.path() / "fifo.hex");

    w.open(fifo.path().string());

    EXPECT_EQ(dialogs.errors(), (std::vector<std::string>{"Impossible d'ouvrir le fichier " +
                                                          fifo.path().string() + "."}));
    expectUnchanged(before, w.onScreen());
}

// The raw text lies under the grid: it holds what a screen can show of the file's first lines,
// not a hundred thousand blank lines, nor a line of a million characters.
TEST_F(MainWindowRun, AHugeFileDoesNotFillTheRawTextView) {
    const testing::TempFolder folder;
    // Two data bytes at address 0, low byte first: 05 28 is the word 0x2805. The checksum brings
    // the sum of the bytes to zero: 02 + 05 + 28 = 2F, and 2F + D1 = 100 in hexadecimal.
    const std::string record = ":020000000528D1\n";
    const std::string endOfFile = ":00000001FF\n";
    // The first text has too many lines, with the end record beyond the blank ones; the second has
    // one line too long, placed after the end record. Neither may be refused, and both must give
    // the same grid.
    const std::vector<std::string> texts{record + std::string(100'000, '\n') + endOfFile,
                                         record + endOfFile + std::string(1'000'000, ';')};
    for (const std::string& text : texts) {
        w.open(folder.write("huge.hex", text).string());

        EXPECT_TRUE(dialogs.errors().empty()) << dialogs.errors().front();
        const QPlainTextEdit* raw = w.memo("Memo1");
        const QStringList lines = linesOf(raw);
        EXPECT_LE(lines.size(), linesOnScreen(raw));
        EXPECT_EQ(lines.front(), QStringLiteral(":020000000528D1"));
        for (const QString& line : lines) {
            // Long lines are cut as well as the number of lines, each to what the view can show.
            EXPECT_LE(line.size(), charactersOnScreen(raw));
        }
        EXPECT_EQ(
            linesOf(w.memo("Memo2")),
            QStringList{QStringLiteral("0000: 2805 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF ........")});
    }
}

// --- Listing-mode runs ---------------------------------------------------------------------

struct ListingCase {
    const char* file;
    // The rows the run goes through, which can exceed those of the grid: no_config.hex shows one
    // row but runs two.
    int rows;
    const char* firstLine;
    const char* lastLine;
};

class ListingRun : public MainWindowRun, public ::testing::WithParamInterface<ListingCase> {
protected:
    void SetUp() override {
        // The listing mode is chosen first and any dialog from the load is dropped, so each test
        // compares just what the run itself shows.
        w.action("proginfile_menu")->trigger();
        w.open(fixture(GetParam().file));
        dialogs.shown.clear();
    }
};

TEST_P(ListingRun, FillsAndShowsTheListingWindowThenTellsTheRunIsDone) {
    const ListingCase& c = GetParam();
    bool listingShownBeforeMessage = false;
    int positionAtMessage = 0;
    // The order of the listing window and the message, and the full bar, can be seen only while
    // the message is up: the bar is back at 1 by the time run() returns.
    dialogs.onShown = [&](const FakeDialogs::Shown&) {
        listingShownBeforeMessage = w.listing.isVisible();
        positionAtMessage = w.progress()->value();
    };

    w.run();

    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{{Kind::Message, kListingDoneText}}));
    EXPECT_TRUE(listingShownBeforeMessage);
    EXPECT_EQ(positionAtMessage, c.rows) << "the bar full";
    EXPECT_EQ(w.progress()->maximum(), c.rows);
    EXPECT_EQ(w.progress()->value(), 1);

    const QStringList lines = w.listing.lines();
    ASSERT_EQ(lines.size(), c.rows * 8);
    EXPECT_EQ(lines.front(), QString::fromLatin1(c.firstLine));
    EXPECT_EQ(lines.back(), QString::fromLatin1(c.lastLine));
    const QRegularExpression format(QStringLiteral("^([0-9A-F]{4})  ([0-9]+)$"));
    // Checks that both columns give the same number, as in "2805  10245". The fatal check on the
    // format stops at the first bad line instead of reporting up to 8192 of them.
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = format.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(1).toInt(nullptr, 16), m.captured(2).toInt()) << line.toStdString();
    }

    // Not even an open may be logged: a listing run must work on a machine without the port.
    EXPECT_TRUE(recording.events().empty()) << "a listing run touched the port";
    EXPECT_EQ(w.jumperShows.count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ListingRun,
    ::testing::Values(ListingCase{"plain_config.hex", 4, "2805  10245", "0000  0"},
                      // End address 8 asks for two rows of a one-row grid: the second is blank.
                      ListingCase{"no_config.hex", 2, "3001  12289", "3FFF  16383"},
                      ListingCase{"last_record_00fc.hex", 33, "28FC  10492", "3FFF  16383"},
                      ListingCase{"high_code_8k.hex", 1024, "3017  12311", "3408  13320"}),
    [](const auto& info) { return caseName(info.param.file); });

TEST_F(MainWindowRun, ListingRunsAccumulateInTheListingWindow) {
    w.action("proginfile_menu")->trigger();
    w.open(fixture("plain_config.hex"));
    w.run();
    const QStringList first = w.listing.lines();
    // Closing hides the window but must not empty it. The second run then has to append its lines
    // and show the window again, which makes two show events.
    w.listing.close();

    w.run();

    EXPECT_EQ(w.listing.lines(), first + first);
    EXPECT_TRUE(w.listing.isVisible());
    EXPECT_EQ(w.listingShows.count, 2);
    EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{kListingDoneText, kListingDoneText}));

    // The save dialog is cancelled, since what matters is the path it offers: the loaded file's
    // folder and name, with the extension .txt.
    dialogs.nextListingFile.reset();
    w.listing.Enregistrersous1Click();
    EXPECT_EQ(
        dialogs.lastPathOffered,
        (std::filesystem::path(fixture("plain_config.hex")).parent_path() / "plain_config.txt")
            .string());
}

// --- Device-mode runs ----------------------------------------------------------------------

// The windows and the port as they stand while a dialog is up.
struct DialogMoment {
    FakeDialogs::Shown dialog;
    // The picture is expected visible but disabled: the user can look at it but has to answer the
    // dialog.
    bool jumperVisible;
    bool jumperEnabled;
    int progressPosition;
    std::size_t portEvents;
    std::size_t portWrites;
};

TEST_F(MainWindowRun, DeviceRunShowsTheJumperPictureAroundBothDialogs) {
    // Chosen, the family leaves the port to the run alone.
    w.action("PIC87x")->trigger();
    w.open(fixture("plain_config.hex"));
    dialogs.shown.clear();
    std::vector<DialogMoment> moments;
    // The fake calls this as each dialog comes up, so the counts separate what was written before
    // the prompt, before the confirmation and after it.
    dialogs.onShown = [&](const FakeDialogs::Shown& dialog) {
        moments.push_back({dialog, w.jumper.isVisible(), w.jumper.isEnabled(),
                           w.progress()->value(), recording.events().size(),
                           recording.writeCount()});
    };
    std::vector<int> positions;
    // Connected after the load, so the list holds the run's own changes and nothing earlier.
    QObject::connect(w.progress(), &QProgressBar::valueChanged,
                     [&](int value) { positions.push_back(value); });

    w.run();

    ASSERT_EQ(moments.size(), 2u);
    EXPECT_EQ(moments[0].dialog,
              (FakeDialogs::Shown{Kind::Message, kJumperPromptText + " (PIC16F87x)"}));
    EXPECT_EQ(moments[1].dialog, (FakeDialogs::Shown{Kind::Confirmation, kDeviceDoneText}));
    for (const DialogMoment& m : moments) {
        EXPECT_TRUE(m.jumperVisible) << m.dialog.text;
        EXPECT_FALSE(m.jumperEnabled) << m.dialog.text;
    }
    // The port is claimed before the prompt, and nothing is written until the user answers but
    // the search for a return line: 64, then PGD set high and low three times.
    EXPECT_EQ(recording.events().front(), (PortEvent{PortEvent::Kind::Open, 0x0378, 0}));
    EXPECT_EQ(moments[0].portWrites, 2u + 6u);
    EXPECT_GT(moments[1].portWrites, 0u);
    // The count at the confirmation equals the final one, so nothing is written once the user is
    // told to move the jumper. Closing the port still follows, but it is not a write.
    EXPECT_EQ(moments[1].portWrites, recording.writeCount()) << "writes after the last step";

    // Four rows and the configuration word: positions 0 (shown as 1), 1, 2, 3, 4 during the
    // run, the bar full for the final message, then back to 1.
    EXPECT_EQ(moments[1].progressPosition, 5);
    // The signal is sent only when the value changes. The bar already stands at 1 when the run
    // starts, so position 0, shown as 1, leaves no entry and the list begins with 2.
    EXPECT_EQ(positions, (std::vector<int>{2, 3, 4, 5, 1}));
    EXPECT_EQ(w.progress()->minimum(), 1);
    EXPECT_EQ(w.progress()->maximum(), 5);

    EXPECT_TRUE(w.jumper.isHidden());
    // One show for each dialog, so the picture was hidden in between, while the chip was being
    // programmed.
    EXPECT_EQ(w.jumperShows.count, 2);
    EXPECT_EQ(w.listingShows.count, 0);
    EXPECT_EQ(recording.events().back().kind, PortEvent::Kind::Close);
}

TEST_F(MainWindowRun, FastItemRunsTheDeviceAtTheChipsPace) {
    w.open(fixture("plain_config.hex"));
    w.action("prograpide_menu")->trigger();
    // Puts the waits in the same log as the port's writes. It must be set before the run, or none
    // of them would be counted.
    w.form.port().setWaitListener(&recording);
    dialogs.shown.clear();
    w.run();

    EXPECT_EQ(dialogs.shown,
              (std::vector<FakeDialogs::Shown>{{Kind::Message, kJumperPromptText + " (PIC16F87x)"},
                                               {Kind::Confirmation, kDeviceDoneText}}));
    // Events are compared whole, and a wait carries address 0 and its length as the value.
    const auto waits = [&](PortEvent::Kind kind, std::int32_t value) {
        return std::count(recording.events().begin(), recording.events().end(),
                          PortEvent{kind, 0, value});
    };
    // The two zero counts would also hold if no wait were logged at all. The counts above zero
    // further down show that the listener was at work.
    EXPECT_EQ(waits(PortEvent::Kind::Wait, 1000), 0) << "the configuration's second";
    EXPECT_EQ(waits(PortEvent::Kind::Wait, 20), 0) << "the bulk erase's 20 ms";
    EXPECT_EQ(waits(PortEvent::Kind::Wait, 8), 3) << "two erase cycles, one configuration";
    EXPECT_GT(waits(PortEvent::Kind::Wait, 4), 0) << "Begin Programming Only";
    EXPECT_GT(waits(PortEvent::Kind::WaitUs, 1), 0);
}

struct PortChoice {
    // Serves both as the object name of the menu item and as the name of the test case.
    const char* item;
    std::uint16_t data;
    std::uint16_t ctrl;
};

class DeviceRunPort : public MainWindowRun, public ::testing::WithParamInterface<PortChoice> {};

TEST_P(DeviceRunPort, WritesOnlyToTheChosenPairAndForcesLvpOn) {
    w.action(GetParam().item)->trigger();
    w.open(fixture("crlf.hex"));  // configuration word 0x3F72: LVP off in the file
    w.run();

    EXPECT_TRUE(dialogs.errors().empty());
    // The open event carries the data address alone. The control register, two above it, shows up
    // in the writes.
    EXPECT_EQ(recording.events().front(), (PortEvent{PortEvent::Kind::Open, GetParam().data, 0}));
    std::size_t writes = 0;
    for (const PortEvent& e : recording.events()) {
        if (e.kind == PortEvent::Kind::Write) {
            ++writes;
            EXPECT_TRUE(e.address == GetParam().data || e.address == GetParam().ctrl) << e.address;
        }
    }
    // Without a write, the loop above would pass without having checked anything.
    EXPECT_GT(writes, 0u);
    // 0x3F72 has bit 7 clear, and setting it gives 0x3FF2. A run that switched LVP on in the image
    // itself, rather than in what it sends, would be caught here.
    EXPECT_EQ(w.form.image().Config_Word(), 0x3F72) << "the file's own word is kept";
}

INSTANTIATE_TEST_SUITE_P(Ports, DeviceRunPort,
                         ::testing::Values(PortChoice{"LPT1", 0x0378, 0x037A},
                                           PortChoice{"LPT2", 0x0278, 0x027A}),
                         [](const auto& info) { return std::string(info.param.item); });

// --- Refused runs --------------------------------------------------------------------------

class NothingLoaded : public MainWindowRun, public ::testing::WithParamInterface<bool> {};

TEST_P(NothingLoaded, RefusesTheRunBeforeAnyDialogPictureOrPort) {
    // True stands for the listing mode. The device mode is the one in force at start, so it needs
    // no menu item.
    if (GetParam()) {
        w.action("proginfile_menu")->trigger();
    }
    w.run();

    EXPECT_EQ(dialogs.shown,
              (std::vector<FakeDialogs::Shown>{
                  {Kind::Error, "Aucun mot à programmer : ouvrez d'abord un fichier HEX."}}));
    EXPECT_TRUE(recording.events().empty());
    EXPECT_EQ(w.jumperShows.count, 0);
    EXPECT_EQ(w.listingShows.count, 0);
    // A run that starts sets the maximum to its number of steps, 5 for plain_config.hex. The bar
    // still at 100 shows the refusal came before that.
    EXPECT_EQ(w.progress()->maximum(), 100);
    EXPECT_EQ(w.progress()->value(), 1);
    EXPECT_EQ(w.form.image().Config_Word(), std::nullopt);
}

TEST_F(MainWindowRun, AFileWithoutProgramWordsLeavesNothingToRun) {
    // A file that fills program memory goes first, so that rows or an end address left over from
    // it would give the second file something to run.
    w.open(fixture("high_code_8k.hex"));
    w.open(fixture("config_only.hex"));
    EXPECT_EQ(linesOf(w.memo("Memo2")).size(), 1);
    dialogs.shown.clear();

    w.run();

    EXPECT_EQ(dialogs.shown,
              (std::vector<FakeDialogs::Shown>{
                  {Kind::Error, "Le fichier ne contient aucun mot de mémoire programme."}}));
    EXPECT_TRUE(recording.events().empty());
    EXPECT_EQ(w.jumperShows.count, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, NothingLoaded, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Listing" : "Device"; });

TEST(MainWindowRefusedPort, EndsTheRunWithItsCauseBeforeThePicture) {
    FakeDialogs dialogs;
    // This backend refuses to be opened. The fixture class is tied to a recording port, so the
    // windows are built here by hand.
    RefusingPort refusing;
    Windows w(dialogs, refusing);
    w.open(fixture("crlf.hex"));
    dialogs.shown.clear();

    w.run();

    EXPECT_EQ(dialogs.shown,
              (std::vector<FakeDialogs::Shown>{{Kind::Error, "Port LPT1 (0x0378) inaccessible."}}));
    // The port is claimed before the jumper picture and the prompt, so a refusal must leave the
    // user with a single error and no instruction to move the jumper.
    EXPECT_EQ(w.jumperShows.count, 0);
    EXPECT_EQ(refusing.writes, 0);
    EXPECT_EQ(w.progress()->maximum(), 100);
    EXPECT_EQ(w.form.image().Config_Word(), 0x3F72);
}

// --- The PIC16F87xA family --------------------------------------------------------------

// A PIC16F87x "upper half" word, which protects all of an A part: the run asks first.
TEST_F(MainWindowRun, ANoticeCancelledBeforeAPic16F87xARunLeavesThePortAlone) {
    const testing::TempFolder folder;
    w.action("PIC87xA")->trigger();
    // The second record is at byte address 0x400E, which is word 0x2007, where the configuration
    // word lies. Its bytes DF 1F, low byte first, make 0x1FDF, the value quoted by the notice.
    w.open(
        folder.write("upper_half.hex", ":020000000528D1\n:02400E00DF1FB2\n:00000001FF\n").string());
    dialogs.acceptsNotices = false;
    w.run();

    // The full list is compared: the load brought up nothing, and nothing follows the cancelled
    // notice.
    EXPECT_EQ(dialogs.shown,
              (std::vector<FakeDialogs::Shown>{
                  {Kind::Notice,
                   "Le mot de configuration 0x1FDF protège toute la mémoire d'un PIC16F87xA. "
                   "Programmer quand même ?"}}));
    EXPECT_TRUE(recording.events().empty());
    EXPECT_EQ(w.jumperShows.count, 0);
}

TEST(MainWindowOnASimulatedBoard, ChoosingPic16F87xAProgramsItsChip) {
    FakeDialogs dialogs;
    VirtualTickClock clock;
    // The board and the windows share one clock, so the waits of the run are the time that passes
    // for the simulated chip.
    SimulatedBoard board(ChipPart::PIC16F877A, clock);
    ApplicationWindows program(dialogs, board, clock);
    TForm1& form = program.Form1;
    // The user moves the jumper as the dialogs say.
    dialogs.onShown = [&board](const FakeDialogs::Shown& shown) {
        // The jumper has to move inside the callback, before the dialog returns and the run goes
        // on.
        if (shown.kind == Kind::Confirmation) {
            board.setJumper(Jumper::Normal);
        } else if (shown.text.starts_with(kJumperPromptText)) {
            board.setJumper(Jumper::Prgm);
        }
    };
    const auto trigger = [&form](const char* item) {
        form.findChild<QAction*>(QString::fromLatin1(item))->trigger();
    };

    trigger("PIC87xA");
    dialogs.nextFile = fixture("plain_config.hex");
    trigger("OuvrirFichier1");
    trigger("Programmation_PIC");

    EXPECT_EQ(
        dialogs.shown,
        (std::vector<FakeDialogs::Shown>{
            {Kind::Message, kJumperPromptText + " (PIC16F87xA)"},
            {Kind::Confirmation,
             "Programmation terminée et vérifiée : 32 mots, 256 octets d'EEPROM, 4 mots ID et "
             "la configuration relus identiques. " +
                 std::string(kRemoveJumper)}}));
    // The expected memory starts erased and receives the grid's 4 * 8 = 32 words and the
    // configuration. As whole memories are compared, the rest of the program, the EEPROM and the
    // ID words must still be as in an erased chip.
    ChipMemory expected = ChipMemory::erased(ChipPart::PIC16F877A);
    for (int row = 0; row < 4; ++row) {
        for (int cell = 0; cell < WordGrid::kWordsPerRow; ++cell) {
            // The words are read back from the rows on screen, so the chip is compared with what
            // the user saw.
            expected.program[static_cast<std::size_t>(8 * row + cell)] =
                static_cast<std::uint16_t>(WordGrid::cellWord(form.image().grid().row(row), cell));
        }
    }
    expected.config = 0x3FF2;
    EXPECT_EQ(board.chip().memory(), expected);
    EXPECT_TRUE(board.violations().empty());
}

// At the jumper prompt nothing is waited yet: the bar shows the time of the whole run, planned
// for the family chosen and the speed, which must be the A run's own waits. 256 words take 0.3 s
// by 8 ms blocks or 0.07 s at the chip's limit, where a PIC16F87x run takes 8.2 s or 1.07 s.
TEST(MainWindowOnASimulatedBoard, APic16F87xARunShowsTheTimeLeftOfItsOwnWaits) {
    // Each pass builds its own clock, board and windows, so the second starts with an erased chip
    // and no waits recorded.
    for (const bool fast : {false, true}) {
        FakeDialogs dialogs;
        VirtualTickClock clock;
        SimulatedBoard board(ChipPart::PIC16F877A, clock);
        // The recording port sits in front of the board and passes the run on to it, so the waits
        // are logged while the chip is really programmed.
        RecordingPort recording(&board);
        ApplicationWindows program(dialogs, recording, clock);
        TForm1& form = program.Form1;
        QString timeLeftAtPrompt;
        dialogs.onShown = [&](const FakeDialogs::Shown& shown) {
            if (shown.kind == Kind::Confirmation) {
                board.setJumper(Jumper::Normal);
            } else if (shown.text.starts_with(kJumperPromptText)) {
                board.setJumper(Jumper::Prgm);
                timeLeftAtPrompt =
                    form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->format();
            }
        };
        const auto trigger = [&form](const char* item) {
            form.findChild<QAction*>(QString::fromLatin1(item))->trigger();
        };
        trigger("PIC87xA");
        if (fast) {
            trigger("prograpide_menu");
        }
        dialogs.nextFile = fixture("words_256.hex");
        trigger("OuvrirFichier1");
        // Set before the run is triggered, so that the total covers its waits from the first one.
        form.port().setWaitListener(&recording);
        trigger("Programmation_PIC");

        // The text seen at the prompt comes from the planned time, and the expected one from the
        // waits actually made, rounded up to a millisecond. A change to the run's waits without
        // the same change to its plan fails here.
        EXPECT_EQ(
            timeLeftAtPrompt,
            timeLeftText(std::chrono::ceil<std::chrono::milliseconds>(recording.waitsRecorded())))
            << (fast ? "fast run" : "default run");
        EXPECT_TRUE(board.violations().empty());
    }
}

// --- About box -----------------------------------------------------------------------------

TEST_F(MainWindowRun, AboutItemOpensTheBoxModallyAndItsButtonClosesIt) {
    // The second pass checks that the box can be opened again after its button has closed it.
    for (int time = 0; time < 2; ++time) {
        bool wasModal = false;
        // Queued before the box opens, because the trigger below blocks until it closes: the timer
        // fires in the box's own event loop.
        QTimer::singleShot(0, &w.about, [&] {
            wasModal = QApplication::activeModalWidget() == &w.about && w.about.isVisible();
            w.about.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
            // If the button fails to close the box, it is closed here after the failure is
            // recorded; otherwise the trigger would not return and the test would hang.
            if (w.about.isVisible()) {
                ADD_FAILURE() << "the button did not close the box";
                w.about.reject();
            }
        });
        w.action("Apropos1")->trigger();  // returns once the box has closed

        EXPECT_TRUE(wasModal);
        EXPECT_TRUE(w.about.isHidden());
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace varnok
