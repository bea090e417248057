// Shows the dialog models (TForm) as modal Windows dialogs, made from an
// in-memory template.
//
// A dialog shows every control of its form (TForm::Controls), bound in
// their focus order and placed by the placement rule (forms/Placement.h)
// in the message font. A form class may have a preparation of the binder
// (the pictures of a list's entries).
//
// Closing rules, as every dialog of the program has them:
//  - after each user event, the dialog closes when the form's ModalResult
//    is no longer None;
//  - Enter clicks the default button, Escape the cancel button (without
//    one, Escape closes with Cancel);
//  - the close box closes with Cancel.
// ShowModal returns the form's ModalResult, Cancel when none was set.
#pragma once

#include "platform/win32/Win32Controls.h"

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace zovorad {

class TWin32Dialog;

// What a dialog is made of, handed to TWin32Dialog::Proc when it is
// created (the LPARAM of WM_INITDIALOG).
struct TWin32DialogStart {
    TForm* Form = nullptr;
    IMessageBoxes* Boxes = nullptr;
    // Runs before the controls are bound.
    std::function<void(TWin32Dialog& Dialog)> Prepare;
    // Runs from the dialog's message loop once it is shown.
    std::function<void(TWin32Dialog& Dialog)> OnShown;
    // What Escape without a cancel button and the close box do; empty:
    // the dialog closes with Cancel.
    std::function<void()> OnClose;
    TWin32Dialog* Made = nullptr; // the dialog, once made
};

// One open dialog, modal or not; it goes with its window.
class TWin32Dialog {
public:
    TWin32Dialog(TForm& Form, HWND Window, IMessageBoxes& Boxes);
    TWin32Dialog(const TWin32Dialog&) = delete;
    TWin32Dialog& operator=(const TWin32Dialog&) = delete;

    TForm& Form() const { return FForm; }
    HWND Handle() const { return FWindow; }
    TWin32Binder& Binder() { return FBinder; }
    // The controls it shows: its form's.
    const std::vector<TControl*>& Controls() const { return FControls; }

    // Binds Controls and lays the dialog out for Dpi.
    void Build(const std::vector<TControl*>& Controls);
    void Layout(int Dpi);
    // Closes the dialog when the form has a modal result.
    void CloseIfDone();

    // The window procedure of every dialog of the program: its messages go
    // to its controls' binder.
    static INT_PTR CALLBACK Proc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

private:
    // Escape without a cancel button, and the close box.
    void Close();

    std::function<void()> FOnClose;
    TForm& FForm;
    HWND FWindow;
    TWin32Binder FBinder;
    std::vector<TControl*> FControls;
};

class TWin32ModalHost : public IModalHost {
public:
    // Boxes shows the failures of the dialogs' events; a dialog stands over
    // the active window, else over Owner.
    explicit TWin32ModalHost(IMessageBoxes& Boxes, HWND Owner = nullptr)
        : FBoxes(Boxes), FOwner(Owner) {}

    void SetOwner(HWND Owner) { FOwner = Owner; }

    // What the binder of one form's dialog is told before it binds the
    // controls (a group box around some of them).
    using TPrepare = std::function<void(TForm& Form, TWin32Binder& Binder)>;

    // Registers the preparation of form class F (the exact dynamic type).
    template <class F> void Prepare(std::function<void(F& Form, TWin32Binder& Binder)> Prepare) {
        FPrepares[std::type_index(typeid(F))] = [Prepare](TForm& Form, TWin32Binder& Binder) {
            Prepare(static_cast<F&>(Form), Binder);
        };
    }

    // Throws std::runtime_error for a form without controls.
    TModalResult ShowModal(TForm& Form) override;

    // Runs from the dialog's own message loop once it is shown (tests act
    // on the dialog there).
    std::function<void(TWin32Dialog& Dialog)> OnDialogShown;

private:
    IMessageBoxes& FBoxes;
    HWND FOwner;
    std::map<std::type_index, TPrepare> FPrepares;
};

// A dialog template with no controls (a binder makes them), a title bar
// and a close box, in the standard dialog class.
std::vector<WORD> EmptyDialogTemplate();

} // namespace zovorad
