#include "ui/InputLock.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QWheelEvent>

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

bool isScrollKey(const QKeyEvent& key) {
    if ((key.modifiers() & ~Qt::KeypadModifier) != 0) {
        return false;
    }
    switch (key.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

}  // namespace

InputLock::InputLock(QMainWindow& window, QAction* kept, QAbstractScrollArea* scrolled)
    : window_(window), scrolled_(scrolled) {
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
    if (widget == nullptr || widget->window() != &window_ || scrolls(widget, event)) {
        return false;
    }
    const bool onMenuBar = widget == window_.menuBar() || window_.menuBar()->isAncestorOf(widget);
    return isKeyInput(type) || !onMenuBar;
}

bool InputLock::scrolls(QWidget* widget, QEvent* event) const {
    if (widget != scrolled_ && !scrolled_->isAncestorOf(widget)) {
        return false;
    }
    switch (event->type()) {
        case QEvent::Wheel:
            // With Control, the wheel would zoom the grid.
            return !static_cast<QWheelEvent*>(event)->modifiers().testFlag(Qt::ControlModifier);
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return isScrollKey(*static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return qobject_cast<QScrollBar*>(widget) != nullptr;
        default:
            return false;
    }
}

}  // namespace varnok
