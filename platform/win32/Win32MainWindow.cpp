/*
 * Runs the estimator form as one native top-level window. The constructor registers the class,
 * creates the window hidden, installs the window procedure and builds the controls through
 * FBinder; from then on messages go through WindowProc to Handle, which offers commands and
 * notifications to the binder. The size follows the form: Layout and the AfterEvent hook both end
 * in Resize, which notes the height it placed in FPlacedHeight. The message loop has to offer its
 * messages to PreTranslate before dispatching them, or the shortcut and dialog keys do nothing.
 */
#include "platform/win32/Win32MainWindow.h"

#include "platform/win32/Win32Pictures.h"

#include <commctrl.h>

#include <algorithm>
#include <limits>

namespace zovorad {

namespace {

constexpr const wchar_t* WindowClass = L"Zovorad.Estimator";
// No sizing border and no maximize box: the user cannot resize the window, its size comes from
// Resize alone.
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX |
                              WS_CLIPCHILDREN;
constexpr DWORD WindowExStyle = WS_EX_CONTROLPARENT;

void RegisterWindowClass() {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof(Class);
    // A second window in the same process finds the class registered and leaves it as it is.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), WindowClass, &Class)) {
        return;
    }
    Class.cbSize = sizeof(Class);
    Class.lpfnWndProc = DefWindowProcW; // replaced at creation
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour stands in for a brush here as its index plus one, as the window class
    // expects.
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpszClassName = WindowClass;
    // The program's icon, when the program file has one.
    Class.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    RegisterClassExW(&Class);
}

} // namespace

