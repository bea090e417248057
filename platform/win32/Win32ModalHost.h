// Shows the dialog models (TForm) as modal Windows dialogs, made from an
// in-memory template.
//
// Each form class has a view: the list of its controls that the dialog
// shows, registered by form type. The dialog binds them in their focus
// order, at their places scaled as the main window's, in the message font.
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

// One open dialog.
class TWin32Dialog {
public:
    TWin32Dialog(TForm& Form, HWND Window, IMessageBoxes& Boxes);
    ~TWin32Dialog();
    TWin32Dialog(const TWin32Dialog&) = delete;
    TWin32Dialog& operator=(const TWin32Dialog&) = delete;

    TForm& Form() const { return FForm; }
    HWND Handle() const { return FWindow; }
    TWin32Binder& Binder() { return FBinder; }

    // Binds Controls and lays the dialog out for Dpi.
    void Build(const std::vector<TControl*>& Controls);
    void Layout(int Dpi);
    // Closes the dialog when the form has a modal result.
    void CloseIfDone();

private:
    TForm& FForm;
    HWND FWindow;
    TWin32Binder FBinder;
    std::vector<TControl*> FControls;
    HFONT FFont = nullptr;
};

class TWin32ModalHost : public IModalHost {
public:
    // The controls of one form that its dialog shows.
    using TView = std::function<std::vector<TControl*>(TForm& Form)>;

    // Boxes shows the failures of the dialogs' events; a dialog stands over
    // the active window, else over Owner.
    explicit TWin32ModalHost(IMessageBoxes& Boxes, HWND Owner = nullptr)
        : FBoxes(Boxes), FOwner(Owner) {}

    void SetOwner(HWND Owner) { FOwner = Owner; }

    template <class F> void Register(std::function<std::vector<TControl*>(F& Form)> View) {
        FViews[std::type_index(typeid(F))] = [View](TForm& Form) {
            return View(static_cast<F&>(Form));
        };
    }

    // Throws std::runtime_error for a form class with no view.
    TModalResult ShowModal(TForm& Form) override;

    // Runs from the dialog's own message loop once it is shown (tests act
    // on the dialog there).
    std::function<void(TWin32Dialog& Dialog)> OnDialogShown;

private:
    static INT_PTR CALLBACK DialogProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

    IMessageBoxes& FBoxes;
    HWND FOwner;
    std::map<std::type_index, TView> FViews;
};

// A dialog template with no controls (a binder makes them), a title bar
// and a close box, in the standard dialog class.
std::vector<WORD> EmptyDialogTemplate();

// The views of the dialogs that the Windows program shows so far.
void RegisterDialogViews(TWin32ModalHost& Host);

} // namespace zovorad
