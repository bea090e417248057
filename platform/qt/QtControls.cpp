#include "platform/qt/QtControls.h"

#include "platform/qt/QtListModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace zovorad {

// ---------------------------------------------------------------------------
// TQtNumericEdit

TQtNumericEdit::TQtNumericEdit(QWidget* Parent) : QAbstractSpinBox(Parent) {
    setButtonSymbols(NoButtons);
    // Typing is checked key by key by the model; the spin box's own
    // correction has nothing to correct.
    setCorrectionMode(CorrectToPreviousValue);
    setAccelerated(true);
}

void TQtNumericEdit::stepBy(int Steps) {
    if (OnStep) {
        OnStep(Steps);
    }
}

QAbstractSpinBox::StepEnabled TQtNumericEdit::stepEnabled() const {
    return OnStepEnabled ? OnStepEnabled() : StepNone;
}

void TQtNumericEdit::focusInEvent(QFocusEvent* Event) {
    // The spin box selects its text for Tab alone; here any way in does,
    // when the binding says so.
    QAbstractSpinBox::focusInEvent(Event);
    if (OnSelectsAllOnFocus && OnSelectsAllOnFocus()) {
        selectAll();
    }
}

namespace {

// The edit that a key stands for, and its text; false for a key that edits
// nothing, or that the editor keeps (moving, selecting, deleting a word).
bool EditOfKey(const QKeyEvent& Event, TQtNumericEdit::TEditKind& Kind) {
    using TEditKind = TQtNumericEdit::TEditKind;
    const bool Commands = (Event.modifiers() & (Qt::ControlModifier | Qt::AltModifier |
                                                Qt::MetaModifier)) != Qt::NoModifier;
    if (Event.matches(QKeySequence::Cut)) {
        Kind = TEditKind::Cut;
    } else if (Event.matches(QKeySequence::Undo) || Event.matches(QKeySequence::Redo)) {
        Kind = TEditKind::Undo;
    } else if (Commands) {
        return false;
    } else if (Event.key() == Qt::Key_Backspace) {
        Kind = TEditKind::Backspace;
    } else if (Event.key() == Qt::Key_Delete) {
        Kind = TEditKind::Delete;
    } else {
        const QString Text = Event.text();
        Kind = TEditKind::Type;
        return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(),
                                              [](QChar C) { return C.isPrint() || C.isSurrogate(); });
    }
    return true;
}

} // namespace

