#include "platform/win32/Win32Worker.h"

#include "core/Errors.h"

#include <atomic>
#include <exception>
#include <optional>
#include <stdexcept>
#include <thread>

namespace zovorad {

namespace {

// Posted by the work's thread to the worker's message window when the work
// has ended.
constexpr UINT WorkEndedMessage = WM_APP + 2;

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

} // namespace

// ---------------------------------------------------------------------------
// TWin32WorkWindow

TWin32WorkWindow::TWin32WorkWindow(TWorkWindow& Form, IMessageBoxes& Boxes, HWND Owner,
                                   std::function<void(TWin32WorkWindow& Window)> OnShown)
    : FForm(Form) {
    TWin32DialogStart Start{&Form, &Boxes, {}, {}, [&Form] { Form.Cancel(); }};
    if (OnShown) {
        Start.OnShown = [this, OnShown](TWin32Dialog&) { OnShown(*this); };
    }
    std::vector<WORD> Template = EmptyDialogTemplate();
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                               reinterpret_cast<const DLGTEMPLATE*>(Template.data()), Owner,
                               TWin32Dialog::Proc, reinterpret_cast<LPARAM>(&Start));
    FDialog = Start.Made;
    if (!FDialog) {
        throw std::runtime_error("Cannot create the progress window.");
    }
}

TWin32WorkWindow::~TWin32WorkWindow() {
    DestroyWindow(FDialog->Handle());
}

void TWin32WorkWindow::Show() {
    ShowWindow(Handle(), SW_SHOW);
    FForm.Refresh();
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
        const std::unique_ptr<TWorkWindow> Form =
            View.MakeWindow(Context, Owner ? Narrow(WindowText(Owner)) : std::string(),
                            static_cast<int>(FOptions.RefreshInterval.count()));
        auto Window = std::make_unique<TWin32WorkWindow>(*Form, FBoxes, Owner, OnWindowShown);
        // Input typed while the work had no window was meant for the
        // windows that it now blocks.
        MSG Dropped{};
        while (PeekMessageW(&Dropped, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT)) {
        }
        const bool Disabled = Owner && IsWindowEnabled(Owner);
        if (Disabled) {
            EnableWindow(Owner, FALSE);
        }
        Window->Show();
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
