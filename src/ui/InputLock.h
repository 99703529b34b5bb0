#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QAction;
class QMainWindow;

namespace varnok {

// For its lifetime the window takes no input: every menu item but `kept` is disabled, and mouse,
// wheel and key input to the window's widgets is dropped, but for the mouse on the menu bar,
// where only `kept` answers. Shortcuts of disabled items do nothing.
class InputLock final : public QObject {
public:
    InputLock(QMainWindow& window, QAction* kept);
    ~InputLock() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& window_;
    std::vector<QPointer<QAction>> disabled_;
};

}  // namespace varnok