void TQtNumericEdit::keyPressEvent(QKeyEvent* Event) {
    if (OnPaste && Event->matches(QKeySequence::Paste)) {
        OnPaste(QClipboard::Clipboard);
        Event->accept();
        return;
    }
    if (TEditKind Kind{}; OnEdit && EditOfKey(*Event, Kind)) {
        OnEdit(Kind, Event->text());
        Event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(Event);
}

void TQtNumericEdit::contextMenuEvent(QContextMenuEvent* Event) {
    // The editor's own menu, with its edits taken through OnPaste and
    // OnEdit, and the steps when the field shows them.
    std::unique_ptr<QMenu> Menu(lineEdit()->createStandardContextMenu());
    if (!Menu) {
        return;
    }
    // The editor's entries, by their captions (the editor's own translated
    // ones).
    const std::pair<QString, std::function<void()>> Edits[] = {
        {QLineEdit::tr("&Paste"), [this] { OnPaste(QClipboard::Clipboard); }},
        {QLineEdit::tr("Cu&t"), [this] { OnEdit(TEditKind::Cut, {}); }},
        {QLineEdit::tr("Delete"), [this] { OnEdit(TEditKind::Delete, {}); }},
        {QLineEdit::tr("&Undo"), [this] { OnEdit(TEditKind::Undo, {}); }},
    };
    const QString RedoCaption = QLineEdit::tr("&Redo");
    for (QAction* Action : Menu->actions()) {
        if (!OnPaste || !OnEdit) {
            break;
        }
        if (Action->text().startsWith(RedoCaption)) {
            Action->setEnabled(false); // Undo takes back an undo
        }
        for (const auto& [Caption, Run] : Edits) {
            if (Action->text().startsWith(Caption)) {
                QObject::disconnect(Action, &QAction::triggered, nullptr, nullptr);
                connect(Action, &QAction::triggered, this, Run);
                if (Caption == Edits[3].first) {
                    Action->setEnabled(OnCanUndo && OnCanUndo());
                }
            }
        }
    }
    QAction* Up = nullptr;
    QAction* Down = nullptr;
    if (buttonSymbols() != NoButtons) {
        Menu->addSeparator();
        const StepEnabled Steps = stepEnabled();
        Up = Menu->addAction(tr("&Step up"));
        Up->setEnabled(Steps & StepUpEnabled);
        Down = Menu->addAction(tr("Step &down"));
        Down->setEnabled(Steps & StepDownEnabled);
    }
    const QPointer<TQtNumericEdit> Self(this);
    const QPoint At = Event->reason() == QContextMenuEvent::Mouse
                          ? Event->globalPos()
                          : mapToGlobal(QPoint(width() / 2, height() / 2));
    QAction* Chosen = Menu->exec(At);
    if (Self && Chosen && (Chosen == Up || Chosen == Down)) {
        stepBy(Chosen == Up ? 1 : -1);
    }
    Event->accept();
}

QSize TQtNumericEdit::sizeHint() const {
    // Room for a dozen digits, as a numeric field usually shows.
    ensurePolished();
    const QFontMetrics Metrics(font());
    QStyleOptionSpinBox Option;
    initStyleOption(&Option);
    const QSize Content(Metrics.horizontalAdvance(QLatin1Char('0')) * 12 + 4,
                        lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &Option, Content, this);
}

QSize TQtNumericEdit::minimumSizeHint() const {
    QSize Size = sizeHint();
    Size.setWidth(Size.width() / 3);
    return Size;
}

// ---------------------------------------------------------------------------
// TQtBinder

namespace {

// Follows the model's enabled, visible and hint states.
void RedrawCommon(const TControl& Model, QWidget& Widget, bool HintAsTooltip = true) {
    Widget.setEnabled(Model.Enabled());
    if (Widget.isHidden() == Model.Visible()) {
        Widget.setHidden(!Model.Visible());
    }
    const QString Tip = HintAsTooltip ? ToQString(Model.Hint()) : QString();
    if (Widget.toolTip() != Tip) {
        Widget.setToolTip(Tip);
    }
}

// Draws a widget's field on the window's colour of whatever palette is in
// force, a dark one set while the program runs included: a colour fixed
// once would keep a light box under a text turned light.
class TWindowColouredBase : public QObject {
public:
    explicit TWindowColouredBase(QWidget& Widget) : QObject(&Widget) {
        Widget.installEventFilter(this);
        Follow(Widget, true);
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::PaletteChange) {
            Follow(*static_cast<QWidget*>(Watched), false);
        }
        return false;
    }

private:
    // Set only when the colour differs, once set: setting the palette
    // raises another change.
    static void Follow(QWidget& Widget, bool First) {
        QPalette Palette = Widget.palette();
        for (const QPalette::ColorGroup Group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            Palette.setColor(Group, QPalette::Base, Palette.color(Group, QPalette::Window));
        }
        if (First || Palette != Widget.palette()) {
            Widget.setPalette(Palette);
        }
    }
};

void TakeName(const TControl& Model, QObject& Object) {
    if (!Model.Name.empty()) {
        Object.setObjectName(QString::fromStdString(Model.Name));
    }
}

// The name and the screen reader's texts of the model.
void TakeIdentity(const TControl& Model, QWidget& Widget) {
    TakeName(Model, Widget);
    if (!Model.AccessibleName.empty()) {
        Widget.setAccessibleName(ToQString(Model.AccessibleName));
    }
    if (!Model.AccessibleDescription.empty()) {
        Widget.setAccessibleDescription(ToQString(Model.AccessibleDescription));
    }
}

// Registers Redraw as the model's view and runs it once. Redraw gets the
// widget, which it is not called for once the widget is gone.
template <class TWidget, class TModel, class TRedraw>
std::function<void()> Observe(TModel& Model, TWidget* Widget, TRedraw Redraw) {
    QPointer<TWidget> Guarded(Widget);
    std::function<void()> View = [&Model, Guarded, Redraw] {
        if (Guarded) {
            Redraw(Model, *Guarded);
        }
    };
    Model.Observe(View);
    View();
    return View;
}

// Lets the mouse wheel pass over a closed list that does not have the
// keyboard focus: the wheel goes on to the window under it, instead of
// changing the list's entry as the pointer happens to cross it.
class TWheelNeedsFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Wheel) {
            auto* Widget = qobject_cast<QWidget*>(Watched);
            if (Widget && !Widget->hasFocus()) {
                Event->ignore(); // on to the parent
                return true;
            }
        }
        return false;
    }
};

