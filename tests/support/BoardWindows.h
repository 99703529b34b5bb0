#pragma once

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBlock>
#include <string>

#include "image/WordGrid.h"
#include "platform/VirtualTickClock.h"
#include "simulator/SimulatedBoard.h"
#include "support/FakeDialogs.h"
#include "support/Fixtures.h"
#include "ui/ApplicationWindows.h"

namespace varnok::testing {

// The words every jumper prompt begins with.
inline const std::string kPrompt = "Placer le cavalier en mode PRGM et appuyez sur OK !";

// The windows over a board of the given part; the user moves its jumper as the dialogs say, and
// the progress bar's text is kept as the final message comes.
struct BoardWindows {
    explicit BoardWindows(ChipPart part) : board(part, clock), program(dialogs, board, clock) {
        dialogs.onShown = [this](const FakeDialogs::Shown& shown) {
            if (shown.kind == FakeDialogs::Shown::Kind::Confirmation) {
                barAtTheEnd =
                    form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->format();
                board.setJumper(Jumper::Normal);
            } else if (shown.text.starts_with(kPrompt) && jumperMovedAtPrompt) {
                board.setJumper(Jumper::Prgm);
            }
        };
    }

    void trigger(const char* item) {
        form.findChild<QAction*>(QString::fromLatin1(item))->trigger();
    }
    // Chooses the family first, unless none.
    void run(const char* family, const char* file) {
        if (family != nullptr) {
            trigger(family);
        }
        dialogs.nextFile = testing::fixture(file);
        trigger("OuvrirFichier1");
        trigger("Programmation_PIC");
    }
    QString statusLine() { return form.findChild<QLabel*>(QStringLiteral("StatusLine"))->text(); }
    QPlainTextEdit& grid() { return *form.findChild<QPlainTextEdit*>(QStringLiteral("Memo2")); }
    // The tooltip of the digits of a word of the grid's program rows.
    QString tipOfWord(int address) {
        const QTextBlock row =
            grid().document()->findBlockByNumber(address / WordGrid::kWordsPerRow);
        QTextCursor digit(row);
        digit.setPosition(row.position() +
                          static_cast<int>(WordGrid::cellStart(address % WordGrid::kWordsPerRow)) +
                          1);
        return digit.charFormat().toolTip();
    }
    bool chipErased() { return board.chip().memory() == ChipMemory::erased(board.chip().part()); }

    FakeDialogs dialogs;
    VirtualTickClock clock;
    SimulatedBoard board;
    ApplicationWindows program;
    TForm1& form = program.Form1;
    bool jumperMovedAtPrompt = true;
    QString barAtTheEnd;
};

}  // namespace varnok::testing
