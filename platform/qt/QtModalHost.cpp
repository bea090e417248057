/*
 * Runs a form as a modal dialog and hands back its result. ShowModal clears the form's
 * ModalResult, fills a TQtDialog through a registered view or through Build, and runs it. The
 * binder's AfterEvent leads to CloseIfDone, which ends the dialog once a ModalResult is set. That
 * field, shared by form and dialog, decides the outcome; the return value of exec is not used.
 */
#include "platform/qt/QtModalHost.h"

#include "platform/qt/QtViewKit.h"

#include <QKeyEvent>
#include <stdexcept>

namespace zovorad {

TQtDialog::TQtDialog(TForm& Form, IMessageBoxes& Boxes, QWidget* Parent)
    : QDialog(Parent), FForm(Form), FBinder(Boxes) {
    setWindowTitle(ToQString(Form.Caption));
    FBinder.AfterEvent = [this] { CloseIfDone(); };
}

TQtDialog::~TQtDialog() {
    // The widgets' connections refer to the binder: they go first.
    const auto Children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // QWidget's own destructor would delete them only after FBinder, a member, is gone.
    for (QWidget* Child : Children) {
        delete Child;
    }
}

void TQtDialog::CloseIfDone() {
    switch (FForm.ModalResult) {
    case TModalResult::None:
        break;
    case TModalResult::Ok:
        done(Accepted);
        break;
    case TModalResult::Cancel:
        done(Rejected);
        break;
    }
}

void TQtDialog::Build(const std::function<void(TQtFormView& Widgets)>& Tailor) {
    SetFixedDialogBorder(*this);
    // Only this helper ends with the function; the widgets live on as children of the dialog.
    TQtFormView Widgets(*this, FBinder, FForm.Controls());
    if (Tailor) {
        Tailor(Widgets);
    }
    const TPlacement Placement = Widgets.Place(FForm.ClientWidth, FForm.ClientHeight);
    setFixedSize(Placement.ClientWidth, Placement.ClientHeight);
    FScale = Placement.Scale;
    Widgets.SetFocusOrder();
}

void TQtDialog::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        if (TButton* Cancel = FBinder.CancelButton()) {
            // Esc is a click of the cancel button; a disabled one does nothing.
            if (Cancel->Enabled()) {
                FBinder.Dispatch([Cancel] { Cancel->Click(); });
            }
            // Esc ends here even for a disabled button; QDialog would otherwise call reject() and
            // close with Cancel.
            return;
        }
    }
    QDialog::keyPressEvent(Event);
}

void TQtDialog::reject() {
    // A result set earlier, such as Ok, is kept.
    if (FForm.ModalResult == TModalResult::None) {
        FForm.ModalResult = TModalResult::Cancel;
    }
    CloseIfDone();
}

TModalResult TQtModalHost::ShowModal(TForm& Form) {
    auto View = FViews.find(std::type_index(typeid(Form)));
    if (View == FViews.end() && Form.Controls().empty()) {
        throw std::logic_error("This window has no view");
    }
    QWidget* Parent = FrontWindow();
    if (!Parent) {
        Parent = FParent;
    }
    Form.ModalResult = TModalResult::None;
    TQtDialog Dialog(Form, FBoxes, Parent);
    if (View != FViews.end()) {
        View->second(Form, Dialog);
    } else {
        const auto Tailor = FTailors.find(std::type_index(typeid(Form)));
        Dialog.Build([&](TQtFormView& Widgets) {
            if (Tailor != FTailors.end()) {
                Tailor->second(Form, Widgets);
            }
        });
    }
    if (OnDialogBuilt) {
        OnDialogBuilt(Dialog);
    }
    // A result set during building or by OnDialogBuilt means no run: exec would open the dialog
    // and wait even after done().
    if (Form.ModalResult == TModalResult::None) {
        Dialog.exec();
    }
    return Form.ModalResult == TModalResult::None ? TModalResult::Cancel : Form.ModalResult;
}

} // namespace zovorad
