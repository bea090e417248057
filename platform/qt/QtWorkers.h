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

#include "forms/WorkRunner.h"

#include <QDialog>
#include <QList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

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

// A window of a kind of work's own (see TWorkView), built over Parent with
// what its Stop and Cancel buttons (and its close box) are to do; it shows
// the work's progress itself. Null when View is not of its kind.
using TWorkWindowMaker = std::function<std::unique_ptr<QDialog>(
    const TWorkView& View, QWidget* Parent, std::function<void()> Stop,
    std::function<void()> Cancel)>;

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
class TQtWorker : public IWorkRunner {
public:
    explicit TQtWorker(TQtWorkerOptions Options = {}) : FOptions(Options) {}

    // Shows the work of a kind with a window of its own in that window.
    void AddWindow(TWorkWindowMaker Maker) { FWindows.push_back(std::move(Maker)); }

    // Runs Work on a worker thread and waits for it while the event loop
    // goes on: for ShowDelay with a busy cursor and the user's input held
    // back, then with View's own window (see AddWindow), or else a
    // TQtProgressDialog for View.
    //
    // Returns once Work has ended; what Work threw is thrown again here. If
    // the user cancelled and Work returned normally all the same, throws
    // EAbort: the user asked to stop, so no result is taken. If the program
    // is closing while Work runs, Work is cancelled and waited for.
    void Run(const TWorkView& View,
             const std::function<void(TWorkContext& Context)>& Work) override;

private:
    TQtWorkerOptions FOptions;
    std::vector<TWorkWindowMaker> FWindows;
};

} // namespace zovorad
