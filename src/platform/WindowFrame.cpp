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

void centreFrameOnScreen(QWidget& window) {
    placeByFrame(window, [&window](const QMargins& frame) {
        QRect framed(QPoint(0, 0), window.size().grownBy(frame));
        framed.moveCenter(window.screen()->geometry().center());
        window.setGeometry(framed.marginsRemoved(frame));
    });
}

}  // namespace varnok
