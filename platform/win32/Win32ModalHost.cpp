/*
 * Runs form models as modal dialogs. ShowModal packs the form and its hooks into a
 * TWin32DialogStart and blocks in DialogBoxIndirectParamW; Proc turns that into a TWin32Dialog at
 * WM_INITDIALOG, keeps it in the window's DWLP_USER slot and deletes it at WM_NCDESTROY. In
 * between, Proc hands messages to the dialog's binder, and after each user event CloseIfDone ends
 * the dialog if the form has a result. That result travels back in the form's ModalResult, not in
 * EndDialog's value.
 */
#include "platform/win32/Win32ModalHost.h"

#include <stdexcept>

namespace zovorad {

namespace {

// Posted to a dialog once its message loop runs.
constexpr UINT ShownMessage = WM_APP + 1;

constexpr DWORD DialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

} // namespace

std::vector<WORD> EmptyDialogTemplate() {
    // The header takes 18 bytes, so this makes 9 + 3 = 12 words, the last three zero for menu,
    // class and title. The style lacks DS_SETFONT, so no font data has to follow.
    std::vector<WORD> Words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    auto* Template = reinterpret_cast<DLGTEMPLATE*>(Words.data());
    Template->style = DialogStyle;
    Template->dwExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    Template->cdit = 0;
    // Then no menu, the standard class and an empty title (set later).
    return Words;
}

TWin32Dialog::TWin32Dialog(TForm& Form, HWND Window, IMessageBoxes& Boxes)
    : FForm(Form), FWindow(Window), FBinder(Boxes, Window) {
    // The hook captures this, which is one reason why the dialog cannot be copied.
    FBinder.AfterEvent = [this] { CloseIfDone(); };
}

void TWin32Dialog::Build(const std::vector<TControl*>& Controls) {
    // Kept for Layout, which runs again whenever the DPI changes.
    FControls = Controls;
    SetWindowTextW(FWindow, Wide(FForm.Caption).c_str());
    BindInFocusOrder(FBinder, Controls);
    Layout(static_cast<int>(GetDpiForWindow(FWindow)));
}

void TWin32Dialog::Layout(int Dpi) {
    FBinder.Layout(FControls, Dpi);
    const SIZE Frame = FrameSize(FWindow, FBinder.ClientSize(FForm), Dpi);
    // Over the middle of its owner, inside the owner's monitor's work area.
    HWND Owner = GetWindow(FWindow, GW_OWNER);
    const RECT Work = WorkAreaOf(Owner ? Owner : FWindow);
    RECT Over = Work;
    // A hidden or missing owner gives no place to stand over, so the dialog is centred in the work
    // area instead.
    if (Owner && IsWindowVisible(Owner)) {
        GetWindowRect(Owner, &Over);
    }
    const POINT At = Centered(Frame, Over, Work);
    SetWindowPos(FWindow, nullptr, At.x, At.y, Frame.cx, Frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32Dialog::CloseIfDone() {
    if (FForm.ModalResult != TModalResult::None) {
        EndDialog(FWindow, static_cast<INT_PTR>(FForm.ModalResult));
    }
}

void TWin32Dialog::Close() {
    // With FOnClose set, the form's result is left alone here: the callback decides what closing
    // means.
    if (FOnClose) {
        FBinder.Dispatch(FOnClose);
    } else {
        FForm.ModalResult = TModalResult::Cancel;
        CloseIfDone();
    }
}

TModalResult TWin32ModalHost::ShowModal(TForm& Form) {
    if (Form.Controls().empty()) {
        throw std::runtime_error("The window \"" + Form.Caption +
                                 "\" is not part of this version of Zovorad for Windows yet.");
    }
    // A result left from an earlier showing would close the dialog after its first event.
    Form.ModalResult = TModalResult::None;
    // Start can live on the stack, as the call below returns only when the dialog is over.
    TWin32DialogStart Start{&Form, &FBoxes, {}, OnDialogShown, {}};
    if (auto Prepare = FPrepares.find(std::type_index(typeid(Form))); Prepare != FPrepares.end()) {
        Start.Prepare = [&Form, Prepare = Prepare->second](TWin32Dialog& Dialog) {
            Prepare(Form, Dialog.Binder());
        };
    }
    // A dialog opened from another dialog stands over that one and disables it; FOwner serves when
    // this thread has no active window.
    HWND Owner = GetActiveWindow();
    if (!Owner) {
        Owner = FOwner;
    }
    std::vector<WORD> Template = EmptyDialogTemplate();
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                            reinterpret_cast<const DLGTEMPLATE*>(Template.data()), Owner,
                            TWin32Dialog::Proc, reinterpret_cast<LPARAM>(&Start));
    // None remains when the dialog ended without a choice or could not be made; callers get Cancel
    // for both.
    return Form.ModalResult == TModalResult::None ? TModalResult::Cancel : Form.ModalResult;
}

INT_PTR CALLBACK TWin32Dialog::Proc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    // Null before WM_INITDIALOG, since some messages arrive earlier, and again after WM_NCDESTROY;
    // hence the tests below.
    auto* Dialog = reinterpret_cast<TWin32Dialog*>(GetWindowLongPtrW(Window, DWLP_USER));
    switch (Message) {
    case WM_INITDIALOG: {
        auto& Start = *reinterpret_cast<TWin32DialogStart*>(LParam);
        // The window owns this object from here on; WM_NCDESTROY deletes it.
        Dialog = new TWin32Dialog(*Start.Form, Window, *Start.Boxes);
        SetWindowLongPtrW(Window, DWLP_USER, reinterpret_cast<LONG_PTR>(Dialog));
        Start.Made = Dialog;
        Dialog->FOnClose = Start.OnClose;
        if (Start.Prepare) {
            Start.Prepare(*Dialog);
        }
        Dialog->Build(Start.Form->Controls());
        if (Start.OnShown) {
            // Kept with the dialog until its loop runs.
            auto* Shown = new std::function<void(TWin32Dialog&)>(Start.OnShown);
            // Posted rather than called, so that it runs after the dialog has been set up and its
            // loop has started.
            PostMessageW(Window, ShownMessage, 0, reinterpret_cast<LPARAM>(Shown));
        }
        // The first control of the focus order has the focus; a field
        // with its text selected, as when it is tabbed to, so that typing
        // replaces what it holds.
        HWND First = GetNextDlgTabItem(Window, nullptr, FALSE);
        if (First) {
            FocusWithTextSelected(First);
        }
        // FALSE keeps the focus set above; TRUE would let the dialog manager choose it.
        return FALSE;
    }
    case ShownMessage: {
        // Takes over the copy made at WM_INITDIALOG, so it is freed whether or not it gets called.
        std::unique_ptr<std::function<void(TWin32Dialog&)>> Shown(
            reinterpret_cast<std::function<void(TWin32Dialog&)>*>(LParam));
        if (Dialog) {
            (*Shown)(*Dialog);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (!Dialog) {
            break;
        }
        if (Dialog->Binder().HandleCommand(WParam, LParam)) {
            return TRUE;
        }
        if (LOWORD(WParam) == IDCANCEL) {
            Dialog->Close(); // Escape without a cancel button
        }
        // Enter without a default button ends nothing.
        return TRUE;
    case WM_NOTIFY:
        if (Dialog) {
            LRESULT Result = 0;
            if (Dialog->Binder().HandleNotify(LParam, Result)) {
                // A dialog procedure's return value just says that the message was handled; the
                // actual answer goes in DWLP_MSGRESULT.
                SetWindowLongPtrW(Window, DWLP_MSGRESULT, Result);
                return TRUE;
            }
        }
        break;
    case WM_TIMER:
        if (Dialog && Dialog->Binder().HandleTimer(WParam)) {
            return TRUE;
        }
        break;
    case WM_DRAWITEM:
        if (Dialog && Dialog->Binder().HandleDrawItem(LParam)) {
            SetWindowLongPtrW(Window, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        break;
    case WM_CLOSE:
        if (Dialog) {
            Dialog->Close();
        }
        return TRUE;
    case WM_DPICHANGED:
        if (Dialog) {
            Dialog->Layout(HIWORD(WParam));
        }
        return TRUE;
    case WM_NCDESTROY:
        // The last message a window gets, so nothing uses the dialog afterwards. Deleting null is
        // harmless if WM_INITDIALOG never came.
        delete Dialog;
        SetWindowLongPtrW(Window, DWLP_USER, 0);
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace zovorad
