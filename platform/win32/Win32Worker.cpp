#include "platform/win32/Win32Worker.h"

#include "core/Errors.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <stdexcept>
#include <thread>

namespace zovorad {

namespace {

// Posted to a work window once it shows, and by the work's thread to the
// worker's message window when the work has ended.
constexpr UINT ShownMessage = WM_APP + 1;
constexpr UINT WorkEndedMessage = WM_APP + 2;
constexpr UINT_PTR RefreshTimer = 1;

constexpr const wchar_t* EndNoticeClass = L"ZovoradWorkEnded";

// The window that the work's end is posted to: a message-only window of
// the thread that runs the work.
HWND CreateEndNotice() {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof(Class);
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), EndNoticeClass, &Class)) {
        Class.cbSize = sizeof(Class);
        Class.lpfnWndProc = DefWindowProcW;
        Class.hInstance = GetModuleHandleW(nullptr);
        Class.lpszClassName = EndNoticeClass;
        RegisterClassExW(&Class);
    }
    return CreateWindowExW(0, EndNoticeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// The window's title text.
std::string TitleOf(HWND Window) {
    return Window ? Narrow(WindowText(Window)) : std::string();
}

} // namespace

TModalResult TWin32WorkForm::ShowModal(TForm&) {
    throw std::logic_error("a work window is shown by the worker");
}

// ---------------------------------------------------------------------------
// TWin32WorkWindow

TWin32WorkWindow::~TWin32WorkWindow() {
    Destroy();
}

void TWin32WorkWindow::Create(TForm& Form) {
    FForm = &Form;
    std::vector<WORD> Template = EmptyDialogTemplate();
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                               reinterpret_cast<const DLGTEMPLATE*>(Template.data()), FOwner, Proc,
                               reinterpret_cast<LPARAM>(this));
    if (!FWindow) {
        throw std::runtime_error("Cannot create the progress window.");
    }
}

void TWin32WorkWindow::Build(const std::vector<TControl*>& Controls) {
    FDialog->Build(Controls);
    PlaceOwn();
}

void TWin32WorkWindow::Destroy() {
    if (FWindow) {
        // Nothing of it reaches this object any more.
        KillTimer(FWindow, RefreshTimer);
        SetWindowLongPtrW(FWindow, DWLP_USER, 0);
        HWND Window = FWindow;
        FWindow = nullptr;
        DestroyWindow(Window);
    }
    FDialog.reset();
}

HWND TWin32WorkWindow::AddOwn(const std::string& Name, const wchar_t* Class, DWORD Style,
                              DWORD ExStyle) {
    HWND Control = CreateWindowExW(ExStyle, Class, L"", WS_CHILD | WS_VISIBLE | Style, 0, 0, 0, 0,
                                   FWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(FNextId++)),
                                   GetModuleHandleW(nullptr), nullptr);
    FOwn[Name] = Control;
    return Control;
}

HWND TWin32WorkWindow::Find(const std::string& Name) const {
    if (auto Own = FOwn.find(Name); Own != FOwn.end()) {
        return Own->second;
    }
    return FDialog ? FDialog->Binder().Find(Name) : nullptr;
}

RECT TWin32WorkWindow::Scaled(int Left, int Top, int Width, int Height) const {
    const TWin32Scale& S = FDialog->Binder().Scale();
    return RECT{S.Across(Left), S.Down(Top), S.Across(Left + Width), S.Down(Top + Height)};
}

