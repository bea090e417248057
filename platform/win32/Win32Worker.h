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

#include "forms/WorkRunner.h"
#include "platform/win32/Win32ModalHost.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zovorad {

struct TWin32WorkerOptions {
    // The progress window appears only once the work has taken this long,
    // so that a quick operation does not flash a window. Until then a wait
    // cursor shows and the user's input waits in the queue.
    std::chrono::milliseconds ShowDelay{400};
    // How often the window shows the work's latest progress.
    std::chrono::milliseconds RefreshInterval{250};
};

// The model of a work window: its caption, its size and the controls it
// binds. The worker shows it, never a modal host.
class TWin32WorkForm : private IModalHost, public TForm {
public:
    TWin32WorkForm() : TForm(static_cast<IModalHost&>(*this)) {}

private:
    TModalResult ShowModal(TForm& Form) override;
};

// The places shared by the work windows, in pixels at 96 dpi.
inline constexpr int WorkMargin = 8;
inline constexpr int WorkLineHeight = 13;
inline constexpr int WorkRowStep = 17;
inline constexpr int WorkButtonWidth = 75;
inline constexpr int WorkButtonHeight = 23;

// Stop and Cancel side by side at the right of a work window Width wide,
// Cancel answering Escape.
void SetupWorkButtons(TButton& Stop, TButton& Cancel, int Width, int Top);

// A window shown while work runs: a dialog made of the controls of a small
// model (captions and buttons, bound as every dialog's are) and of controls
// of its own (texts that the work changes, a bar, a chart). Stop, Cancel,
// Escape and the close box only tell the work; the window goes when the
// work has ended.
class TWin32WorkWindow {
public:
    virtual ~TWin32WorkWindow();
    TWin32WorkWindow(const TWin32WorkWindow&) = delete;
    TWin32WorkWindow& operator=(const TWin32WorkWindow&) = delete;

    HWND Handle() const { return FWindow; }
    TWin32Binder& Binder() { return FDialog->Binder(); }
    // A control by name: the model's, or one of the window's own.
    HWND Find(const std::string& Name) const;

    // Shows the work's latest figures; the window's timer calls it.
    virtual void Refresh() = 0;
    // Escape and the close box.
    virtual void Cancel() = 0;

    // Runs from the message loop once the window is shown (tests act on
    // the window there).
    std::function<void(TWin32WorkWindow& Window)> OnShown;

    // Shows the window over its owner, refreshes it every Interval and
    // then calls OnShown from the loop.
    void Show(std::chrono::milliseconds Interval);

protected:
    TWin32WorkWindow(IMessageBoxes& Boxes, HWND Owner) : FBoxes(Boxes), FOwner(Owner) {}
    // Creates the dialog, hidden, over the owner; Form gives its caption
    // and reference size, and must outlive the window.
    void Create(TForm& Form);
    // Binds the model's controls and lays the window out.
    void Build(const std::vector<TControl*>& Controls);
    // Destroys the window before the models it shows go.
    void Destroy();
    // A control of the window's own, placed by PlaceOwn.
    HWND AddOwn(const std::string& Name, const wchar_t* Class, DWORD Style, DWORD ExStyle = 0);
    // Places the window's own controls at the binder's scale.
    virtual void PlaceOwn() = 0;
    // A model place (pixels at 96 dpi) at the window's scale.
    RECT Scaled(int Left, int Top, int Width, int Height) const;
    void Place(const std::string& Name, const RECT& Box) const;

    // Rows of a caption and a text that the work changes, from Top down
    // (after Create), WorkRowStep apart; their captions are among the
    // controls to Build.
    void AddRows(const std::vector<TWorkRow>& Rows, int Top);
    std::vector<TControl*> RowCaptions() const;
    // The texts start after the widest caption and end at the window's
    // right margin: a long path is shortened rather than widening it.
    void PlaceRows();
    void SetRowText(std::size_t Row, const std::string& Text);

private:
    static INT_PTR CALLBACK Proc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

    IMessageBoxes& FBoxes;
    HWND FOwner;
    TForm* FForm = nullptr;
    HWND FWindow = nullptr;
    std::unique_ptr<TWin32Dialog> FDialog;
    std::map<std::string, HWND> FOwn;
    int FNextId = 100;
    std::vector<TWorkRow> FRows;
    std::vector<std::unique_ptr<TLabel>> FCaptions;
    int FRowsTop = 0;
};

// Makes the window of a kind of work of its own (see TWorkView) over Owner,
// its Stop and Cancel acting on Context; null when View is not of its kind.
using TWin32WorkWindowMaker = std::function<std::unique_ptr<TWin32WorkWindow>(
    const TWorkView& View, HWND Owner, TWorkContext& Context)>;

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
    // Shows the work of a kind with a window of its own in that window.
    void AddWindow(TWin32WorkWindowMaker Maker) { FWindows.push_back(std::move(Maker)); }

    // Runs Work on a thread of its own and waits for it while the window
    // thread takes its messages: for ShowDelay with a wait cursor and the
    // user's input held back, then with View's own window (see AddWindow),
    // or else the progress window for View, which keeps its owner from
    // input.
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
    std::vector<TWin32WorkWindowMaker> FWindows;
};

// The progress window of a piece of work: its message, its detail rows, a
// bar (busy until the work says how far it is), Stop where the work
// allows it, and Cancel. Cancel (and Escape and the close box) says
// "Cancelling..." and disables the buttons; Stop says "Stopping...".
class TWin32ProgressWindow : public TWin32WorkWindow {
public:
    TWin32ProgressWindow(const TWorkView& View, TWorkContext& Context, IMessageBoxes& Boxes,
                         HWND Owner);
    ~TWin32ProgressWindow() override;

    void SetProgress(const TWorkProgress& Progress);
    void Refresh() override;
    void Cancel() override;
    void Stop();

private:
    void PlaceOwn() override;

    struct TModel;
    std::unique_ptr<TModel> FModel;
    TWorkContext& FContext;
    std::size_t FRowCount;
    bool FBusy = true;
};

} // namespace zovorad
