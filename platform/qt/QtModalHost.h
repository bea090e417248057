// Shows the dialog models (TForm) as modal Qt dialogs.
//
// A dialog shows every control of its form (TForm::Controls): TQtFormView
// makes and binds their widgets and places them by the placement rule. A
// form class may have an adjustment of its widgets before they are placed
// (a list's columns, registered with Tailor), or a view of its own that
// fills the dialog instead (Register).
//
// TForm::Execute then reaches ShowModal, which builds a fresh dialog for the
// form (title: TForm::Caption), runs it modally and destroys it again.
//
// Closing rules, as every dialog of the program has them:
//  - after each user event dispatched through the dialog's binder, the
//    dialog closes when the form's ModalResult is no longer None (so a
//    button's ModalResult closes it even when its OnClick failed);
//  - Enter clicks the default button (a bound QPushButton whose model has
//    Default set), Esc clicks the cancel button (model with Cancel set; with
//    no cancel button, Esc closes with Cancel);
//  - the window's close box closes with Cancel.
// ShowModal returns the form's ModalResult, Cancel when none was set.
#pragma once

#include "platform/qt/QtControls.h"
#include "platform/qt/QtFormView.h"

#include <QDialog>
#include <functional>
#include <map>
#include <typeindex>

namespace zovorad {

// The dialog that shows one form; its widgets are children of it.
class TQtDialog : public QDialog {
    Q_OBJECT
public:
    TQtDialog(TForm& Form, IMessageBoxes& Boxes, QWidget* Parent = nullptr);
    ~TQtDialog() override;

    TForm& Form() const { return FForm; }
    // Binds the form's controls; its events close the dialog as above.
    TQtBinder& Binder() { return FBinder; }

    // Closes the dialog when the form has a modal result.
    void CloseIfDone();
    // Makes the widgets of the form's controls, lets Tailor adjust them,
    // places them and sizes the dialog to them.
    void Build(const std::function<void(TQtFormView& Widgets)>& Tailor = {});

    // The scale that its controls were placed at.
    const TPlacementScale& Scale() const { return FScale; }
    void SetScale(const TPlacementScale& Scale) { FScale = Scale; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void reject() override; // the close box (and Esc without a cancel button)

private:
    TForm& FForm;
    TQtBinder FBinder;
    TPlacementScale FScale;
};

class TQtModalHost : public IModalHost {
public:
    // Builds the view of one form into Dialog.
    using TViewBuilder = std::function<void(TForm& Form, TQtDialog& Dialog)>;

    // Boxes shows the failures of the dialogs' events. Parent is the window
    // that a dialog stands over when no other window is active.
    explicit TQtModalHost(IMessageBoxes& Boxes, QWidget* Parent = nullptr)
        : FBoxes(Boxes), FParent(Parent) {}

    void SetParent(QWidget* Parent) { FParent = Parent; }

    // Registers the view of form class F (the exact dynamic type), replacing
    // one registered before.
    template <class F> void Register(std::function<void(F& Form, TQtDialog& Dialog)> Build) {
        FViews[std::type_index(typeid(F))] = [Build](TForm& Form, TQtDialog& Dialog) {
            Build(static_cast<F&>(Form), Dialog);
        };
    }
    // Adjusts the widgets that the dialog of form class F has before they
    // are placed.
    template <class F> void Tailor(std::function<void(F& Form, TQtFormView& View)> Adjust) {
        FTailors[std::type_index(typeid(F))] = [Adjust](TForm& Form, TQtFormView& View) {
            Adjust(static_cast<F&>(Form), View);
        };
    }

    // Throws std::logic_error for a form without a view of its own or
    // controls.
    TModalResult ShowModal(TForm& Form) override;

    // Called with each dialog once it is built, before it runs (tests use
    // it to act on the dialog while it is open).
    std::function<void(TQtDialog& Dialog)> OnDialogBuilt;

private:
    IMessageBoxes& FBoxes;
    QWidget* FParent;
    std::map<std::type_index, TViewBuilder> FViews;
    std::map<std::type_index, std::function<void(TForm&, TQtFormView&)>> FTailors;
};

} // namespace zovorad