// The mouse on a numeric field's editor: after a click, selects the whole
// text of a field that shows a value to be replaced rather than edited; the
// middle button pastes the selection through the field's own paste.
class TNumericEditorMouse : public QObject {
public:
    TNumericEditorMouse(QLineEdit* Editor, std::function<bool()> SelectsAll,
                        std::function<void()> PasteSelection)
        : QObject(Editor), FEditor(Editor), FSelectsAll(std::move(SelectsAll)),
          FPasteSelection(std::move(PasteSelection)) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched != FEditor || Event->type() != QEvent::MouseButtonRelease) {
            return false;
        }
        const Qt::MouseButton Button = static_cast<QMouseEvent*>(Event)->button();
        if (Button == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
            !FEditor->isReadOnly()) {
            FPasteSelection();
            return true;
        }
        if (Button != Qt::LeftButton || !FSelectsAll()) {
            return false;
        }
        // The editor handles the release first (it may clear a selection).
        FEditor->event(Event);
        FEditor->selectAll();
        return true;
    }

private:
    QLineEdit* FEditor;
    std::function<bool()> FSelectsAll;
    std::function<void()> FPasteSelection;
};

// The editor counts UTF-16 units, the model characters (code points).
int CharsBefore(const QString& Text, int Units) {
    return static_cast<int>(Text.left(Units).toUcs4().size());
}
int UnitsBefore(const QString& Text, int Chars) {
    int Units = 0;
    for (int C = 0; C < Chars && Units < Text.size(); ++C) {
        const bool Pair = Text.at(Units).isHighSurrogate() && Units + 1 < Text.size() &&
                          Text.at(Units + 1).isLowSurrogate();
        Units += Pair ? 2 : 1;
    }
    return Units;
}

// The editor's text and selection, and back.
TEditState EditorState(const QLineEdit& Editor) {
    const QString Text = Editor.text();
    const bool Selected = Editor.hasSelectedText();
    const int Start = Selected ? Editor.selectionStart() : Editor.cursorPosition();
    const int End = Selected ? Editor.selectionEnd() : Start;
    const int From = CharsBefore(Text, Start);
    return {FromQString(Text), From, CharsBefore(Text, End) - From};
}
void ShowEditState(QLineEdit& Editor, const TEditState& State) {
    const QString Text = ToQString(State.Text);
    if (Editor.text() != Text) {
        Editor.setText(Text);
    }
    const int Start = UnitsBefore(Text, State.SelStart);
    const int End = UnitsBefore(Text, State.SelStart + State.SelLength);
    if (End > Start) {
        Editor.setSelection(Start, End - Start);
    } else {
        Editor.setCursorPosition(Start);
    }
}

} // namespace

void TQtBinder::Dispatch(const std::function<void()>& Handler) {
    DispatchEvent(FBoxes, Handler);
    if (AfterEvent) {
        AfterEvent();
    }
}

void TQtBinder::BindCommon(TControl& Model, QWidget* Widget) {
    Register(Model, Widget);
    Observe(Model, Widget, [](TControl& M, QWidget& W) { RedrawCommon(M, W); });
}

