#pragma once

#include <QEvent>
#include <QObject>

namespace varnok::testing {

// Counts the events of one type an object receives: a window's shows, a widget's paints.
class EventCount final : public QObject {
public:
    EventCount(QObject* watched, QEvent::Type type) : type_(type) {
        watched->installEventFilter(this);
    }

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        count += event->type() == type_ ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
};

}  // namespace varnok::testing
