#include "platform/WindowFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace varnok {
namespace {

// Runs an action once, when its window is first exposed, then goes.
class OnFirstExposure final : public QObject {
public:
    OnFirstExposure(QWindow* window, std::function<void()> action)
        : QObject(window), action_(std::move(action)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            deleteLater();
            action_();
        }
        return false;
    }

private:
    std::function<void()> action_;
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
        new OnFirstExposure(handle, [handle, place] { place(handle->frameMargins()); });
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