void TQtBinder::Register(const TControl& Model, QWidget* Widget) {
    TakeIdentity(Model, *Widget);
    FWidgets[&Model] = Widget;
    // Labels bound before the control that they name.
    for (auto [First, Last] = FPendingBuddies.equal_range(&Model); First != Last;) {
        if (First->second) {
            First->second->setBuddy(Widget);
        }
        First = FPendingBuddies.erase(First);
    }
}

void TQtBinder::Bind(TLabel& Model, QLabel* Widget) {
    Register(Model, Widget);
    Widget->setTextFormat(Qt::PlainText);
    if (Model.FocusControl) {
        const auto Bound = FWidgets.find(Model.FocusControl);
        if (Bound != FWidgets.end() && Bound->second) {
            Widget->setBuddy(Bound->second);
        } else {
            FPendingBuddies.emplace(Model.FocusControl, Widget);
        }
    }
    Observe(Model, Widget, [](TLabel& M, QLabel& W) {
        RedrawCommon(M, W);
        W.setText(ToQString(M.Caption));
    });
}

void TQtBinder::Bind(TNumericField& Model, TQtNumericEdit* Widget) {
    Register(Model, Widget);
    Widget->setButtonSymbols(Model.Increment > 0 ? QAbstractSpinBox::UpDownArrows
                                                 : QAbstractSpinBox::NoButtons);
    // The wheel steps the field only once it has the focus, which a click
    // or Tab gives it.
    Widget->setFocusPolicy(Qt::StrongFocus);
    Widget->installEventFilter(new TWheelNeedsFocus(Widget));
    Widget->OnSelectsAllOnFocus = [&Model] { return Model.SelectsAllOnFocus(); };
    QLineEdit* Editor = Widget->Editor();
    Editor->installEventFilter(new TNumericEditorMouse(
        Editor, [&Model] { return Model.SelectsAllOnFocus(); },
        [Widget] { Widget->OnPaste(QClipboard::Selection); }));
    auto Redraw = Observe(Model, Widget, [](TNumericField& M, TQtNumericEdit& W) {
        RedrawCommon(M, W);
        const QString Text = ToQString(M.Text());
        if (W.Editor()->text() != Text) {
            W.Editor()->setText(Text);
            // A text replaced while the user is in the field (Clear, Alt+C)
            // is selected as entering the field would select it.
            if (W.hasFocus() && M.SelectsAllOnFocus()) {
                W.selectAll();
            }
        }
        W.update(); // the up/down buttons follow the value
    });
    // Shows the outcome of a user action; a failure on the way leaves the
    // field as its model redrew it. A step shows its selection only in a
    // field that has the focus.
    const auto Act = [this, &Model, Widget, Editor, Redraw](
                         const std::function<TEditOutcome(const TEditState&)>& Action,
                         bool Selects = true) {
        const TEditState Before = EditorState(*Editor);
        std::optional<TEditOutcome> Outcome;
        Dispatch([&] { Outcome = Action(Before); });
        Redraw();
        if (Outcome && Outcome->State.Text == Model.Text() && (Selects || Widget->hasFocus())) {
            ShowEditState(*Editor, Outcome->State);
        }
    };
    Widget->OnPaste = [Act, &Model, Editor](QClipboard::Mode Mode) {
        if (Mode == QClipboard::Selection) {
            Editor->deselect(); // the selection pastes at the cursor
        }
        const std::string Pasted = FromQString(QGuiApplication::clipboard()->text(Mode));
        Act([&](const TEditState& Before) { return Model.UserPaste(Before, Pasted); });
    };
    Widget->OnEdit = [Act, &Model, Editor](TQtNumericEdit::TEditKind Kind, const QString& Text) {
        using TEditKind = TQtNumericEdit::TEditKind;
        if (Kind == TEditKind::Cut && Editor->hasSelectedText()) {
            QGuiApplication::clipboard()->setText(Editor->selectedText());
        }
        Act([&](const TEditState& Before) {
            switch (Kind) {
            case TEditKind::Type:
                return Model.UserType(Before, FromQString(Text));
            case TEditKind::Backspace:
            case TEditKind::Delete:
                return Model.UserDelete(Before, Kind == TEditKind::Delete);
            case TEditKind::Cut:
                return Model.UserCut(Before);
            case TEditKind::Undo:
                break;
            }
            return Model.UserUndo(Before);
        });
    };
    Widget->OnCanUndo = [&Model] { return Model.CanUndo(); };
    // Any other change that the editor made itself.
    QObject::connect(Editor, &QLineEdit::textEdited, Widget, [Act, &Model](const QString& Text) {
        const std::string Before = Model.Text();
        const std::string After = FromQString(Text);
        if (After != Before) {
            Act([&](const TEditState&) { return Model.UserChange(Before, After); });
        }
    });
    QObject::connect(Widget, &QAbstractSpinBox::editingFinished, Widget, [this, &Model, Redraw] {
        // The field's context menu takes the focus while the user is still
        // in the field (its Undo and Paste work on the text as it is).
        if (QApplication::activePopupWidget() != nullptr) {
            return;
        }
        Dispatch([&] { Model.UserFinishEdit(); });
        Redraw();
    });
    Widget->OnStep = [Act, &Model](int Steps) {
        Act([&](const TEditState& Before) { return Model.UserStep(Before, Steps); }, false);
    };
    Widget->OnStepEnabled = [&Model] {
        QAbstractSpinBox::StepEnabled Steps = QAbstractSpinBox::StepNone;
        if (Model.CanStep(1)) {
            Steps |= QAbstractSpinBox::StepUpEnabled;
        }
        if (Model.CanStep(-1)) {
            Steps |= QAbstractSpinBox::StepDownEnabled;
        }
        return Steps;
    };
}

