// Binds the control models of forms/Controls.h to Qt widgets.
//
// A binding goes both ways:
//  - the user's actions on the widget reach the model through its User*
//    calls (or Click), each run through TQtBinder::Dispatch, so that a
//    failure shows the default error box and the program goes on;
//  - every change of the model redraws the widget (text, selection, checked
//    and pressed states, enabled, visible, hint as tooltip). A redraw never
//    calls back into the model: signals are blocked or not of the user kind.
//
// The model must outlive the widget; a widget may go first (a closed
// dialog): its model's later changes are then ignored.
#pragma once

#include "forms/Controls.h"
#include "platform/qt/QtText.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <functional>
#include <map>
#include <string>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeView;
class QWidget;

namespace zovorad {

// The numeric field's widget: a one-line editor with optional up/down
// buttons (shown for a model with an Increment; the arrow keys and the wheel
// step it too, the wheel only while it has the focus). It keeps no value of
// its own: TQtBinder::Bind drives it.
class TQtNumericEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TQtNumericEdit(QWidget* Parent = nullptr);

    QLineEdit* Editor() const { return lineEdit(); }

    // Set by the binding: a step up (Steps > 0) or down, and whether each
    // direction is possible now.
    std::function<void(int Steps)> OnStep;
    std::function<StepEnabled()> OnStepEnabled;
    // Set by the binding: the user pastes the text of the clipboard (Ctrl+V,
    // Shift+Insert, the context menu) or of the selection (the middle
    // button) in place of the editor's selection or at its cursor.
    std::function<void(QClipboard::Mode Mode)> OnPaste;
    // Set by the binding: the user's edits of the text, by keys or the
    // context menu, instead of the editor's own (Text: the typed text).
    // Redo is taken as Undo, which takes back an undo.
    enum class TEditKind { Type, Backspace, Delete, Cut, Undo };
    std::function<void(TEditKind Kind, const QString& Text)> OnEdit;
    // Set by the binding: whether Undo has an edit to take back.
    std::function<bool()> OnCanUndo;
    // Set by the binding: whether the whole text is selected when the field
    // receives the focus, for whatever reason.
    std::function<bool()> OnSelectsAllOnFocus;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void stepBy(int Steps) override;
    // Public here: which steps the up/down buttons and keys offer now.
    StepEnabled stepEnabled() const override;

protected:
    void focusInEvent(QFocusEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
};

// Pictures of list entries (TComboBox::Pictures) by their key.
using TPictureProvider = std::function<QIcon(const std::string& Key)>;

// Binds the controls of one window. Every user event of a bound widget runs
// through Dispatch; the window's view may hook AfterEvent (a dialog closes
// there once its form has a modal result).
class TQtBinder {
public:
    explicit TQtBinder(IMessageBoxes& Boxes) : FBoxes(Boxes) {}
    TQtBinder(const TQtBinder&) = delete;
    TQtBinder& operator=(const TQtBinder&) = delete;

    IMessageBoxes& Boxes() const { return FBoxes; }

    // Runs a user event: an exception is shown by the default error box and
    // goes no further. AfterEvent runs afterwards in every case.
    void Dispatch(const std::function<void()>& Handler);
    std::function<void()> AfterEvent;

    // The button pictures by TButton::Picture index.
    std::function<QIcon(int Index)> ButtonPictures;

    // The widget takes the model's name as its objectName (when the model
    // has one), then follows its enabled, visible and hint states.
    void BindCommon(TControl& Model, QWidget* Widget);

    // A label with a FocusControl becomes the buddy of that control's widget,
    // bound before or after it: Alt and the caption's marked letter focus it.
    void Bind(TLabel& Model, QLabel* Widget);
    // The user's edits (typing, Backspace and Delete, cut, paste, undo,
    // steps) go to the model's User* calls with the editor's text and
    // selection, and the editor shows the text and selection that the
    // model gives back; the editor's own undo is not used. Any other change
    // of the text by the editor goes through UserChange. Leaving the field
    // or Enter runs UserFinishEdit. The
    // model's Increment shows the up/down buttons. Receiving the focus, a
    // click, and a text replaced from code while the field has the focus
    // select the whole text when the model says so (SelectsAllOnFocus). The
    // mouse wheel over the field steps it only while it has the focus;
    // otherwise the wheel passes to the parent.
    void Bind(TNumericField& Model, TQtNumericEdit* Widget);
    void Bind(TEdit& Model, QLineEdit* Widget);
    // Read-only and selectable; the tooltip is the hint when the model shows
    // its hint. The start of a long text stays in view.
    void Bind(TResultField& Model, QLineEdit* Widget);
    // The mouse wheel over the closed list changes its entry only while
    // the list has the keyboard focus; otherwise it passes to the parent.
    void Bind(TComboBox& Model, QComboBox* Widget, TPictureProvider Pictures = {});
    void Bind(TCheckBox& Model, QCheckBox* Widget);
    // A push or tool button. A model with a DropdownMenu must come with a
    // QToolButton and that menu's widget: pressing the button opens the
    // menu below it. A checkable widget shows the model's Pressed state (the
    // flat two-state button). Default and Cancel roles of a QPushButton are
    // taken over for dialogs (see CancelButton).
    void Bind(TButton& Model, QAbstractButton* Widget, QMenu* DropdownMenu = nullptr);
    // Each model item becomes a QAction named after it (separators too);
    // before the menu opens, TPopupMenu::Popup runs and decides which items
    // show. Checkable items are checkable actions.
    void Bind(TPopupMenu& Model, QMenu* Widget);
    // The view shows the list's rows through a TQtListModel: groups become
    // collapsible top-level rows, items their children (or top-level rows
    // when the list has no groups). Rows cannot be edited; columns,
    // selection and double click follow the model.
    void Bind(TListView& Model, QTreeView* Widget);

    // The last bound button with the Cancel role, or nullptr (Esc clicks it).
    TButton* CancelButton() const { return FCancelButton; }

private:
    // Names the widget after the model, gives it the model's screen reader
    // texts and remembers it as the model's widget.
    void Register(const TControl& Model, QWidget* Widget);

    IMessageBoxes& FBoxes;
    TButton* FCancelButton = nullptr;
    std::map<const TControl*, QPointer<QWidget>> FWidgets;
    std::multimap<const TControl*, QPointer<QLabel>> FPendingBuddies;
};

} // namespace zovorad
