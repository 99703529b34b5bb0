#include "ui/RunThread.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace varnok {
namespace {

// The calls the run's thread waits for, and whether the window's thread will ever carry them out.
std::mutex callsMutex;
std::condition_variable callsChanged;
bool windowThreadGone = false;

struct PendingCall {
    bool done = false;
    std::exception_ptr failure;
};

// From the run's thread: carries out `call` on the thread of `context` and waits for it; what it
// throws is rethrown to the caller. False when the call was given up, the window's thread ending
// the process.
template <class Call>
[[nodiscard]] bool callOnThreadOf(QObject& context, Call&& call) {
    const auto pending = std::make_shared<PendingCall>();
    QMetaObject::invokeMethod(
        &context,
        [pending, &call] {
            std::exception_ptr failure;
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard lock(callsMutex);
            pending->done = true;
            pending->failure = failure;
            callsChanged.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(callsMutex);
    callsChanged.wait(lock, [&] { return pending->done || windowThreadGone; });
    if (pending->failure) {
        std::rethrow_exception(pending->failure);
    }
    return pending->done;
}

// A dialog given up opens no more: the run ends there.
template <class Call>
void dialogOnThreadOf(QObject& context, Call&& call) {
    if (!callOnThreadOf(context, std::forward<Call>(call))) {
        throw RunStopped();
    }
}

// A view call given up is not needed any more: the process ends.
template <class Call>
void viewCallOnThreadOf(QObject& context, Call&& call) {
    static_cast<void>(callOnThreadOf(context, std::forward<Call>(call)));
}

// From the run's thread: has `call` carried out on the thread of `context` once it gets there,
// without waiting.
template <class Call>
void postToThreadOf(QObject& context, Call&& call) {
    QMetaObject::invokeMethod(&context, std::forward<Call>(call), Qt::QueuedConnection);
}

class DialogsOnWindowThread final : public Dialogs {
public:
    DialogsOnWindowThread(QObject& window, Dialogs& dialogs) : window_(window), dialogs_(dialogs) {}

    void message(const std::string& text) override {
        dialogOnThreadOf(window_, [&] { dialogs_.message(text); });
    }
    void confirmation(const std::string& text) override {
        dialogOnThreadOf(window_, [&] { dialogs_.confirmation(text); });
    }
    bool promptWithCancel(const std::string& text) override {
        bool accepted = false;
        dialogOnThreadOf(window_, [&] { accepted = dialogs_.promptWithCancel(text); });
        return accepted;
    }
    bool acceptNotice(const std::string& text) override {
        bool accepted = false;
        dialogOnThreadOf(window_, [&] { accepted = dialogs_.acceptNotice(text); });
        return accepted;
    }
    Answer question(const std::string& text) override {
        Answer answer = Answer::Cancel;
        dialogOnThreadOf(window_, [&] { answer = dialogs_.question(text); });
        return answer;
    }
    bool confirmGoOn(const std::string& text, const std::string& goText) override {
        bool goOn = false;
        dialogOnThreadOf(window_, [&] { goOn = dialogs_.confirmGoOn(text, goText); });
        return goOn;
    }
    bool offerRetry(const std::string& text) override {
        bool again = false;
        dialogOnThreadOf(window_, [&] { again = dialogs_.offerRetry(text); });
        return again;
    }
    std::optional<std::size_t> choose(const std::string& text,
                                      const std::vector<std::string>& choices) override {
        std::optional<std::size_t> chosen;
        dialogOnThreadOf(window_, [&] { chosen = dialogs_.choose(text, choices); });
        return chosen;
    }
    void error(const std::string& text) override {
        dialogOnThreadOf(window_, [&] { dialogs_.error(text); });
    }
    std::optional<std::string> chooseHexFile(const std::string& lastPath) override {
        std::optional<std::string> chosen;
        dialogOnThreadOf(window_, [&] { chosen = dialogs_.chooseHexFile(lastPath); });
        return chosen;
    }
    std::optional<std::string> chooseListingFile(const std::string& lastPath) override {
        std::optional<std::string> chosen;
        dialogOnThreadOf(window_, [&] { chosen = dialogs_.chooseListingFile(lastPath); });
        return chosen;
    }

private:
    QObject& window_;
    Dialogs& dialogs_;
};

class RunViewOnWindowThread final : public RunView {
public:
    RunViewOnWindowThread(QObject& window, RunView& view) : window_(window), view_(view) {}

    void showJumperPicture() override {
        viewCallOnThreadOf(window_, [&] { view_.showJumperPicture(); });
    }
    void closeJumperPicture() override {
        viewCallOnThreadOf(window_, [&] { view_.closeJumperPicture(); });
    }
    // The bar is not waited for: its repaint must not lengthen the run's waits. A later call
    // that is waited for comes after it all the same.
    void setProgressMaximum(int rows) override {
        postToThreadOf(window_, [this, rows] { view_.setProgressMaximum(rows); });
    }
    void setProgressPosition(int position) override {
        postToThreadOf(window_, [this, position] { view_.setProgressPosition(position); });
    }
    void phaseBegun(std::string_view phase) override {
        postToThreadOf(window_, [this, phase = std::string(phase)] { view_.phaseBegun(phase); });
    }
    void runPlanned(std::chrono::microseconds waits, bool readsBack) override {
        postToThreadOf(window_, [this, waits, readsBack] { view_.runPlanned(waits, readsBack); });
    }
    void addListingLines(std::vector<std::string> lines) override {
        viewCallOnThreadOf(window_, [&] { view_.addListingLines(std::move(lines)); });
    }
    void showListing() override {
        viewCallOnThreadOf(window_, [&] { view_.showListing(); });
    }

private:
    QObject& window_;
    RunView& view_;
};

}  // namespace

void giveUpWindowThreadCalls() {
    const std::lock_guard lock(callsMutex);
    windowThreadGone = true;
    callsChanged.notify_all();
}

void runOffWindowThread(QObject& window, Dialogs& dialogs, RunView& view,
                        const std::function<void(Dialogs&, RunView&)>& run) {
    DialogsOnWindowThread runDialogs(window, dialogs);
    RunViewOnWindowThread runView(window, view);
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            run(runDialogs, runView);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    bool ended = false;
    QObject::connect(thread.get(), &QThread::finished, &window, [&ended] { ended = true; });
    thread->start();
    // Not a QEventLoop: a quit asked meanwhile would end it at once, and the run still needs
    // this thread to carry out its calls until it ends.
    while (!ended) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    thread->wait();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace varnok
