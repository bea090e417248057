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
#include "platform/qt/QtMessageBoxes.h"

#include <chrono>
#include <functional>

namespace zovorad {

class TQtDialog;

struct TQtWorkerOptions {
    // The progress window appears only once the work has taken this long,
    // so that a quick operation does not flash a window. Until then a busy
    // cursor shows and the user's input waits.
    std::chrono::milliseconds ShowDelay{400};
    // How often the progress window shows the work's latest progress.
    std::chrono::milliseconds RefreshInterval{250};
};

// Runs long work for the dialogs: one piece at a time, from the
// user-interface thread.
class TQtWorker : public IWorkRunner {
public:
    explicit TQtWorker(TQtWorkerOptions Options = {}) : FOptions(Options) {}

    // Runs Work on a worker thread and waits for it while the event loop
    // goes on: for ShowDelay with a busy cursor and the user's input held
    // back, then with the window that View makes (TWorkView::MakeWindow),
    // modal, built from its control list as every dialog is. Esc and its
    // close box act as its Cancel; it closes only when the work has ended.
    //
    // Returns once Work has ended; what Work threw is thrown again here. If
    // the user cancelled and Work returned normally all the same, throws
    // EAbort: the user asked to stop, so no result is taken. If the program
    // is closing while Work runs, Work is cancelled and waited for.
    void Run(const TWorkView& View,
             const std::function<void(TWorkContext& Context)>& Work) override;

    // Runs with each work window once it is shown (tests act on it there).
    std::function<void(TQtDialog& Window)> OnWindowShown;

private:
    TQtWorkerOptions FOptions;
    TQtMessageBoxes FBoxes; // what the work windows' events throw
};

} // namespace zovorad
