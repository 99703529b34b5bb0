// The window in the edit-assemble-burn loop: a file given at start or dropped on the window, the
// open dialog's folder kept between starts, and no run of an image whose file has changed.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "support/Fixtures.h"
#include "support/TempFolder.h"
#include "support/WindowsRig.h"
#include "ui/MainWindowTitle.h"
#include "ui/WindowArguments.h"

namespace varnok {
namespace {

using testing::contentsOf;
using testing::FakeDialogs;
using testing::fixture;
using Kind = FakeDialogs::Shown::Kind;

QString caption(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

class EditLoop : public ::testing::Test, public testing::WindowsRig {
protected:
    QAction* action(const char* name) {
        return form.findChild<QAction*>(QString::fromLatin1(name));
    }
    void listingRun() {
        if (!form.listingMode()) {
            action("proginfile_menu")->trigger();
        }
        action("Programmation_PIC")->trigger();
    }

    testing::TempFolder folder;
};

// --- The command line ----------------------------------------------------------------------

TEST(WindowArgumentsTest, OneFileAtMost) {
    struct Case {
        QStringList arguments;
        std::optional<QString> file;
        bool help;
        bool version;
        QString refusal;
    };
    const QString none;
    for (const Case& c : {
             Case{{"VarnokLVP"}, std::nullopt, false, false, none},
             Case{{"VarnokLVP", "prog.hex"}, "prog.hex", false, false, none},
             Case{{"VarnokLVP", "--", "-prog.hex"}, "-prog.hex", false, false, none},
             Case{{"VarnokLVP", "-"}, "-", false, false, none},
             Case{{"VarnokLVP", "--help"}, std::nullopt, true, false, none},
             Case{{"VarnokLVP", "-h"}, std::nullopt, true, false, none},
             Case{{"VarnokLVP", "--version"}, std::nullopt, false, true, none},
             Case{{"VarnokLVP", "--", "--version"}, "--version", false, false, none},
             Case{{"VarnokLVP", "a.hex", "b.hex"},
                  std::nullopt,
                  false,
                  false,
                  "argument inattendu : b.hex"},
             Case{{"VarnokLVP", "-x", "a.hex"},
                  std::nullopt,
                  false,
                  false,
                  "argument inattendu : -x"},
             // Before Qt has taken its options: the help is answered all the same.
             Case{{"VarnokLVP", "-platform", "offscreen", "--help"},
                  std::nullopt,
                  true,
                  false,
                  "argument inattendu : -platform"},
             Case{{"VarnokLVP", "a.hex", "b.hex", "--version"},
                  std::nullopt,
                  false,
                  true,
                  "argument inattendu : b.hex"},
         }) {
        const WindowArguments line = parseWindowArguments(c.arguments);
        EXPECT_EQ(line.file, c.file) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.help, c.help) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.version, c.version) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.refusal, c.refusal) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(EditLoop, AFileOpenedAtStartIsCheckedAsTheMenuChecksIt) {
    form.openFile(fixture("two_rows.hex"));
    EXPECT_EQ(form.windowTitle(), caption(fixture("two_rows.hex")));
    EXPECT_EQ(form.image().rawText(), contentsOf(fixture("two_rows.hex")));

    form.openFile(fixture("bad_checksum.hex"));
    EXPECT_EQ(form.windowTitle(), caption(fixture("two_rows.hex")));
    ASSERT_EQ(dialogs.errors().size(), 1U);
    EXPECT_EQ(dialogs.errors().front().rfind("Ligne ", 0), 0U) << dialogs.errors().front();
}

// --- Dropping a file -----------------------------------------------------------------------

// Drags `data` over the window and drops it; whether the window took it.
bool dragAndDrop(QWidget& window, const QMimeData& data) {
    const QPoint middle = window.rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QApplication::processEvents();
    EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
    return drop.isAccepted();
}

QMimeData* urls(const QList<QUrl>& list) {
    auto* data = new QMimeData;
    data->setUrls(list);
    return data;
}

TEST_F(EditLoop, ADroppedHexFileOpensAndNothingElseIsTaken) {
    ASSERT_TRUE(form.acceptDrops());
    const std::filesystem::path upper =
        folder.write("PROG.HEX", contentsOf(fixture("two_rows.hex")));
    const QUrl hex = QUrl::fromLocalFile(QString::fromStdString(fixture("lvp_off.hex")));
    const QUrl text = QUrl::fromLocalFile(QString::fromStdString(fixture("../README.md")));
    auto plain = std::make_unique<QMimeData>();
    plain->setText(QString::fromStdString(fixture("lvp_off.hex")));
    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> data;
    };
    Case refused[] = {
        {"two files", std::unique_ptr<QMimeData>(urls({hex, hex}))},
        {"not a .hex", std::unique_ptr<QMimeData>(urls({text}))},
        {"a web address", std::unique_ptr<QMimeData>(urls({QUrl("https://example.org/a.hex")}))},
        {"text", std::move(plain)},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(dragAndDrop(form, *c.data)) << c.name;
    }
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(kMainWindowTitle)) << "something opened";

