#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QAbstractScrollArea;
class QAction;
class QMainWindow;

namespace varnok {

// For its lifetime the window takes no input: every menu item but `kept` is disabled, and mouse,
// wheel and key input to the window's widgets is dropped, but for the mouse on the menu bar,
// where only `kept` answers, and for what scrolls the view `scrolled`: the wheel, its scroll
// bars, the arrows, Page Up, Page Down, Home and End. Shortcuts of disabled items do nothing.
class InputLock final : public QObject {
public:
    InputLock(QMainWindow& window, QAction* kept, QAbstractScrollArea* scrolled);
    ~InputLock() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool scrolls(QWidget* widget, QEvent* event) const;

    QMainWindow& window_;
    QAbstractScrollArea* scrolled_;
    std::vector<QPointer<QAction>> disabled_;
};

}  // namespace varnok
