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

void TQtDialog::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        if (TButton* Cancel = FBinder.CancelButton()) {
            // Esc is a click of the cancel button; a disabled one does nothing.
            if (Cancel->Enabled()) {
                FBinder.Dispatch([Cancel] { Cancel->Click(); });
            }
            return;
        }
    }
    QDialog::keyPressEvent(Event);
}

void TQtDialog::reject() {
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
        SetFixedDialogBorder(Dialog);
        TQtFormView Widgets(Dialog, Dialog.Binder(), Form.Controls());
        if (auto Tailor = FTailors.find(std::type_index(typeid(Form))); Tailor != FTailors.end()) {
            Tailor->second(Form, Widgets);
        }
        const TPlacement Placement = Widgets.Place(Form.ClientWidth, Form.ClientHeight);
        Dialog.setFixedSize(Placement.ClientWidth, Placement.ClientHeight);
        Dialog.SetScale(Placement.Scale);
        Widgets.SetFocusOrder();
    }
    if (OnDialogBuilt) {
        OnDialogBuilt(Dialog);
    }
    if (Form.ModalResult == TModalResult::None) {
        Dialog.exec();
    }
    return Form.ModalResult == TModalResult::None ? TModalResult::Cancel : Form.ModalResult;
}

} // namespace zovorad
