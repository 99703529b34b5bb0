// The windows as a window manager frames them on an X server, run by under-window-manager.sh:
// the height rule and the centring apply to the frame a user sees.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "platform/QtDialogs.h"
#include "support/QtPrinters.h"
#include "support/WindowsRig.h"
#include "ui/Geometry.h"
#include "ui/LineTestWindow.h"

namespace varnok {
namespace {

// Handles events until the condition holds: the window manager answers on its own time, which
// on a loaded machine runs to seconds. The bound only ends a test that would hang.
bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

QRect centredOnScreen(QSize size) {
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(QGuiApplication::primaryScreen()->geometry().center());
    return placed;
}

class FramedWindows : public ::testing::Test, public testing::WindowsRig {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
        showAtStartGeometry(form);
        ASSERT_TRUE(waitFor([&] { return form.windowHandle()->frameMargins().top() > 0; }))
            << "no window manager framed the window";
    }
};

TEST_F(FramedWindows, MainWindowStartsWithItsFrameEightTenthsOfTheScreenHighAndCentred) {
    const QMargins frame = form.windowHandle()->frameMargins();
    const QRect expected = centredOnScreen({471 + frame.left() + frame.right(), 614});
    waitFor([&] { return form.frameGeometry() == expected; });
    EXPECT_EQ(form.frameGeometry(), expected);
    EXPECT_EQ(form.frameGeometry().top(), 77);
    EXPECT_EQ(form.width(), 471);
}

TEST_F(FramedWindows, MessageBoxesAreCentredOnTheScreen) {
    QtDialogs dialogs(QStringLiteral("Varnoklvp"));
    QRect placed;
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        const auto centred = [box] {
            return box->windowHandle()->frameMargins().top() > 0 &&
                   box->frameGeometry() == centredOnScreen(box->frameGeometry().size());
        };
        waitFor(centred);
        placed = box->frameGeometry();
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.message("Placer le cavalier en mode PRGM et appuyez sur OK !");
    EXPECT_EQ(placed, centredOnScreen(placed.size()));
    EXPECT_GT(placed.height(), 50);
}

// Read from its native window, where the window manager puts it: on a loaded machine the
// widget's own copy of its frame's geometry has been seen stale (1 x 1) long after.
TEST_F(FramedWindows, LineTestIsCentredOnTheScreenAndFitsIt) {
    LineTest test(program.port);
    LineTestWindow window(test, &form);
    window.show();
    const QWindow& shown = *window.windowHandle();
    waitFor([&] {
        return shown.frameMargins().top() > 0 &&
               shown.frameGeometry() == centredOnScreen(shown.frameGeometry().size());
    });
    EXPECT_EQ(shown.frameGeometry(), centredOnScreen(shown.frameGeometry().size()));
    // The screen has room for the whole window.
    EXPECT_GE(shown.width(), window.sizeHint().width());
    EXPECT_GE(shown.height(), window.sizeHint().height());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(shown.frameGeometry()))
        << shown.frameGeometry().width() << " x " << shown.frameGeometry().height();
}

}  // namespace
}  // namespace varnok