    EXPECT_TRUE(dragAndDrop(form, *std::unique_ptr<QMimeData>(urls({hex}))));
    EXPECT_EQ(form.windowTitle(), caption(fixture("lvp_off.hex")));
    EXPECT_TRUE(dragAndDrop(form, *std::unique_ptr<QMimeData>(
                                      urls({QUrl::fromLocalFile(QString::fromStdString(upper))}))));
    EXPECT_EQ(form.windowTitle(), caption(upper));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(EditLoop, NothingIsDroppedDuringARun) {
    form.openFile(fixture("lvp_off.hex"));
    const std::unique_ptr<QMimeData> hex(
        urls({QUrl::fromLocalFile(QString::fromStdString(fixture("two_rows.hex")))}));
    bool takenDuringRun = true;
    dialogs.onShown = [&](const FakeDialogs::Shown& shown) {
        if (shown.kind == Kind::Message) {
            takenDuringRun = dragAndDrop(form, *hex);
        }
    };
    listingRun();
    EXPECT_FALSE(takenDuringRun);
    EXPECT_EQ(form.windowTitle(), caption(fixture("lvp_off.hex")));
}

// --- The open dialog's folder ----------------------------------------------------------------

TEST_F(EditLoop, TheOpenDialogStartsInTheLastFolderAtTheNextStart) {
    {
        testing::WindowsRig first;
        first.dialogs.nextFile.reset();
        first.form.OuvrirFichier1Click();
        EXPECT_EQ(first.dialogs.lastPathOffered, "") << "no folder before the first file";
        first.form.openFile(folder.write("a.hex", contentsOf(fixture("two_rows.hex"))).string());
    }
    testing::WindowsRig next;
    next.form.OuvrirFichier1Click();
    EXPECT_EQ(next.dialogs.lastPathOffered, folder.path().string());
}

// --- No stale image ------------------------------------------------------------------------

TEST_F(EditLoop, AFileRewrittenSinceItsLoadRunsNothingOnAnnulerTheImageOnNonTheFileOnOui) {
    const std::filesystem::path file = folder.write("prog.hex", contentsOf(fixture("lvp_off.hex")));
    form.openFile(file.string());
    const std::string question =
        "Le fichier " + file.string() +
        " a été modifié depuis son ouverture. Le recharger avant de programmer ?";

    folder.write("prog.hex", contentsOf(fixture("two_rows.hex")));
    dialogs.answer = Answer::Cancel;
    listingRun();
    EXPECT_TRUE(program.Form2.lines().isEmpty()) << "Annuler runs nothing";

    dialogs.answer = Answer::No;
    listingRun();
    EXPECT_EQ(program.Form2.lines().size(), 32) << "Non programs the image shown";

    dialogs.answer = Answer::Yes;
    listingRun();
    EXPECT_EQ(program.Form2.lines().size(), 32 + 16) << "Oui programs the file's new image";
    EXPECT_EQ(form.image().rawText(), contentsOf(fixture("two_rows.hex")));
    EXPECT_EQ(form.windowTitle(), caption(file));

    listingRun();  // the file as loaded: no question
    const std::vector<FakeDialogs::Shown> expected{{Kind::Question, question},
                                                   {Kind::Question, question},
                                                   {Kind::Message, "Programmation terminée."},
                                                   {Kind::Question, question},
                                                   {Kind::Message, "Programmation terminée."},
                                                   {Kind::Message, "Programmation terminée."}};
    EXPECT_EQ(dialogs.shown, expected);
}

TEST_F(EditLoop, ARefusedReloadRunsNothingAndKeepsTheImage) {
    const std::filesystem::path file = folder.write("prog.hex", contentsOf(fixture("lvp_off.hex")));
    form.openFile(file.string());
    folder.write("prog.hex", contentsOf(fixture("bad_checksum.hex")));

    listingRun();
    EXPECT_TRUE(program.Form2.lines().isEmpty());
    EXPECT_EQ(form.image().rawText(), contentsOf(fixture("lvp_off.hex")));
    ASSERT_EQ(dialogs.shown.size(), 2U);
    EXPECT_EQ(dialogs.shown[0].kind, Kind::Question);
    EXPECT_EQ(dialogs.shown[1].kind, Kind::Error);
    EXPECT_EQ(dialogs.shown[1].text.rfind("Ligne ", 0), 0U) << dialogs.shown[1].text;
}

TEST_F(EditLoop, AFileGoneAsksWhetherToProgramTheImageShown) {
    const std::filesystem::path file = folder.write("prog.hex", contentsOf(fixture("lvp_off.hex")));
    form.openFile(file.string());
    std::filesystem::remove(file);

    dialogs.goesOn = false;
    listingRun();
    EXPECT_TRUE(program.Form2.lines().isEmpty());
    dialogs.goesOn = true;
    listingRun();
    EXPECT_EQ(program.Form2.lines().size(), 32);
    const FakeDialogs::Shown gone{Kind::Question,
                                  "Le fichier " + file.string() +
                                      " n'existe plus : programmer l'image affichée ? "
                                      "[Programmer l'image affichée]"};
    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{
                                 gone, gone, {Kind::Message, "Programmation terminée."}}));
}

}  // namespace
}  // namespace varnok
