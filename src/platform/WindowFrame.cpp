#include "platform/WindowFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>

namespace varnok {
namespace {

// Runs an action with the window's frame when the window is first exposed, then again each time
// that frame changes during the next seconds, then goes: on a loaded machine the window manager's
// frame can come after the window is mapped, and in steps, with no event to the window.
class UntilFramed final : public QObject {
public:
    UntilFramed(QWindow* window, std::function<void(const QMargins&)> action)
        : QObject(window), window_(window), action_(std::move(action)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            placeWith(window_->frameMargins());
            startTimer(kLookEvery);
            QTimer::singleShot(kWatchFor, this, &QObject::deleteLater);
        }
        return false;
    }

    void timerEvent(QTimerEvent* /*event*/) override {
        // A window the user has maximised or made full screen keeps that.
        const QMargins frame = window_->frameMargins();
        if (frame != placedWith_ && window_->windowStates() == Qt::WindowNoState) {
            placeWith(frame);
        }
    }

private:
    static constexpr std::chrono::milliseconds kLookEvery{50};
    static constexpr std::chrono::milliseconds kWatchFor{5000};

    void placeWith(const QMargins& frame) {
        placedWith_ = frame;
        action_(frame);
    }

    QWindow* window_;
    std::function<void(const QMargins&)> action_;
    QMargins placedWith_;
};

}  // namespace

QMargins expectedFrameMargins(const QWidget& window) {
    if (const QWindow* own = window.windowHandle(); own && !own->frameMargins().isNull()) {
        return own->frameMargins();
    }
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other->isVisible() && !other->frameMargins().isNull()) {
            return other->frameMargins();
        }
    }
    return {};
}

void placeByFrame(QWidget& window, const std::function<void(const QMargins& frame)>& place) {
    place(expectedFrameMargins(window));
    QWindow* handle = window.windowHandle();
    if (!handle->isExposed()) {
        new UntilFramed(handle, place);
    }
}

QRect framePlaced(QRect framed, const QRect& screen, const QRect& keepClear) {
    framed.moveCenter(screen.center());
    if (!framed.intersects(keepClear)) {
        return framed;
    }
    const QRect below(screen.left(), keepClear.bottom() + 1, screen.width(),
                      screen.bottom() - keepClear.bottom());
    const QRect beside(keepClear.right() + 1, screen.top(), screen.right() - keepClear.right(),
                       screen.height());
    for (const QRect& room : {below, beside}) {
        if (framed.width() <= room.width() && framed.height() <= room.height()) {
            framed.moveCenter(room.center());
            return framed;
        }
    }
    return framed;
}

void centreFrameOnScreen(QWidget& window, const QRect& keepClear) {
    placeByFrame(window, [&window, keepClear](const QMargins& frame) {
        const QRect framed(QPoint(0, 0), window.size().grownBy(frame));
        window.setGeometry(
            framePlaced(framed, window.screen()->geometry(), keepClear).marginsRemoved(frame));
    });
}

}  // namespace varnok
