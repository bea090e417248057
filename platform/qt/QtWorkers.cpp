#include "platform/qt/QtWorkers.h"

#include "core/Errors.h"
#include "forms/WorkWindows.h"
#include "platform/qt/QtModalHost.h"
#include "platform/qt/QtViewKit.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace zovorad {

namespace {

// The window of a piece of work.
class TQtWorkDialog : public TQtDialog {
public:
    TQtWorkDialog(TWorkWindow& Form, IMessageBoxes& Boxes, QWidget* Parent)
        : TQtDialog(Form, Boxes, Parent), FWork(Form) {
        setObjectName(ToQString(Form.Name));
        Build();
        // Enter typed just before the window came was meant for another.
        for (auto* Button : findChildren<QPushButton*>()) {
            Button->setAutoDefault(false);
        }
    }

protected:
    void reject() override {
        Binder().Dispatch([this] { FWork.Cancel(); });
    }

private:
    TWorkWindow& FWork;
};

} // namespace

// ---------------------------------------------------------------------------
// TQtWorker

namespace {

class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Waits in a nested event loop until the future has finished or, given a
// delay, until the delay has passed. False when neither ended the wait:
// the program is quitting, and no loop will run any more.
bool WaitFor(QFutureWatcher<void>& Watcher, std::optional<std::chrono::milliseconds> Delay,
             QEventLoop::ProcessEventsFlags Flags = QEventLoop::AllEvents) {
    if (Watcher.isFinished()) {
        return true;
    }
    QEventLoop Loop;
    bool TimedOut = false;
    QTimer Timer;
    Timer.setSingleShot(true);
    QObject::connect(&Timer, &QTimer::timeout, &Loop, [&] {
        TimedOut = true;
        Loop.quit();
    });
    QObject::connect(&Watcher, &QFutureWatcher<void>::finished, &Loop, &QEventLoop::quit);
    if (Delay) {
        Timer.start(*Delay);
    }
    // The watcher reports a future that ended before the connection too,
    // but only by an event: check it here as well.
    if (!Watcher.isFinished()) {
        Loop.exec(Flags);
    }
    return Watcher.isFinished() || TimedOut;
}

} // namespace

void TQtWorker::Run(const TWorkView& View, const std::function<void(TWorkContext& Context)>& Work) {
    TWorkContext Context;
    std::exception_ptr Error;
    QFutureWatcher<void> Watcher;
    Watcher.setFuture(QtConcurrent::run([&Context, &Work, &Error] {
        try {
            Work(Context);
        } catch (...) {
            Error = std::current_exception();
        }
    }));
    // However this function is left, the work is stopped and waited for:
    // it refers to what lives on this stack.
    struct TJoin {
        TWorkContext& Context;
        QFutureWatcher<void>& Watcher;
        ~TJoin() {
            if (!Watcher.isFinished()) {
                Context.Cancel();
                Watcher.waitForFinished();
            }
        }
    } Join{Context, Watcher};

    // A quick operation ends here: a busy cursor, no window, and the user's
    // input waits until the work is done (it may not start it again).
    bool Closing = false;
    if (!Watcher.isFinished()) {
        const TBusyCursor Cursor;
        Closing = !WaitFor(Watcher, FOptions.ShowDelay, QEventLoop::ExcludeUserInputEvents);
    }

    // A longer one shows its window, which keeps every other window from
    // input, until the work has ended.
    if (!Watcher.isFinished() && !Closing) {
        QWidget* Parent = FrontWindow();
        const std::unique_ptr<TWorkWindow> Form =
            View.MakeWindow(Context, Parent ? FromQString(Parent->windowTitle()) : std::string(),
                            static_cast<int>(FOptions.RefreshInterval.count()));
        TQtWorkDialog Window(*Form, FBoxes, Parent);
        Window.setWindowModality(Qt::ApplicationModal);
        Window.show();
        Form->Refresh(); // once the texts have their widths
        if (OnWindowShown) {
            OnWindowShown(Window);
        }
        WaitFor(Watcher, std::nullopt);
        Window.hide();
    }

    if (!Watcher.isFinished()) {
        Context.Cancel(); // the program is closing: stop the work
    }
    Watcher.waitForFinished();
    if (Error) {
        std::rethrow_exception(Error);
    }
    if (Context.Cancelled()) {
        throw EAbort(); // the user asked to stop: no result is taken
    }
}

} // namespace zovorad
