#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include "support/FakeDialogs.h"
#include "support/Fixtures.h"
#include "support/TempFolder.h"
#include "ui/Unit3.h"
#include "ui/UserSettings.h"
#include "ui/about.h"
#include "ui/artwork/Artwork.h"
#include "ui/visu_prog.h"

namespace varnok {
namespace {

QRect screenGeometry() {
    return QGuiApplication::primaryScreen()->geometry();
}

QRect centredOnScreen(QSize size) {
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screenGeometry());
}

bool isRed(QColor c) {
    return c.red() > 200 && c.green() < 90 && c.blue() < 90;
}
bool isBlue(QColor c) {
    return c.blue() > 180 && c.red() < 90;
}

class ListingWindow : public ::testing::Test {
protected:
    QPlainTextEdit* memo() { return form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }

    testing::FakeDialogs dialogs;
    TForm2 form{dialogs};
};

TEST_F(ListingWindow, IsAResizableWindowFilledByAnEditableView) {
    EXPECT_EQ(form.objectName(), QStringLiteral("Form2"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Fichier de programmation"));
    EXPECT_TRUE(form.isWindow());
    EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.size(), QSize(242, 430));
    EXPECT_EQ(form.maximumWidth(), 242);
    EXPECT_LT(form.minimumHeight(), 430) << "the window cannot be made shorter";

    ASSERT_NE(memo(), nullptr);
    EXPECT_FALSE(memo()->isReadOnly());
    EXPECT_EQ(memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo()->minimumHeight(), 200);

    form.showListing();
    form.resize(200, 300);
    QApplication::processEvents();
    const QRect belowMenu = form.rect().adjusted(0, form.findChild<QMenuBar*>()->height(), 0, 0);
    EXPECT_EQ(memo()->geometry(), belowMenu);
}

TEST_F(ListingWindow, SavesItsLinesToATextFileOfTheUsersChoice) {
    auto* saveAs = form.findChild<QAction*>(QStringLiteral("Enregistrersous1"));
    ASSERT_NE(saveAs, nullptr);
    EXPECT_EQ(saveAs->text(), QStringLiteral("&Enregistrer sous…"));
    EXPECT_EQ(saveAs->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    testing::TempFolder folder;
    const std::filesystem::path kept = folder.write("liste.txt", "ancienne liste\n");
    form.addLines({"2805  10245", "3FFF  16383"});

    UserSettings().setLastFolder(QString::fromStdString(folder.path().string()));
    dialogs.nextListingFile.reset();
    saveAs->trigger();
    EXPECT_EQ(testing::contentsOf(kept), "ancienne liste\n") << "a cancel wrote something";
    EXPECT_EQ(dialogs.lastPathOffered, folder.path().string()) << "the last HEX file's folder";

    dialogs.nextListingFile = kept.string();
    saveAs->trigger();
    EXPECT_EQ(testing::contentsOf(kept), "2805  10245\n3FFF  16383\n");
    saveAs->trigger();
    EXPECT_EQ(dialogs.lastPathOffered, kept.string());
    EXPECT_TRUE(dialogs.shown.empty());

    // A file in a folder that is a file, and a folder: refused with the reason, nothing written.
    for (const std::filesystem::path& unwritable : {kept / "x.txt", folder.path()}) {
        dialogs.nextListingFile = unwritable.string();
        saveAs->trigger();
    }
    const std::vector<std::string> errors = dialogs.errors();
    ASSERT_EQ(errors.size(), 2U);
    for (std::size_t i = 0; i < errors.size(); ++i) {
        const std::string start = "Impossible d'écrire le fichier " +
                                  (i == 0 ? kept / "x.txt" : folder.path()).string() + " : ";
        EXPECT_EQ(errors[i].rfind(start, 0), 0U) << errors[i];
        EXPECT_GT(errors[i].size(), start.size() + 1) << "no reason given";
    }
    EXPECT_EQ(testing::contentsOf(kept), "2805  10245\n3FFF  16383\n");
    // The next dialog opens where the last listing went, not where a save failed.
    dialogs.nextListingFile.reset();
    saveAs->trigger();
    EXPECT_EQ(dialogs.lastPathOffered, kept.string());
}

TEST_F(ListingWindow, ProposesTheListedHexFilesNameWithTxt) {
    auto* saveAs = form.findChild<QAction*>(QStringLiteral("Enregistrersous1"));
    testing::TempFolder folder;
    form.setListedFile(folder.path() / "clignotant.hex");
    form.addLines({"2805  10245"});
    dialogs.nextListingFile.reset();
    saveAs->trigger();
    EXPECT_EQ(dialogs.lastPathOffered, (folder.path() / "clignotant.txt").string());

    // Saved elsewhere: the next listing is proposed there, under its own file's name.
    std::filesystem::create_directory(folder.path() / "listes");
    dialogs.nextListingFile = (folder.path() / "listes" / "autre.txt").string();
    saveAs->trigger();
    form.setListedFile(folder.path() / "moteur.HEX");
    saveAs->trigger();
    EXPECT_EQ(dialogs.lastPathOffered, (folder.path() / "listes" / "moteur.txt").string());
}

TEST_F(ListingWindow, EffacerClearsItsLinesAndRunsAddUpAgainAfter) {
    auto* clear = form.findChild<QAction*>(QStringLiteral("Effacer1"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->text().remove(QLatin1Char('&')), QStringLiteral("Effacer"));
    form.addLines({"3FFF  16383", "2805  10245"});
    clear->trigger();
    EXPECT_TRUE(form.lines().isEmpty());
    form.addLines({"0000  0"});
    form.addLines({"0001  1"});
    EXPECT_EQ(form.lines(), (QStringList{"0000  0", "0001  1"}));
}

TEST_F(ListingWindow, KeepsItsLinesWhenClosedAndAccumulatesRuns) {
    EXPECT_TRUE(form.lines().isEmpty());
    form.addLines({"3FFF  16383", "2805  10245"});
    form.showListing();
    EXPECT_TRUE(form.isVisible());

    EXPECT_TRUE(form.close());
    EXPECT_TRUE(form.isHidden());
    form.addLines({});
    form.addLines({"0000  0"});
    form.showListing();
    EXPECT_EQ(form.lines(), (QStringList{"3FFF  16383", "2805  10245", "0000  0"}));
}

// A run shorter than the window, after a longer one: the view cannot stop at the end of the text.
TEST_F(ListingWindow, OpensWithTheNewestRunsFirstLineAtTheTop) {
    const auto run = [](int first, int count) {
        QStringList lines;
        for (int i = first; i < first + count; ++i) {
            lines << QStringLiteral("%1  %2").arg(i, 4, 16, QLatin1Char('0')).arg(i);
        }
        return lines;
    };
    const auto topLine = [&] {
        QApplication::processEvents();
        return memo()->cursorForPosition(QPoint(0, 0)).block().text().toStdString();
    };
    form.addLines(run(0, 40));
    form.showListing();
    EXPECT_EQ(topLine(), "0000  0");

    form.close();
    form.addLines(run(40, 16));
    form.showListing();
    EXPECT_EQ(topLine(), "0028  40");

    form.addLines(run(56, 8));  // a run while the window is up
    form.showListing();
    EXPECT_EQ(topLine(), "0038  56");
}

TEST_F(ListingWindow, TakesAFullRunInOneUpdate) {
    form.addLines({"0FFF  4095"});
    QStringList run;
    for (int i = 0; i < 8200; ++i) {
        run << QStringLiteral("%1  %2").arg(i, 4, 16, QLatin1Char('0')).arg(i);
    }
    int changes = 0;
    QObject::connect(memo()->document(), &QTextDocument::contentsChange, [&] { ++changes; });

    form.addLines(run);

    EXPECT_EQ(changes, 1);
    const QStringList lines = form.lines();
    ASSERT_EQ(lines.size(), 8201);
    EXPECT_EQ(lines[1], QStringLiteral("0000  0"));
    EXPECT_EQ(lines.back(), QStringLiteral("2007  8199"));
}

TEST_F(ListingWindow, IsCentredTheFirstTimeThenStaysWhereTheUserLeftIt) {
    form.showListing();
    EXPECT_EQ(form.frameGeometry(), centredOnScreen(form.frameGeometry().size()));

    form.close();
    form.move(20, 30);
    form.showListing();
    EXPECT_EQ(form.pos(), QPoint(20, 30));
}

class JumperPicture : public ::testing::Test {
protected:
    TForm3 form;
};

TEST_F(JumperPicture, IsABorderless400By300PictureAtTheScreensTopLeft) {
    EXPECT_EQ(form.objectName(), QStringLiteral("Form3"));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.minimumSize(), QSize(400, 300));
    EXPECT_EQ(form.maximumSize(), QSize(400, 300));
    const auto* image = form.findChild<QWidget*>(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->geometry(), QRect(0, 0, 400, 300));

    form.showPicture();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isEnabled());
    EXPECT_EQ(
        form.geometry(),
        QRect(QGuiApplication::primaryScreen()->availableGeometry().topLeft(), QSize(400, 300)));

    form.closePicture();
    EXPECT_TRUE(form.isHidden());
    form.showPicture();
    EXPECT_TRUE(form.isVisible()) << "the same window shows again";
}

TEST_F(JumperPicture, ShowsTheDrawingStretchedAndInColourWhileDisabled) {
    form.showPicture();
    const QImage shot = form.grab().toImage();
    // The jumper caps of the two panels at the bottom of the 612 x 520 drawing.
    EXPECT_TRUE(isRed(shot.pixelColor(91, 274))) << "PRGM cap";
    EXPECT_TRUE(isBlue(shot.pixelColor(308, 274))) << "NORMAL cap";
}

class AboutBox : public ::testing::Test {
protected:
    QToolButton* button() { return box.findChild<QToolButton*>(QStringLiteral("SpeedButton1")); }

    // Runs the box modally and clicks its button once the modal loop is up.
    int execAndClick() {
        bool clicked = false;
        QTimer::singleShot(0, &box, [&] {
            EXPECT_EQ(QApplication::activeModalWidget(), &box);
            button()->click();
            clicked = true;
            if (box.isVisible()) {
                ADD_FAILURE() << "the button did not close the box";
                box.reject();
            }
        });
        const int result = box.exec();
        EXPECT_TRUE(clicked);
        return result;
    }

    TAboutBox box;
};

TEST_F(AboutBox, IsABorderlessCentredPictureWithAFlatOkButton) {
    EXPECT_EQ(box.objectName(), QStringLiteral("AboutBox"));
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(box.minimumSize(), QSize(300, 200));
    EXPECT_EQ(box.maximumSize(), QSize(300, 200));
    EXPECT_EQ(box.geometry(), centredOnScreen({300, 200}));
    EXPECT_EQ(box.findChild<QWidget*>(QStringLiteral("Image1"))->geometry(), QRect(0, 0, 300, 200));

    ASSERT_NE(button(), nullptr);
    EXPECT_EQ(button()->geometry(), QRect(240, 160, 50, 25));
    EXPECT_TRUE(button()->autoRaise());
    EXPECT_EQ(button()->iconSize(), QSize(50, 25));

    const QImage shot = box.grab().toImage();
    EXPECT_TRUE(isBlue(shot.pixelColor(246, 178))) << "the OK glyph";
    const QColor background = shot.pixelColor(150, 145);
    EXPECT_LT(background.lightness(), 80) << "the picture's dark blue";
    EXPECT_GT(background.blue(), background.red());
}

TEST_F(AboutBox, OpensModallyAndClosesFromItsButtonEveryTime) {
    execAndClick();
    EXPECT_TRUE(box.isHidden());
    execAndClick();
    EXPECT_TRUE(box.isHidden());
}

TEST_F(AboutBox, ClosesOnEnterAndSpaceLikeItsButton) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        bool closedByKey = false;
        QTimer::singleShot(0, &box, [&] {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(
                QApplication::focusWidget() ? QApplication::focusWidget() : &box, &press);
            closedByKey = box.isHidden();
            box.reject();
        });
        box.exec();
        EXPECT_TRUE(closedByKey) << "key " << std::hex << key;
    }
}

struct Drawing {
    const char* path;
    QSize size;
};

class Artwork : public ::testing::TestWithParam<Drawing> {};

TEST_P(Artwork, LoadsFromTheResourcesAtItsSize) {
    const QSvgRenderer renderer(QString::fromLatin1(GetParam().path));
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), GetParam().size);
    EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), GetParam().size));
}

INSTANTIATE_TEST_SUITE_P(Drawings, Artwork,
                         ::testing::Values(Drawing{kJumperArtwork, {612, 520}},
                                           Drawing{kAboutArtwork, {300, 200}},
                                           Drawing{kOkButtonArtwork, {50, 25}}));

}  // namespace
}  // namespace varnok
