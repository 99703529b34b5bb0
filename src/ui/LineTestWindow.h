#pragma once

#include <QDialog>
#include <chrono>
#include <exception>
#include <vector>

#include "device/LineTest.h"
#include "platform/Dialogs.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QTimer;

namespace varnok {

// "Test des lignes": one row per line the system drives, with its connector pin, what it reaches
// on the board, a check box that sets it, another that makes it blink, and the level to measure;
// one row per status input with the level read, live, and whether it follows PGD; below, which
// input is the return line and what the port's registers hold, read back through the driver.
class LineTestWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kBlinkInterval{1000};
    // How often the status inputs are read between changes.
    static constexpr std::chrono::milliseconds kStatusInterval{200};

    // "&Configuration" › "Test des lignes…": claims the selected port as a run does, shows the
    // window until the user closes it, then gives the lines back and releases the port. A refused
    // port, or one lost while the window is open, ends in the application's error report. A stop
    // signal or a lost display gives the lines back too, releases the port, says so on the
    // standard error, and ends the program with status 1.
    static void run(Dialogs& dialogs, ParallelPort& port, QWidget* parent);

    explicit LineTestWindow(LineTest& test, QWidget* parent = nullptr,
                            std::chrono::milliseconds blinkInterval = kBlinkInterval);
    ~LineTestWindow() override;

    // The port's failure that closed the window, or none.
    std::exception_ptr failure() const { return failure_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        const BoardLine* line;
        QCheckBox* level;
        QCheckBox* blink;
        QLabel* measure;
        QTimer* timer;
    };

    struct InputRow {
        const StatusInput* input;
        QLabel* follows;
        QLabel* level;
    };

    QGridLayout* rowsGrid(std::chrono::milliseconds blinkInterval);
    void addLineRow(QGridLayout& grid, int gridRow, const BoardLine& line,
                    std::chrono::milliseconds blinkInterval);
    void addJumperRow(QGridLayout& grid, int gridRow);
    void addInputRow(QGridLayout& grid, int gridRow, const StatusInput& input);
    void blink(Row& row, bool on);
    // Runs one access to the port and shows what it holds; a failure closes the window.
    template <class Access>
    void onPort(Access&& access);
    void showHeld();
    void showInputs();
    void fitTheScreen();

    LineTest& test_;
    std::vector<Row> rows_;
    std::vector<InputRow> inputs_;
    QTimer* statusTimer_ = nullptr;
    QLabel* returnLine_ = nullptr;
    // The connector's and the board's texts, which wrap where the screen is narrow.
    std::vector<QLabel*> wrappable_;
    QLabel* held_ = nullptr;
    std::exception_ptr failure_;
    bool placed_ = false;
};

}  // namespace varnok
