#include "ui/InputLock.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

namespace varnok {
namespace {

bool isMouseInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

bool isKeyInput(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

}  // namespace

InputLock::InputLock(QMainWindow& window, QAction* kept) : window_(window) {
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action != kept && action->isEnabled()) {
            action->setEnabled(false);
            disabled_.emplace_back(action);
        }
    }
    qApp->installEventFilter(this);
}

InputLock::~InputLock() {
    qApp->removeEventFilter(this);
    for (const QPointer<QAction>& action : disabled_) {
        if (action) {
            action->setEnabled(true);
        }
    }
}

bool InputLock::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!isMouseInput(type) && !isKeyInput(type)) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != &window_) {
        return false;
    }
    const bool onMenuBar = widget == window_.menuBar() || window_.menuBar()->isAncestorOf(widget);
    return isKeyInput(type) || !onMenuBar;
}

}  // namespace varnok