void TWin32WorkWindow::Place(const std::string& Name, const RECT& Box) const {
    HWND Control = Find(Name);
    SendMessageW(Control, WM_SETFONT, reinterpret_cast<WPARAM>(FDialog->Binder().Font()), FALSE);
    SetWindowPos(Control, nullptr, Box.left, Box.top, Box.right - Box.left, Box.bottom - Box.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32WorkWindow::AddRows(const std::vector<TWorkRow>& Rows, int Top) {
    FRows = Rows;
    FRowsTop = Top;
    for (std::size_t I = 0; I < Rows.size(); ++I) {
        auto Caption = std::make_unique<TLabel>();
        SetupLabel(*Caption, "", Rows[I].Caption.c_str(), WorkMargin,
                   Top + static_cast<int>(I) * WorkRowStep, 100, WorkLineHeight);
        Caption->Name = Rows[I].Name + "Caption";
        FCaptions.push_back(std::move(Caption));
        // A path is shortened in the middle, and whole in its tooltip
        // (which needs the mouse: SS_NOTIFY).
        AddOwn(Rows[I].Name, WC_STATICW,
               SS_NOPREFIX | (Rows[I].IsPath ? SS_PATHELLIPSIS | SS_NOTIFY
                                             : SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS));
    }
}

std::vector<TControl*> TWin32WorkWindow::RowCaptions() const {
    std::vector<TControl*> Captions;
    for (const auto& Caption : FCaptions) {
        Captions.push_back(Caption.get());
    }
    return Captions;
}

void TWin32WorkWindow::PlaceRows() {
    int Left = 0;
    for (const TWorkRow& Row : FRows) {
        RECT Caption{};
        GetWindowRect(Find(Row.Name + "Caption"), &Caption);
        MapWindowPoints(nullptr, FWindow, reinterpret_cast<POINT*>(&Caption), 2);
        Left = std::max(Left, static_cast<int>(Caption.right));
    }
    Left += Scaled(0, 0, 6, 0).right;
    const int Right = Scaled(0, 0, FForm->ClientWidth - WorkMargin, 0).right;
    for (std::size_t I = 0; I < FRows.size(); ++I) {
        RECT Box = Scaled(WorkMargin, FRowsTop + static_cast<int>(I) * WorkRowStep, 0, WorkLineHeight);
        Box.left = Left;
        Box.right = std::max(Left + 1, Right);
        Place(FRows[I].Name, Box);
    }
}

void TWin32WorkWindow::SetRowText(std::size_t Row, const std::string& Text) {
    HWND Control = Find(FRows.at(Row).Name);
    const std::wstring Wanted = Wide(Text);
    if (WindowText(Control) == Wanted) {
        return;
    }
    SetWindowTextW(Control, Wanted.c_str());
    if (FRows[Row].IsPath) {
        Binder().SetTooltip(Control, Wanted);
    }
}

void SetupWorkButtons(TButton& Stop, TButton& Cancel, int Width, int Top) {
    const int CancelLeft = Width - WorkMargin - WorkButtonWidth;
    SetupCaptioned(Stop, "btnStop", "&Stop", CancelLeft - 6 - WorkButtonWidth, Top,
                   WorkButtonWidth, WorkButtonHeight, 0);
    SetupCaptioned(Cancel, "btnCancel", "&Cancel", CancelLeft, Top, WorkButtonWidth,
                   WorkButtonHeight, 1);
    Cancel.Cancel = true;
}

void TWin32WorkWindow::Show(std::chrono::milliseconds Interval) {
    ShowWindow(FWindow, SW_SHOW);
    Refresh();
    SetTimer(FWindow, RefreshTimer, static_cast<UINT>(std::max<long long>(Interval.count(), 1)),
             nullptr);
    if (OnShown) {
        PostMessageW(FWindow, ShownMessage, 0, 0);
    }
}

INT_PTR CALLBACK TWin32WorkWindow::Proc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    auto* Self = reinterpret_cast<TWin32WorkWindow*>(GetWindowLongPtrW(Window, DWLP_USER));
    if (Message == WM_INITDIALOG) {
        Self = reinterpret_cast<TWin32WorkWindow*>(LParam);
        SetWindowLongPtrW(Window, DWLP_USER, LParam);
        Self->FWindow = Window;
        Self->FDialog = std::make_unique<TWin32Dialog>(*Self->FForm, Window, Self->FBoxes);
        return FALSE;
    }
    if (!Self || !Self->FDialog) {
        return FALSE;
    }
    switch (Message) {
    case WM_COMMAND:
        if (Self->Binder().HandleCommand(WParam, LParam)) {
            return TRUE;
        }
        if (LOWORD(WParam) == IDCANCEL) {
            Self->Binder().Dispatch([Self] { Self->Cancel(); });
        }
        // Enter ends nothing: typed just before the window came, it was
        // meant for another.
        return TRUE;
    case WM_NOTIFY: {
        LRESULT Result = 0;
        if (Self->Binder().HandleNotify(LParam, Result)) {
            SetWindowLongPtrW(Window, DWLP_MSGRESULT, Result);
            return TRUE;
        }
        break;
    }
    case WM_CLOSE:
        Self->Binder().Dispatch([Self] { Self->Cancel(); });
        return TRUE;
    case WM_TIMER:
        if (WParam == RefreshTimer) {
            Self->Refresh();
            return TRUE;
        }
        break;
    case ShownMessage:
        if (Self->OnShown) {
            auto Shown = std::move(Self->OnShown);
            Self->OnShown = nullptr;
            Shown(*Self);
        }
        return TRUE;
    case WM_DPICHANGED:
        Self->FDialog->Layout(HIWORD(WParam));
        Self->PlaceOwn();
        return TRUE;
    case WM_NCDESTROY:
        SetWindowLongPtrW(Window, DWLP_USER, 0);
        break;
    default:
        break;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// TWin32ProgressWindow

namespace {

// The progress window's places, in pixels at 96 dpi: its reference width
// (it grows with the font like every window of the program), the first
// row's top and the bar's height.
constexpr int ProgressWidth = 340;
constexpr int FirstRowTop = WorkMargin + WorkLineHeight + 8;
constexpr int BarHeight = 15;

int BarTop(std::size_t Rows) {
    return FirstRowTop + static_cast<int>(Rows) * WorkRowStep + (Rows > 0 ? 4 : 0);
}

int ButtonTop(std::size_t Rows) {
    return BarTop(Rows) + BarHeight + 10;
}

} // namespace

struct TWin32ProgressWindow::TModel : TWin32WorkForm {
    TButton btnStop{this};
    TButton btnCancel{this};
};

TWin32ProgressWindow::TWin32ProgressWindow(const TWorkView& View, TWorkContext& Context,
                                           IMessageBoxes& Boxes, HWND Owner)
    : TWin32WorkWindow(Boxes, Owner), FModel(std::make_unique<TModel>()), FContext(Context),
      FRowCount(View.Rows.size()) {
    TModel& M = *FModel;
    M.Caption = !View.Title.empty()          ? View.Title
                : !TitleOf(Owner).empty()    ? TitleOf(Owner)
                                             : std::string(ApplicationTitle);
    M.ClientWidth = ProgressWidth;
    const int Buttons = ButtonTop(FRowCount);
    M.ClientHeight = Buttons + WorkButtonHeight + WorkMargin;
    SetupWorkButtons(M.btnStop, M.btnCancel, ProgressWidth, Buttons);
    M.btnStop.OnClick = [this] { Stop(); };
    M.btnCancel.OnClick = [this] { Cancel(); };

    Create(M);
    SetWindowTextW(AddOwn("lblMessage", WC_STATICW,
                          SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS),
                   Wide(View.Message).c_str());
    AddRows(View.Rows, FirstRowTop);
    HWND Bar = AddOwn("pbBusy", PROGRESS_CLASSW, PBS_MARQUEE);
    SendMessageW(Bar, PBM_SETMARQUEE, TRUE, 30);
    std::vector<TControl*> Controls = RowCaptions();
    if (View.CanStop) {
        Controls.push_back(&M.btnStop);
    }
    Controls.push_back(&M.btnCancel);
    Build(Controls);
}

TWin32ProgressWindow::~TWin32ProgressWindow() {
    Destroy();
}

void TWin32ProgressWindow::PlaceOwn() {
    Place("lblMessage", Scaled(WorkMargin, WorkMargin, ProgressWidth - 2 * WorkMargin,
                               WorkLineHeight));
    PlaceRows();
    Place("pbBusy", Scaled(WorkMargin, BarTop(FRowCount), ProgressWidth - 2 * WorkMargin,
                           BarHeight));
}

void TWin32ProgressWindow::SetProgress(const TWorkProgress& Progress) {
    for (std::size_t I = 0; I < FRowCount && I < Progress.Values.size(); ++I) {
        SetRowText(I, Progress.Values[I]);
    }
    if (Progress.Percent >= 0) {
        HWND Bar = Find("pbBusy");
        if (FBusy) {
            // From a busy bar to one that says how far.
            FBusy = false;
            SendMessageW(Bar, PBM_SETMARQUEE, FALSE, 0);
            SetWindowLongPtrW(Bar, GWL_STYLE, GetWindowLongPtrW(Bar, GWL_STYLE) & ~PBS_MARQUEE);
            SendMessageW(Bar, PBM_SETRANGE32, 0, 100);
        }
        SendMessageW(Bar, PBM_SETPOS, static_cast<WPARAM>(std::min(Progress.Percent, 100)), 0);
    }
}

void TWin32ProgressWindow::Refresh() {
    if (const std::optional<TWorkProgress> Progress = FContext.TakeProgress()) {
        SetProgress(*Progress);
    }
}

void TWin32ProgressWindow::Cancel() {
    if (!FModel->btnCancel.Enabled()) {
        return;
    }
    // The work ends at its next look at the flag; the window stays until it
    // has.
    SetWindowTextW(Find("lblMessage"), L"Cancelling...");
    FModel->btnCancel.SetEnabled(false);
    FModel->btnStop.SetEnabled(false);
    FContext.Cancel();
}

void TWin32ProgressWindow::Stop() {
    if (!FModel->btnStop.Enabled()) {
        return;
    }
    SetWindowTextW(Find("lblMessage"), L"Stopping...");
    FModel->btnStop.SetEnabled(false);
    FContext.Stop();
}

// ---------------------------------------------------------------------------
// TWin32Worker

namespace {

// A message loop of the window thread while the work runs.
class TWorkLoop {
public:
    explicit TWorkLoop(const std::atomic<bool>& Ended) : FEnded(Ended) {}

    // Takes the messages of the kinds in Kinds (PM_QS_* flags; 0: all)
    // until the work ends, Until passes, or the program is told to quit;
    // Window, when given, has its dialog keys.
    void Run(UINT Kinds, DWORD WakeMask, std::optional<std::chrono::steady_clock::time_point> Until,
             HWND Window = nullptr) {
        while (!FEnded.load() && !FQuitting) {
            MSG Message{};
            while (!FEnded.load() && PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE | Kinds)) {
                if (Message.message == WM_QUIT) {
                    FQuitting = true;
                    FQuitCode = static_cast<int>(Message.wParam);
                    return;
                }
                if (!Window || !IsDialogMessageW(Window, &Message)) {
                    TranslateMessage(&Message);
                    DispatchMessageW(&Message);
                }
            }
            if (FEnded.load()) {
                return;
            }
            DWORD Wait = INFINITE;
            if (Until) {
                const auto Left = std::chrono::ceil<std::chrono::milliseconds>(
                    *Until - std::chrono::steady_clock::now());
                if (Left.count() <= 0) {
                    return;
                }
                Wait = static_cast<DWORD>(Left.count());
            }
            MsgWaitForMultipleObjectsEx(0, nullptr, Wait, WakeMask, MWMO_INPUTAVAILABLE);
        }
    }

    bool Quitting() const { return FQuitting; }
    int QuitCode() const { return FQuitCode; }

private:
    const std::atomic<bool>& FEnded;
    bool FQuitting = false;
    int FQuitCode = 0;
};

class TWaitCursor {
public:
    TWaitCursor() : FBefore(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~TWaitCursor() { SetCursor(FBefore); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    HCURSOR FBefore;
};

} // namespace

void TWin32Worker::Run(const TWorkView& View,
                       const std::function<void(TWorkContext& Context)>& Work) {
    TWorkContext Context;
    std::exception_ptr Error;
    std::atomic<bool> Ended{false};
    HWND Notice = CreateEndNotice();
    std::thread Thread([&Context, &Work, &Error, &Ended, Notice] {
        try {
            Work(Context);
        } catch (...) {
            Error = std::current_exception();
        }
        Ended.store(true);
        // Wakes the window thread's loop.
        PostMessageW(Notice, WorkEndedMessage, 0, 0);
    });
    // However this function is left, the work is stopped and waited for:
    // it refers to what lives on this stack.
    struct TJoin {
        TWorkContext& Context;
        std::thread& Thread;
        HWND Notice;
        ~TJoin() {
            if (Thread.joinable()) {
                Context.Cancel();
                Thread.join();
            }
            DestroyWindow(Notice);
        }
    } Join{Context, Thread, Notice};

    // A quick piece of work ends here: a wait cursor, no window, and the
    // user's input waits in the queue until the work is done.
    TWorkLoop Loop(Ended);
    {
        const TWaitCursor Cursor;
        Loop.Run(PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE,
                 QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_SENDMESSAGE,
                 std::chrono::steady_clock::now() + FOptions.ShowDelay);
    }

    // A longer one shows its window, which keeps its owner from input,
    // until the work has ended.
    if (!Ended.load() && !Loop.Quitting()) {
        HWND Owner = GetActiveWindow();
        if (!Owner) {
            Owner = FOwner;
        }
        std::unique_ptr<TWin32WorkWindow> Window;
        for (const TWin32WorkWindowMaker& Maker : FWindows) {
            if ((Window = Maker(View, Owner, Context))) {
                break;
            }
        }
        if (!Window) {
            Window = std::make_unique<TWin32ProgressWindow>(View, Context, FBoxes, Owner);
        }
        // Input typed while the work had no window was meant for the
        // windows that it now blocks.
        MSG Dropped{};
        while (PeekMessageW(&Dropped, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT)) {
        }
        const bool Disabled = Owner && IsWindowEnabled(Owner);
        if (Disabled) {
            EnableWindow(Owner, FALSE);
        }
        Window->OnShown = OnWindowShown;
        Window->Show(FOptions.RefreshInterval);
        Loop.Run(0, QS_ALLINPUT, std::nullopt, Window->Handle());
        // The owner first, so that it is the window activated when the
        // work's window goes.
        if (Disabled) {
            EnableWindow(Owner, TRUE);
        }
        Window.reset();
    }

    if (Loop.Quitting()) {
        Context.Cancel(); // the program is closing: stop the work
    }
    Thread.join();
    if (Loop.Quitting()) {
        PostQuitMessage(Loop.QuitCode());
    }
    if (Error) {
        std::rethrow_exception(Error);
    }
    if (Context.Cancelled()) {
        throw EAbort(); // the user asked to stop: no result is taken
    }
}

} // namespace zovorad
