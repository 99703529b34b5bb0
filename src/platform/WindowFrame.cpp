#include "platform/WindowFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace varnok {
namespace {

// Runs an action with the window's frame when the window is first exposed, and again if the
// window manager's frame comes after that (on a loaded machine its extents can arrive late), then
// goes. Without a window manager no frame comes: it stays, doing nothing more.
class OnceFramed final : public QObject {
public:
    OnceFramed(QWindow* window, std::function<void(const QMargins&)> action)
        : QObject(window), window_(window), action_(std::move(action)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        const bool exposed = event->type() == QEvent::Expose && window_->isExposed();
        if (exposed || (placed_ && event->type() == QEvent::Move)) {
            const QMargins frame = window_->frameMargins();
            if (!placed_ || !frame.isNull()) {
                placed_ = true;
                action_(frame);
            }
            if (!frame.isNull()) {
                window_->removeEventFilter(this);
                deleteLater();
            }
        }
        return false;
    }

private:
    QWindow* window_;
    std::function<void(const QMargins&)> action_;
    bool placed_ = false;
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
        new OnceFramed(handle, place);
    }
}

namespace {

// The frame centred on the screen, or moved off `keepClear`: centred in the room below it, else
// in the room beside it, where the frame fits there.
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

}  // namespace

void centreFrameOnScreen(QWidget& window, const QRect& keepClear) {
    placeByFrame(window, [&window, keepClear](const QMargins& frame) {
        const QRect framed(QPoint(0, 0), window.size().grownBy(frame));
        window.setGeometry(
            framePlaced(framed, window.screen()->geometry(), keepClear).marginsRemoved(frame));
    });
}

}  // namespace varnok