TWin32MainWindow::TWin32MainWindow(TEstimatorForm& Form, IMessageBoxes& Boxes, bool QuitOnClose)
    : FForm(Form), FBoxes(Boxes), FQuitOnClose(QuitOnClose) {
    RegisterWindowClass();
    FWindow = CreateWindowExW(WindowExStyle, WindowClass, Wide(Form.Caption).c_str(), WindowStyle,
                              CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    // The object pointer goes in before the procedure that reads it, and both before Build, so
    // that the messages the controls cause already reach Handle. Messages sent during
    // CreateWindowExW itself go to DefWindowProcW.
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(FWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
    Build();
}

TWin32MainWindow::~TWin32MainWindow() {
    // After the user has closed the window FWindow still holds the old handle, hence IsWindow.
    if (FWindow && IsWindow(FWindow)) {
        // WM_DESTROY must not end the message loop when the object goes rather than the user
        // closing the window.
        FQuitOnClose = false;
        DestroyWindow(FWindow);
    }
    // The binder goes after the window, since the controls may still send notifications to Handle
    // while they are destroyed.
    FBinder.reset();
}

void TWin32MainWindow::Build() {
    FBinder = std::make_unique<TWin32Binder>(FBoxes, FWindow);
    FBinder->ButtonPictures = DrawButtonPicture;
    // The window grows and shrinks with the details part once the event
    // that opened or closed it is done.
    FBinder->AfterEvent = [this] {
        // Resize sets FPlacedHeight to the form's height, so events that leave the height alone
        // cost just this comparison.
        if (FForm.ClientHeight != FPlacedHeight) {
            FBinder->Place(FBinder->Scale(), FBinder->Font());
            Resize();
        }
    };
    BindInFocusOrder(*FBinder, FForm.Controls());
    for (const TResultField* Field : FForm.SummaryFields()) {
        // The id 1 and the procedure together name the subclass; ResultFieldProc removes it with
        // the same pair.
        SetWindowSubclass(FBinder->Find(Field->Name), ResultFieldProc, 1,
                          reinterpret_cast<DWORD_PTR>(this));
    }
    Layout(static_cast<int>(GetDpiForWindow(FWindow)));
    // The first field has the focus when the window first shows.
    const std::vector<TControl*> Order = FForm.TabOrder();
    if (!Order.empty()) {
        // The window is still hidden, so the field is just remembered; the first WM_ACTIVATE gives
        // it the focus.
        FFocus = FBinder->Find(Order.front()->Name);
    }
}

void TWin32MainWindow::Layout(int Dpi) {
    FBinder->Layout(FForm.Controls(), Dpi);
    Resize();
}

void TWin32MainWindow::Resize() {
    // Noted first, so that AfterEvent sees the height as handled.
    FPlacedHeight = FForm.ClientHeight;
    const SIZE Frame = FrameSize(FWindow, FBinder->ClientSize(FForm), FBinder->Scale().Dpi);
    RECT Now{};
    GetWindowRect(FWindow, &Now);
    int Top = Now.top;
    // Shrinking, or keeping the height, leaves the top edge where the user put it.
    if (Frame.cy > Now.bottom - Now.top) {
        // Growing downwards (the details open): up as far as it must to
        // stay inside the work area, never above its top.
        const RECT Work = WorkAreaOf(FWindow);
        Top = TopInsideArea(Top, Frame.cy, Work.top, Work.bottom);
    }
    SetWindowPos(FWindow, nullptr, Now.left, Top, Frame.cx, Frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32MainWindow::CenterOnScreen() {
    RECT Frame{};
    GetWindowRect(FWindow, &Frame);
    const RECT Work = WorkAreaOf(FWindow);
    // The work area is both what the window is centred over and what it has to stay inside.
    const POINT At = Centered({Frame.right - Frame.left, Frame.bottom - Frame.top}, Work, Work);
    SetWindowPos(FWindow, nullptr, At.x, At.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TWin32MainWindow::PreTranslate(MSG& Message) {
    // Messages of other windows, such as an open dialog, are left to the caller.
    if (Message.hwnd != FWindow && !IsChild(FWindow, Message.hwnd)) {
        return false;
    }
    if (Message.message == WM_KEYDOWN) {
        // A negative key state has its high bit set, which means the key is down.
        const bool Control = GetKeyState(VK_CONTROL) < 0;
        const bool Shift = GetKeyState(VK_SHIFT) < 0;
        const bool Alt = GetKeyState(VK_MENU) < 0;
        if (Message.wParam == VK_F1 && !Control && !Shift && !Alt) {
            FBinder->Dispatch([this] { FForm.HelpButton().Click(); });
            return true;
        }
        // Letter keys have their capital's code as virtual key. Alt must be up, since AltGr
        // reports itself as Ctrl and Alt together and would otherwise trigger the copy while
        // typing.
        if (Message.wParam == 'C' && Control && Shift && !Alt) {
            CopySummary();
            return true;
        }
    }
    // IsDialogMessageW dispatches what it takes, so after true the caller must not translate or
    // dispatch the message again.
    return IsDialogMessageW(FWindow, &Message) != FALSE;
}

void TWin32MainWindow::CopySummary() {
    const std::wstring Summary = Wide(FForm.SummaryText());
    // The text is tested first: without a result the clipboard is neither opened nor emptied.
    if (Summary.empty() || !OpenClipboard(FWindow)) {
        return;
    }
    EmptyClipboard();
    // Room for the terminating null as well: 10 characters take (10 + 1) * 2 = 22 bytes.
    const std::size_t Bytes = (Summary.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Bytes)) {
        if (void* Chars = GlobalLock(Memory)) {
            std::copy_n(Summary.c_str(), Summary.size() + 1, static_cast<wchar_t*>(Chars));
            GlobalUnlock(Memory);
            // On success the memory belongs to the clipboard and must not be freed here; on
            // failure it is still ours.
            if (!SetClipboardData(CF_UNICODETEXT, Memory)) {
                GlobalFree(Memory);
            }
        } else {
            GlobalFree(Memory);
        }
    }
    CloseClipboard();
}

void TWin32MainWindow::ShowResultMenu(HWND Field, POINT Where) {
    // The commands start at 1 because TrackPopupMenuEx returns 0 when the menu is dismissed
    // without a choice.
    enum : UINT { Copy = 1, SelectAll, Summary };
    DWORD Start = 0;
    DWORD End = 0;
    SendMessageW(Field, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
    const auto Length = static_cast<DWORD>(GetWindowTextLengthW(Field));
    HMENU Menu = CreatePopupMenu();
    AppendMenuW(Menu, MF_STRING | (Start != End ? MF_ENABLED : MF_GRAYED), Copy,
                L"&Copy\tCtrl+C");
    AppendMenuW(Menu, MF_SEPARATOR, 0, nullptr);
    // Greyed when the field is empty or wholly selected: with 5 characters and a selection from 0
    // to 5, 5 < 5 is false.
    AppendMenuW(Menu, MF_STRING | (Length > 0 && End - Start < Length ? MF_ENABLED : MF_GRAYED),
                SelectAll, L"Select &All\tCtrl+A");
    AppendMenuW(Menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(Menu, MF_STRING | (FForm.SummaryText().empty() ? MF_GRAYED : MF_ENABLED), Summary,
                L"Copy &summary\tCtrl+Shift+C");
    if (Where.x == -1 && Where.y == -1) {
        RECT Box{};
        GetWindowRect(Field, &Box);
        Where = {Box.left, Box.bottom};
    }
    FBinder->HideTooltip();
    // TPM_RETURNCMD hands the choice back as the return value instead of sending WM_COMMAND, which
    // would go to the binder.
    const auto Chosen = static_cast<UINT>(TrackPopupMenuEx(
        Menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, Where.x, Where.y,
        FWindow, nullptr));
    DestroyMenu(Menu);
    switch (Chosen) {
    case Copy:
        SendMessageW(Field, WM_COPY, 0, 0);
        break;
    case SelectAll:
        SendMessageW(Field, EM_SETSEL, 0, -1);
        break;
    case Summary:
        CopySummary();
        break;
    default:
        break;
    }
}

LRESULT CALLBACK TWin32MainWindow::ResultFieldProc(HWND Window, UINT Message, WPARAM WParam,
                                                   LPARAM LParam, UINT_PTR, DWORD_PTR Data) {
    if (Message == WM_CONTEXTMENU) {
        // The halves are read as signed: a monitor left of or above the primary one has negative
        // coordinates, and the menu key sends 0xFFFF twice, which has to arrive as (-1, -1) for
        // ShowResultMenu to recognise it.
        reinterpret_cast<TWin32MainWindow*>(Data)->ShowResultMenu(
            Window, {static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))});
        // Not passed on, or the edit control would open its own menu too.
        return 0;
    }
    if (Message == WM_NCDESTROY) {
        RemoveWindowSubclass(Window, ResultFieldProc, 1);
    }
    return DefSubclassProc(Window, Message, WParam, LParam);
}

int TWin32MainWindow::TextWidth(const std::string& Text) const {
    return zovorad::TextWidth(FBinder->Font(), Wide(Text));
}

int TWin32MainWindow::InnerWidth(const TControl& Field) const {
    HWND Control = FBinder->Find(Field.Name);
    if (!Control) {
        // Without a control no text can count as too wide.
        return std::numeric_limits<int>::max();
    }
    RECT Client{};
    GetClientRect(Control, &Client);
    // The left margin is in the low word, the right one in the high word. A client width of 100
    // with margins of 3 and 3 leaves 100 - 3 - 3 - 2 = 92.
    const auto Margins = static_cast<DWORD>(SendMessageW(Control, EM_GETMARGINS, 0, 0));
    // The edit keeps a pixel of its own on each side besides its margins.
    return std::max(0, static_cast<int>(Client.right - LOWORD(Margins) - HIWORD(Margins)) - 2);
}

LRESULT CALLBACK TWin32MainWindow::WindowProc(HWND Window, UINT Message, WPARAM WParam,
                                              LPARAM LParam) {
    auto* Self = reinterpret_cast<TWin32MainWindow*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    if (!Self) {
        return DefWindowProcW(Window, Message, WParam, LParam);
    }
    return Self->Handle(Message, WParam, LParam);
}

LRESULT TWin32MainWindow::Handle(UINT Message, WPARAM WParam, LPARAM LParam) {
    switch (Message) {
    case WM_COMMAND:
        if (FBinder && FBinder->HandleCommand(WParam, LParam)) {
            return 0;
        }
        break;
    case WM_NOTIFY: {
        LRESULT Result = 0;
        if (FBinder && FBinder->HandleNotify(LParam, Result)) {
            return Result;
        }
        break;
    }
    case WM_ACTIVATE:
        if (LOWORD(WParam) == WA_INACTIVE) {
            // Remembers the child with the focus when the window is left, for the branch below to
            // restore on return.
            HWND Focus = GetFocus();
            if (Focus && IsChild(FWindow, Focus)) {
                FFocus = Focus;
            }
        } else if (FFocus && IsWindow(FFocus)) {
            SetFocus(FFocus);
            // DefWindowProcW would put the focus on the window itself, taking it from the field
            // again.
            return 0;
        }
        break;
    case WM_DPICHANGED: {
        Layout(HIWORD(WParam));
        const auto* Suggested = reinterpret_cast<const RECT*>(LParam);
        // Just the position is taken from the suggested rectangle; Layout has already set the size
        // from the form at the new DPI.
        SetWindowPos(FWindow, nullptr, Suggested->left, Suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // The dialog manager moves the focus so (a label's Alt letter, the
        // Tab key), as the dialog procedure would: to the control given, or
        // to the next or previous one of the focus order.
        HWND Next = LParam ? reinterpret_cast<HWND>(WParam)
                           : GetNextDlgTabItem(FWindow, GetFocus(), WParam != 0);
        if (Next) {
            FocusWithTextSelected(Next);
        }
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(FWindow);
        return 0;
    case WM_DESTROY:
        // Goes on to the default handling either way; the destructor clears the flag before it
        // destroys the window.
        if (FQuitOnClose) {
            PostQuitMessage(0);
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(FWindow, Message, WParam, LParam);
}

// ---------------------------------------------------------------------------
// TWin32TextMeasure

int TWin32TextMeasure::TextWidth(const std::string& Text) {
    // A width of 0 here and the largest int below keep every text within its field while no window
    // is set.
    return FWindow ? FWindow->TextWidth(Text) : 0;
}

int TWin32TextMeasure::FieldInnerWidth(const TControl& Field) {
    return FWindow ? FWindow->InnerWidth(Field) : std::numeric_limits<int>::max();
}

} // namespace zovorad
