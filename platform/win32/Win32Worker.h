// Long work that keeps the windows responsive: the work runs on a thread of
// its own, which posts its end to the window thread, while the window thread
// goes on taking messages. When the work takes more than a moment, a
// progress window shows what is going on, with Cancel (and Stop, where the
// work can end early with what it has); Cancel sets the work's cancel flag,
// and the work then ends promptly with EAbort.
//
// What the work throws reaches the caller on the window thread, so the
// dialog models handle a failure or a cancellation exactly as they would a
// synchronous call.
#pragma once

#include "forms/WorkWindows.h"
#include "platform/win32/Win32ModalHost.h"

#include <chrono>
#include <functional>
#include <string>

namespace zovorad {

struct TWin32WorkerOptions {
    // The progress window appears only once the work has taken this long,
    // so that a quick operation does not flash a window. Until then a wait
    // cursor shows and the user's input waits in the queue.
    std::chrono::milliseconds ShowDelay{400};
    // How often the window shows the work's latest progress.
    std::chrono::milliseconds RefreshInterval{250};
};

// The window of a piece of work over Owner, built from its model's list as
// every dialog is; Escape and the close box act as its Cancel. It is
// modeless: the worker runs the loop while it shows, and it goes when the
// work has ended. Form must outlive it.
class TWin32WorkWindow {
public:
    TWin32WorkWindow(TWorkWindow& Form, IMessageBoxes& Boxes, HWND Owner,
                     std::function<void(TWin32WorkWindow& Window)> OnShown);
    ~TWin32WorkWindow();
    TWin32WorkWindow(const TWin32WorkWindow&) = delete;
    TWin32WorkWindow& operator=(const TWin32WorkWindow&) = delete;

    TWorkWindow& Form() const { return FForm; }
    HWND Handle() const { return FDialog->Handle(); }
    TWin32Binder& Binder() const { return FDialog->Binder(); }
    HWND Find(const std::string& Name) const { return Binder().Find(Name); }

    // Shows the window over its owner with the work's latest figures.
    void Show();

private:
    TWorkWindow& FForm;
    TWin32Dialog* FDialog = nullptr; // its window's
};

// Runs long work for the dialogs: one piece at a time, from the window
// thread.
class TWin32Worker : public IWorkRunner {
public:
    // Boxes reports what a window's buttons throw.
    explicit TWin32Worker(IMessageBoxes& Boxes, TWin32WorkerOptions Options = {})
        : FBoxes(Boxes), FOptions(Options) {}

    // The window that the progress stands over when no window of the
    // thread is active.
    void SetOwner(HWND Owner) { FOwner = Owner; }
    // Runs Work on a thread of its own and waits for it while the window
    // thread takes its messages: for ShowDelay with a wait cursor and the
    // user's input held back, then with the window that View makes
    // (TWorkView::MakeWindow), which keeps its owner from input.
    //
    // Returns once Work has ended; what Work threw is thrown again here. If
    // the user cancelled and Work returned normally all the same, throws
    // EAbort: the user asked to stop, so no result is taken. If the program
    // is told to quit while Work runs, Work is cancelled and waited for,
    // and the quit is passed on.
    void Run(const TWorkView& View,
             const std::function<void(TWorkContext& Context)>& Work) override;

    // Runs on each work window once it is shown.
    std::function<void(TWin32WorkWindow& Window)> OnWindowShown;

private:
    IMessageBoxes& FBoxes;
    TWin32WorkerOptions FOptions;
    HWND FOwner = nullptr;
};

} // namespace zovorad
