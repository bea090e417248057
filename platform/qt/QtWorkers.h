// Long work that keeps the window responsive: the work runs on a worker
// thread of Qt's thread pool while the user-interface thread goes on taking
// events. When the work takes more than a moment, a modal progress window
// shows what is going on, with Cancel (and Stop, where the work can end
// early with what it has); Cancel sets the work's cancel flag, and the work
// then ends promptly with EAbort.
//
// What the work throws reaches the caller on the user-interface thread, so
// the dialog models handle a failure or a cancellation exactly as they would
// a synchronous call.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zovorad {

struct TQtWorkerOptions {
    // The progress window appears only once the work has taken this long,
    // so that a quick operation does not flash a window. Until then a busy
    // cursor shows and the user's input waits.
    std::chrono::milliseconds ShowDelay{400};
    // How often the progress window shows the work's latest progress.
    std::chrono::milliseconds RefreshInterval{250};
};

// One detail row of the progress window: a caption and the text that the
// work reports for it.
struct TWorkRow {
    QString Name; // the object name of the row's text
    QString Caption;
    // A path: shortened in the middle to the window's width, whole in the
    // tool tip.
    bool IsPath = false;
};

// What the progress window shows for one piece of work.
struct TWorkView {
    QString Title; // empty: the title of the window the work started from
    QString Message;
    QList<TWorkRow> Rows;
    // A Stop button beside Cancel: the work ends early, normally, with
    // what it has so far.
    bool CanStop = false;
    // A window of the work's own instead of the progress window, built over
    // Parent with what its Stop and Cancel buttons (and its close box) are
    // to do; it shows the work's progress itself. Empty: the progress window.
    std::function<std::unique_ptr<QDialog>(QWidget* Parent, std::function<void()> Stop,
                                           std::function<void()> Cancel)>
        Window;
};

// How far the work has come.
struct TWorkProgress {
    QStringList Values; // the texts of TWorkView::Rows, in their order
    int Percent = -1;   // 0 to 100; -1: not known, the bar shows a busy work
};

// The work's side of a run. Every member may be used from any thread.
class TWorkContext {
public:
    // Set by Cancel: the work is to end promptly, by EAbort or otherwise;
    // no result is taken either way.
    const std::atomic<bool>& CancelFlag() const { return FCancel; }
    bool Cancelled() const { return FCancel.load(); }
    // Set by Stop: the work is to end soon and return normally.
    const std::atomic<bool>& StopFlag() const { return FStop; }
    bool Stopped() const { return FStop.load(); }

    // The latest progress; the window shows it at its next refresh.
    void Report(TWorkProgress Progress);

private:
    friend class TQtWorker;
    std::optional<TWorkProgress> TakeProgress();

    std::atomic<bool> FCancel{false};
    std::atomic<bool> FStop{false};
    std::mutex FLock;
    std::optional<TWorkProgress> FProgress;
};

// The modal window shown while work runs: a message, the detail rows, a
// bar, Stop where the work allows it, and Cancel. The close box and Esc act
// as Cancel; the window itself closes only when the work has ended.
class TQtProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit TQtProgressDialog(const TWorkView& View, QWidget* Parent = nullptr);

    void SetProgress(const TWorkProgress& Progress);

    // Run once, at the first press of their button.
    std::function<void()> OnCancel;
    std::function<void()> OnStop;

    // As the Cancel button does.
    void Cancel();

protected:
    void reject() override;

private:
    void Stop();

    QLabel* FMessage;
    QList<QLabel*> FRows;
    QList<bool> FRowIsPath;
    QProgressBar* FBar;
    QPushButton* FStopButton = nullptr;
    QPushButton* FCancelButton;
};

// Runs long work for the dialogs: one piece at a time, from the
// user-interface thread.
class TQtWorker {
public:
    explicit TQtWorker(TQtWorkerOptions Options = {}) : FOptions(Options) {}

    // Runs Work on a worker thread and waits for it while the event loop
    // goes on: for ShowDelay with a busy cursor and the user's input held
    // back, then with a TQtProgressDialog for View (or View's own window).
    //
    // Returns once Work has ended; what Work threw is thrown again here. If
    // the user cancelled and Work returned normally all the same, throws
    // EAbort: the user asked to stop, so no result is taken. If the program
    // is closing while Work runs, Work is cancelled and waited for.
    void Run(const TWorkView& View, const std::function<void(TWorkContext& Context)>& Work);

private:
    TQtWorkerOptions FOptions;
};

} // namespace zovorad
