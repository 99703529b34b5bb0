/*
 * Checks the window placing rules and the application title against results worked out by hand,
 * and the start geometry once more on a real widget. The widget test shows a window first, then
 * feeds the margins its platform reports back into startGeometry and expects the same rectangle.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/WindowFrame.h"
#include "ui/Geometry.h"

namespace varnok {
namespace {

struct HeightCase {
    int screenHeight;
    int windowHeight;
    int windowTop;
};

void PrintTo(const HeightCase& c, std::ostream* os) {
    *os << c.screenHeight << "px";
}

class StartGeometry : public ::testing::TestWithParam<HeightCase> {};

TEST_P(StartGeometry, IsEightTenthsOfTheScreenCentredAndAtLeastTheMinimum) {
    const QRect screen(0, 0, 1024, GetParam().screenHeight);
    const QRect placed = startGeometry(screen, 471);
    EXPECT_EQ(placed.height(), GetParam().windowHeight);
    EXPECT_EQ(placed.top(), GetParam().windowTop);
    EXPECT_EQ(placed.width(), 471);
    EXPECT_EQ(placed.left(), (1024 - 471) / 2);
}

// Eight tenths are cut to whole pixels: 768 gives 614, with (768 - 614) / 2 = 77 above it. For 350
// they would give 280, so the minimum of 300 applies and leaves 25.
INSTANTIATE_TEST_SUITE_P(Screens, StartGeometry,
                         ::testing::Values(HeightCase{768, 614, 77}, HeightCase{600, 480, 60},
                                           HeightCase{350, 300, 25}));

TEST(StartGeometry, AppliesTheHeightAndTheCentringToTheFrame) {
    const QMargins frame(1, 20, 1, 4);
    // The margins take 20 + 4 of the 614 pixels, so the client is 590 high and starts at 77 + 20 =
    // 97. The 471 stays the client's width, while the 473 of the frame is centred.
    const QRect client = startGeometry(QRect(0, 0, 1024, 768), 471, frame);
    const QRect framed = client.marginsAdded(frame);
    EXPECT_EQ(framed.height(), 614);
    EXPECT_EQ(framed.top(), 77);
    EXPECT_EQ(framed.left(), (1024 - 473) / 2);
    EXPECT_EQ(client.width(), 471);
}

TEST(StartGeometry, IsWhereTheWindowShowsWithThePlatformsFrame) {
    QWidget window;
    window.resize(471, 450);
    showAtStartGeometry(window);
    QApplication::processEvents();
    const QRect screen = window.screen()->geometry();
    // The native window behind windowHandle() has to exist by now, so the margins are read after
    // the show.
    const QMargins frame = window.windowHandle()->frameMargins();
    EXPECT_EQ(window.geometry(), startGeometry(screen, 471, frame));
    EXPECT_EQ(window.frameGeometry().height(), startHeight(screen.height()));
}

// A box beside the jumper picture (400 x 300 at the top left) on an 800 x 600 screen.
TEST(FramePlaced, IsCentredOffThePictureBelowItFirstThenBesideIt) {
    const QRect screen(0, 0, 800, 600);
    const QRect picture(0, 0, 400, 300);
    // Below, the top is 300 + (300 - 150) / 2 = 375; beside, the left is 400 + (400 - 300) / 2 =
    // 450. A box 500 wide exceeds the 400 beside the picture and is centred over it.
    const struct {
        const char* where;
        QSize box;
        QRect keepClear;
        QRect placed;
    } cases[] = {
        {"nothing to keep clear", {300, 150}, {}, {250, 225, 300, 150}},
        {"centred, clear of a small picture", {300, 150}, {0, 0, 100, 100}, {250, 225, 300, 150}},
        {"below", {300, 150}, picture, {250, 375, 300, 150}},
        {"below, the whole room", {800, 300}, picture, {0, 300, 800, 300}},
        {"beside, too tall for below", {300, 350}, picture, {450, 125, 300, 350}},
        {"centred, too wide beside", {500, 350}, picture, {150, 125, 500, 350}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(framePlaced(QRect(QPoint(0, 0), c.box), screen, c.keepClear), c.placed)
            << c.where;
    }
}

// The file name is cut at its first dot, and its first letter keeps its case.
TEST(ApplicationTitle, IsTheProgramNameWithLaterLettersInLowerCase) {
    EXPECT_EQ(applicationTitle(QStringLiteral("/usr/bin/VarnokLVP")), QStringLiteral("Varnoklvp"));
    EXPECT_EQ(applicationTitle(QStringLiteral("C:/Prog/VarnokLVP.exe")),
              QStringLiteral("Varnoklvp"));
    EXPECT_EQ(applicationTitle(QStringLiteral("/opt/varnok.lvp.tool")), QStringLiteral("varnok"));
    EXPECT_EQ(applicationTitle(QStringLiteral("/opt/ÉCLAIR")), QStringLiteral("Éclair"));
}

}  // namespace
}  // namespace varnok