void TQtBinder::Bind(TEdit& Model, QLineEdit* Widget) {
    Register(Model, Widget);
    auto Redraw = Observe(Model, Widget, [](TEdit& M, QLineEdit& W) {
        RedrawCommon(M, W);
        const QString Text = ToQString(M.Text());
        if (W.text() != Text) {
            W.setText(Text);
        }
    });
    QObject::connect(Widget, &QLineEdit::textEdited, Widget,
                     [this, &Model, Redraw](const QString& Text) {
                         Dispatch([&] { Model.UserEdit(FromQString(Text)); });
                         Redraw();
                     });
}

void TQtBinder::Bind(TResultField& Model, QLineEdit* Widget) {
    Register(Model, Widget);
    Widget->setReadOnly(true);
    // Drawn on the window's colour, as read-only results look apart from
    // the inputs.
    new TWindowColouredBase(*Widget);
    Observe(Model, Widget, [](TResultField& M, QLineEdit& W) {
        RedrawCommon(M, W, M.ShowHint);
        const QString Text = ToQString(M.Text());
        if (W.text() != Text) {
            W.setText(Text);
            W.setCursorPosition(0); // a long text shows its beginning
        }
    });
}

void TQtBinder::Bind(TComboBox& Model, QComboBox* Widget, TPictureProvider Pictures) {
    Register(Model, Widget);
    Widget->setEditable(false);
    // The wheel changes the entry only once the list has the focus, which a
    // click or Tab gives it.
    Widget->setFocusPolicy(Qt::StrongFocus);
    Widget->installEventFilter(new TWheelNeedsFocus(Widget));
    auto Redraw = Observe(Model, Widget, [Pictures](TComboBox& M, QComboBox& W) {
        RedrawCommon(M, W);
        const QSignalBlocker Blocker(&W);
        const auto& Items = M.Items();
        bool Same = W.count() == static_cast<int>(Items.size());
        for (int I = 0; Same && I < W.count(); ++I) {
            Same = W.itemText(I) == ToQString(Items[I]);
        }
        if (!Same) {
            W.clear();
            for (std::size_t I = 0; I < Items.size(); ++I) {
                const std::string& Key = I < M.Pictures().size() ? M.Pictures()[I] : std::string();
                if (Pictures && !Key.empty()) {
                    W.addItem(Pictures(Key), ToQString(Items[I]));
                } else {
                    W.addItem(ToQString(Items[I]));
                }
            }
        }
        if (W.currentIndex() != M.ItemIndex()) {
            W.setCurrentIndex(M.ItemIndex());
        }
        W.setMaxVisibleItems(std::max(M.DropDownCount, 1));
    });
    QObject::connect(Widget, &QComboBox::activated, Widget, [this, &Model, Redraw](int Index) {
        Dispatch([&] { Model.UserSelect(Index); });
        Redraw();
    });
}

void TQtBinder::Bind(TCheckBox& Model, QCheckBox* Widget) {
    Register(Model, Widget);
    auto Redraw = Observe(Model, Widget, [](TCheckBox& M, QCheckBox& W) {
        RedrawCommon(M, W);
        W.setText(ToQString(M.Caption));
        if (W.isChecked() != M.Checked()) {
            const QSignalBlocker Blocker(&W);
            W.setChecked(M.Checked());
        }
    });
    QObject::connect(Widget, &QCheckBox::clicked, Widget, [this, &Model, Redraw] {
        Dispatch([&] { Model.UserClick(); });
        Redraw();
    });
}

void TQtBinder::Bind(TButton& Model, QAbstractButton* Widget, QMenu* DropdownMenu) {
    Register(Model, Widget);
    if (Model.Picture >= 0 && ButtonPictures) {
        Widget->setIcon(ButtonPictures(Model.Picture));
    }
    if (auto* Push = qobject_cast<QPushButton*>(Widget)) {
        Push->setDefault(Model.Default);
        Push->setFlat(Model.Flat);
    }
    if (auto* Tool = qobject_cast<QToolButton*>(Widget)) {
        Tool->setAutoRaise(Model.Flat);
        if (DropdownMenu) {
            Tool->setMenu(DropdownMenu);
            Tool->setPopupMode(QToolButton::InstantPopup);
        }
    }
    if (Model.Cancel) {
        FCancelButton = &Model;
    }
    auto Redraw = Observe(Model, Widget, [](TButton& M, QAbstractButton& W) {
        RedrawCommon(M, W);
        const QString Caption = ToQString(M.Caption);
        if (W.text() != Caption) {
            W.setText(Caption);
        }
        if (W.isCheckable() && W.isChecked() != M.Pressed()) {
            const QSignalBlocker Blocker(&W);
            W.setChecked(M.Pressed());
        }
    });
    QObject::connect(Widget, &QAbstractButton::clicked, Widget, [this, &Model, Redraw] {
        Dispatch([&] { Model.Click(); });
        Redraw();
    });
}

void TQtBinder::Bind(TPopupMenu& Model, QMenu* Widget) {
    Register(Model, Widget);
    auto Actions = std::make_shared<std::map<TMenuItem*, QPointer<QAction>>>();
    for (TMenuItem* Item : Model.Items) {
        auto* Action = new QAction(Widget);
        TakeName(*Item, *Action);
        Action->setSeparator(Item->IsSeparator());
        Action->setCheckable(Item->AutoCheck);
        Widget->addAction(Action);
        (*Actions)[Item] = Action;
        auto Redraw = Observe(*Item, Action, [](TMenuItem& M, QAction& A) {
            if (!M.IsSeparator()) {
                A.setText(ToQString(M.Caption));
            }
            A.setEnabled(M.Enabled());
            A.setToolTip(ToQString(M.Hint()));
            if (A.isCheckable() && A.isChecked() != M.Checked()) {
                const QSignalBlocker Blocker(&A);
                A.setChecked(M.Checked());
            }
        });
        QObject::connect(Action, &QAction::triggered, Widget, [this, Item, Redraw] {
            Dispatch([&] { Item->Click(); });
            Redraw();
        });
    }
    // What shows is decided each time the menu opens: the model's OnPopup
    // runs, then its separator rule.
    QObject::connect(Widget, &QMenu::aboutToShow, Widget, [this, &Model, Actions] {
        Dispatch([&] { Model.Popup(); });
        const std::vector<TMenuItem*> Shown = Model.ShownItems();
        const std::set<TMenuItem*> ShownSet(Shown.begin(), Shown.end());
        for (auto& [Item, Action] : *Actions) {
            if (Action) {
                Action->setVisible(ShownSet.count(Item) > 0);
            }
        }
    });
}

void TQtBinder::Bind(TListView& Model, QTreeView* Widget) {
    Register(Model, Widget);
    auto* Rows = new TQtListModel(Model, Widget);
    Widget->setModel(Rows);
    Widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Widget->setSelectionMode(QAbstractItemView::SingleSelection);
    Widget->setSelectionBehavior(QAbstractItemView::SelectRows);
    Widget->setAllColumnsShowFocus(true);
    Widget->setUniformRowHeights(true);
    Widget->setHeaderHidden(!Model.ShowColumnHeaders);
    Widget->header()->setStretchLastSection(false);
    for (int I = 0; I < static_cast<int>(Model.Columns.size()); ++I) {
        const TListColumn& Column = Model.Columns[I];
        if (Column.Width < 0) {
            Widget->header()->setSectionResizeMode(I, QHeaderView::Stretch);
        } else if (Column.Width > 0) {
            Widget->setColumnWidth(I, Column.Width);
        }
    }

    // Set while the view follows the model: its selection changes are not
    // the user's.
    auto Redrawing = std::make_shared<bool>(false);
    Observe(Model, Widget, [Rows, Redrawing](TListView& M, QTreeView& W) {
        RedrawCommon(M, W);
        *Redrawing = true;
        W.setRootIsDecorated(!M.Groups.empty());
        // Collapsed groups stay collapsed when the rows are taken anew.
        std::set<int> Collapsed;
        for (int G = 0; G < Rows->GroupCount(); ++G) {
            const QModelIndex Group = Rows->index(G, 0);
            if (!W.isExpanded(Group)) {
                Collapsed.insert(Rows->GroupOf(Group)->GroupID);
            }
        }
        if (Rows->Refresh()) {
            for (int G = 0; G < Rows->GroupCount(); ++G) {
                const QModelIndex Group = Rows->index(G, 0);
                W.setFirstColumnSpanned(G, QModelIndex(), true);
                W.setExpanded(Group, Collapsed.count(Rows->GroupOf(Group)->GroupID) == 0);
            }
        }
        const QModelIndex Wanted = Rows->IndexOfItem(M.ItemIndex());
        if (Wanted.isValid()) {
            if (W.currentIndex() != Wanted || !W.selectionModel()->isSelected(Wanted)) {
                W.setCurrentIndex(Wanted);
                W.scrollTo(Wanted); // opens its group when collapsed
            }
        } else {
            W.clearSelection();
        }
        *Redrawing = false;
    });

    // A group that cannot be collapsed opens again at once.
    QObject::connect(Widget, &QTreeView::collapsed, Widget,
                     [Rows, Widget](const QModelIndex& Index) {
                         const TListGroup* Group = Rows->GroupOf(Index);
                         if (Group && !Group->Collapsible) {
                             Widget->expand(Index);
                         }
                     });
    QObject::connect(Widget->selectionModel(), &QItemSelectionModel::selectionChanged, Widget,
                     [this, &Model, Widget, Rows, Redrawing] {
                         if (*Redrawing) {
                             return;
                         }
                         const QModelIndexList Selected = Widget->selectionModel()->selectedRows();
                         const int Index = Selected.isEmpty() ? -1 : Rows->ItemOf(Selected.first());
                         if (Index != Model.ItemIndex()) {
                             Dispatch([&] { Model.UserSelect(Index); });
                         }
                     });
    QObject::connect(Widget, &QAbstractItemView::doubleClicked, Widget,
                     [this, &Model, Rows](const QModelIndex& Index) {
                         if (Rows->ItemOf(Index) >= 0) {
                             Dispatch([&] { Model.UserDblClick(); });
                         }
                     });
}

} // namespace zovorad
