// Control models shared by every window: plain values, enabled states and
// change events, with no GUI toolkit in them. A front end binds real widgets
// to these models: it forwards the user's actions through the User* calls and
// redraws a widget whenever its model calls the view observers.
#pragma once

#include "core/Numeric.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zovorad {

inline constexpr const char* ApplicationTitle = "Zovorad";

// ---------------------------------------------------------------------------
// Outside world

// The locale's separators as UTF-8 texts (for example "," and "." or "." and ",").
struct TLocaleSeparators {
    std::string Decimal = ".";
    std::string Thousands = ",";
};

enum class TMsgIcon { Error, Information };

// Modal message boxes; each has one OK button and returns when it is closed.
class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // A message box with one OK button.
    virtual void MessageBox(const std::string& Text, const std::string& Caption, TMsgIcon Icon) = 0;
    // An information dialog showing the application's icon, with one button
    // captioned ButtonCaption.
    virtual void ShowInformation(const std::string& Title, const std::string& Message,
                                 const std::string& ButtonCaption) = 0;
};

// The text of an error as the default error box shows it: a full stop is
// appended when the last character sorts after the full stop.
std::string ErrorBoxText(const std::string& Message);

// The default error box: ErrorBoxText(Message), captioned with the
// application title, error icon, one OK button.
void ShowDefaultError(IMessageBoxes& Boxes, const std::string& Message);

// Runs Handler; an exception that leaves it is shown by the default error box
// and goes no further (the event ends, the program goes on); EAbort ends it
// silently. Every front end dispatches user events through this.
void DispatchEvent(IMessageBoxes& Boxes, const std::function<void()>& Handler);

// ---------------------------------------------------------------------------
// Observers

// The views that redraw a control when its model changes. Not copyable: a
// control has one identity.
class TControl {
public:
    TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    virtual ~TControl() = default;

    std::string Name; // the control name; the widget's objectName

    // Place in the client area of its window, in pixels at 96 dpi, and the
    // position in the keyboard focus order (-1: takes no focus).
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int TabOrder = -1;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
        Left = ALeft;
        Top = ATop;
        Width = AWidth;
        Height = AHeight;
    }

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value);

    // What a screen reader says of the control, where its caption or its
    // label's caption is missing or not enough; empty: the toolkit's own
    // (the caption, the label's caption, the hint).
    std::string AccessibleName;
    std::string AccessibleDescription;

    // A view registers to be told of every change of the control's state.
    void Observe(std::function<void()> View) { FViews.push_back(std::move(View)); }

protected:
    void Changed();

private:
    bool FEnabled = true;
    bool FVisible = true;
    std::string FHint;
    std::vector<std::function<void()>> FViews;
};

// ---------------------------------------------------------------------------
// Control lists

// The controls of a window in the order they are made. A window declares
// its list first and its controls as TListed members after it, so that each
// control adds itself as it is made: a new control is one declaration, and
// the list keeps the order of the declarations. A part of a window (the
// controls inside a panel) has a list of its own within the window's: its
// controls are in both.
class TControlList {
public:
    TControlList() = default;
    explicit TControlList(TControlList& Whole) : FWhole(&Whole) {}
    TControlList(const TControlList&) = delete;
    TControlList& operator=(const TControlList&) = delete;

    void Add(TControl& Control) {
        FControls.push_back(&Control);
        if (FWhole != nullptr) {
            FWhole->Add(Control);
        }
    }
    const std::vector<TControl*>& Controls() const { return FControls; }

private:
    TControlList* FWhole = nullptr;
    std::vector<TControl*> FControls;
};

// A control of class T that adds itself to List as it is made; the other
// arguments go to T's constructor.
template <class T> class TListed : public T {
public:
    template <class... TArgs>
    explicit TListed(TControlList& List, TArgs&&... Args) : T(std::forward<TArgs>(Args)...) {
        List.Add(*this);
    }
};

// Captions of labels, buttons, check boxes and menu items mark the letter
// after an '&' as the one that Alt chooses them with ("&Help"); "&&" shows
// one '&'.
class TLabel : public TControl {
public:
    std::string Caption;
    // Shown in bold and selectable with the mouse (a result to read).
    bool Bold = false;
    // Alt and the caption's marked letter move the focus here.
    TControl* FocusControl = nullptr;
    // A new caption while the label is shown (a live result).
    void SetCaption(const std::string& Value) {
        if (Caption != Value) {
            Caption = Value;
            Changed();
        }
    }
};

// A frame with a title (Caption) around the controls of its own list,
// whose places are given from the top left corner of its place. Its list is
// part of Whole, the window's.
class TGroupBox : public TLabel {
public:
    explicit TGroupBox(TControlList& Whole) : Inside(Whole) {}
    TControlList Inside;
};

class TButton;

// A part of a window that shows and hides the controls of its own list with
// it (the main window's details). Their places are the window's, as any
// other control's. Its list is part of Whole, the window's.
class TPanel : public TControl {
public:
    explicit TPanel(TControlList& Whole) : Inside(Whole) {}
    TControlList Inside;
    // The flat two-state button that opens and closes it, if any.
    TButton* Toggle = nullptr;
};

// ---------------------------------------------------------------------------
// Numeric field

// A number as a person pastes it into a numeric field: blanks and line
// breaks dropped, group separators taken out, the decimal mark made a full
// stop, and a trailing word (a unit name, say) split off.
struct TPastedNumber {
    std::string Number; // [sign] digits [. digits] [e [sign] digits]
    std::string Word;   // the letters (and '/') after the number; may be empty
};
// Where the decimal mark of Mantissa (digits, "." and ",") stands, or npos
// when it has none: the rule below, which typing follows too.
std::size_t DecimalMarkIn(const std::string& Mantissa, const TLocaleSeparators& Locale);
// Reads Text as a pasted number; false when it holds no number. Where both
// "." and "," appear, the last one is the decimal mark and the others group
// digits; one kind that appears more than once groups digits. One "." or ","
// alone is the decimal mark, unless it is the locale's thousands separator
// with one to three digits before it (not starting with 0) and exactly three
// after it: "1,234" is 1234 where "," groups thousands, and 1.234 where it is
// the decimal separator.
bool ReadPastedNumber(const std::string& Text, const TLocaleSeparators& Locale,
                      TPastedNumber& Result);

class TComboBox;

enum class TValueKind { Real, Whole };

// A field's text as the user sees it, with its selection: SelLength
// characters from SelStart (0: just the cursor, at SelStart). Positions
// count characters (Unicode code points) of the UTF-8 text, not bytes; each
// front end converts its own units to these once.
struct TEditState {
    std::string Text;
    int SelStart = 0;
    int SelLength = 0;
    bool operator==(const TEditState&) const = default;
};

// What a user action on a numeric field came to: whether the field took it,
// and the text and selection that it shows after it (as before when not).
struct TEditOutcome {
    bool Taken = false;
    TEditState State;
};

// A number with decimals and limits. Its value is always the number that its
// text shows (unless set by SetExactValue); empty text, or text that is no
// number, reads as the lower limit.
class TNumericField : public TControl {
public:
    TNumericField(const TLocaleSeparators& Locale, TValueKind Kind, int Decimals);

    // Raised on every change of the value, by typing or from code; never
    // when the value stays.
    std::function<void()> OnChange;

    // The unit list beside the field, if any: a pasted number that ends in
    // the name of one of its entries ("1.5 GB", in any case) chooses that
    // entry, as the user's choice does, before the number is written.
    TComboBox* UnitList = nullptr;
    // Runs the steps of such a paste (the unit, then the number); a window
    // holds its recalculation back over them, so that the new unit is never
    // computed with the old number. Empty: the steps just run.
    std::function<void(const std::function<void()>& Steps)> OnUnitAndValue;
    // Whether a number that the user types or pastes can be taken, read in
    // the entry Unit of UnitList (-1 without a list); empty: every number
    // can. One that cannot is refused: the field keeps the value it had and
    // OnOutOfRange runs, once, to say why.
    std::function<bool(Extended Value, int Unit)> InRange;
    std::function<void()> OnOutOfRange;
    // The unit of a field without a unit list ("ms"): a pasted number that
    // ends in its name, in any case, is taken as if the name were not there.
    std::string UnitName;
    // A pasted number ends in a word that names no unit of the field: the
    // paste is refused, and this says why.
    std::function<void(const std::string& Word)> OnUnknownUnit;

    Extended Value() const { return FValue; }
    // Brings Value within the enforced limits, shows it with the field's
    // decimals (every whole digit, never in exponent notation) and reads the
    // shown number back as the value.
    void SetValue(Extended Value);
    // The same, but the value stays Value itself, not rounded to what the
    // text shows: a number computed by a command is used as computed,
    // whatever the field's decimals show of it. It stays so through changes
    // of the decimals, until the user edits the field.
    void SetExactValue(Extended Value);
    // The value rounded to a whole number (ties to even), for whole fields.
    std::int64_t AsInteger() const;

    const std::string& Text() const { return FText; }

    TValueKind Kind() const { return FKind; }
    int Decimals() const { return FDecimals; }
    // At most this many decimals (never fewer than Decimals()): the field
    // then shows a number with as many decimals as it has, between the two,
    // and takes as many typed. So a number keeps the precision it was typed
    // or measured with ("0.125"), and a round one shows Decimals() ("50.0").
    int MaxDecimals() const { return std::max(FDecimals, FMaxDecimals); }
    void SetMaxDecimals(int Decimals);
    // Shows the kept number (the one last typed or set from code) again
    // with the new decimals, rounding it. So a round trip through fewer
    // decimals and back restores the number: 1.5 shown with 0 decimals
    // reads 2, and with 2 decimals again 1.50.
    void SetDecimals(int Decimals);

    Extended MinValue() const { return FMinValue; }
    Extended MaxValue() const { return FMaxValue; }
    bool MinEnforced() const { return FMinEnforced; }
    bool MaxEnforced() const { return FMaxEnforced; }
    // Changing a limit brings the current value within it at once.
    void SetMinValue(Extended Value, bool Enforced = true);
    void SetMaxValue(Extended Value, bool Enforced = true);
    void ClearMaxValue(); // no upper limit

    // Up/down buttons (and the arrow keys) with a step; 0 means none.
    Extended Increment = 0;
    void StepUp();
    void StepDown();
    // Whether a step up (Direction > 0) or down can change the value now:
    // the field steps, is enabled, and is not at that enforced limit.
    bool CanStep(int Direction) const;

    // The user edited the text to NewText. Returns false when the edit cannot
    // form a number (a key that is dropped) or gives a number out of range:
    // the text stays as it was. A number beyond an enforced limit is
    // replaced by the limit at once; an incomplete number ("", "-", ".") is
    // kept as typed and reads as the lower limit. Every field takes an
    // exponent ("1e6"). A field with decimals takes a typed "." and a typed
    // "," as its decimal mark, in every locale, but for the locale's group
    // separator followed by exactly three digits, which groups them as a
    // paste reads it (DecimalMarkIn): "1,500" is 1500 where "," groups
    // thousands. A field without decimals is a count: the locale's group
    // separator groups its digits ("10,000"), in groups of three, and it
    // takes no decimal mark. The field never shows group separators itself.
    bool UserEdit(const std::string& NewText);
    // The user pasted Pasted between Head and Tail, the texts before and
    // after the selection (or the cursor) that it replaces. The paste is read
    // by ReadPastedNumber; its word, when there is one, must name an entry
    // of UnitList, which is then chosen, or the field's UnitName. The text becomes Head, the number
    // and Tail, as if typed; decimals beyond the field's are rounded, as a
    // change of decimals rounds. Returns false when the field stays as it
    // was: no number, a word that names no unit, or a number out of range.
    bool UserPaste(const std::string& Head, const std::string& Pasted, const std::string& Tail);
    // The user left the field: the text is shown again in the field's format.
    void UserFinishEdit();

    // The user's actions on the text as the field shows it (Before, which
    // is the field's Text()). Each is judged as UserEdit judges the text it
    // makes; what the field shows afterwards is the outcome's state:
    // - not taken: Before, text and selection, unless a message on the way
    //   had the text shown anew (then the cursor is at its end);
    // - taken as made: the cursor after the typed or pasted text, or where
    //   the deleted text was;
    // - taken, but the field shows another text (a limit, a rounding): the
    //   whole text selected while SelectsAllOnFocus(), otherwise the cursor
    //   after a paste where its head and tail stand, or at the end.
    // Typed (a key, or an input method's text) replaces the selection.
    TEditOutcome UserType(const TEditState& Before, const std::string& Typed);
    // Delete (Forward) or Backspace: the selection goes, or else the
    // character after (before) the cursor; nothing there is not taken.
    TEditOutcome UserDelete(const TEditState& Before, bool Forward);
    // The selection goes (the front end has copied it to the clipboard);
    // without a selection nothing is taken.
    TEditOutcome UserCut(const TEditState& Before);
    // Pasted replaces the selection, as UserPaste(Head, Pasted, Tail) with
    // the texts before and after it.
    TEditOutcome UserPaste(const TEditState& Before, const std::string& Pasted);
    // Takes back the last edit that the field took from the user (one
    // level: undoing again takes back the undo). There is none once the
    // text was set otherwise (from code, by a step, on leaving the field).
    TEditOutcome UserUndo(const TEditState& Before);
    bool CanUndo() const;
    // Steps up (Steps > 0) or down, by the arrow keys, the up/down buttons
    // or the wheel; the whole text is then selected. Not taken where the
    // field has no steps or is disabled.
    TEditOutcome UserStep(const TEditState& Before, int Steps);
    // The toolkit changed the text in a way the field has no rule of its
    // own for (a drop, a word deleted): taken as typing the part of After
    // that differs from Before.
    TEditOutcome UserChange(const std::string& Before, const std::string& After);
    // Whether the field selects its whole text when it receives the focus
    // (by Tab, a click, its label's Alt letter, at start-up) or has its text
    // replaced while it has the focus (Clear), so that typing replaces it:
    // while the value is 0 ("0.00" would otherwise take a typed 7 at its end
    // as a third decimal, and read "70.00" with one typed at its start).
    bool SelectsAllOnFocus() const { return FValue == 0; }

    // The number shown for Value, in this field's format.
    std::string FormatValue(Extended Value) const;
    // The number a text reads as; false when it is no number.
    bool ParseText(const std::string& Text, Extended& Value) const;

private:
    Extended Clamp(Extended Value) const;
    void Assign(const std::string& Text, Extended Value);
    // The number a text in this field's format reads as.
    Extended ShownValue(const std::string& Text) const;
    // Shows the kept number with the field's decimals; the value becomes
    // the number shown (or the kept number itself while it is exact).
    void Show();
    // A text of the field read as a number: Plain is "[sign] digits [.
    // digits] [e [sign] digits]" (perhaps incomplete: "", "-", "1e"),
    // Fraction the digits after its decimal mark, and Placed whether its
    // group separators stand where groups of three go (the last may still
    // be short while nothing follows it).
    struct TReadText {
        std::string Plain;
        int Fraction = 0;
        bool Decimal = false;
        bool Placed = true;
    };
    // False when Text holds anything but a sign, digits, marks and an
    // exponent, or marks that no number has.
    bool ReadText(const std::string& Text, TReadText& Read) const;
    // Whether Text is, or can still become, a number of this field as typed.
    bool Typeable(const std::string& Text) const;
    // Takes Text, which Typeable accepted, as the user's.
    bool TakeTyped(const std::string& Text);
    // Whether the user's number can be taken; says so once when not.
    bool CheckInRange(Extended Value, int Unit);
    int UnitIndex() const;
    // Runs Take, which takes the text Head + Middle + Tail that the user's
    // action on Before makes; the outcome has the cursor after Middle where
    // the field shows that text. A taken action can be undone.
    TEditOutcome Judge(const TEditState& Before, const std::string& Head, const std::string& Middle,
                       const std::string& Tail, const std::function<bool()>& Take);
    // Where the cursor goes when the field shows a text other than the
    // user's; Head and Tail stand around a paste.
    TEditState Placed(const std::string& Head = {}, const std::string& Tail = {}) const;

    const TLocaleSeparators& FLocale;
    TValueKind FKind;
    int FDecimals;
    int FMaxDecimals = 0;
    Extended FMinValue = 0;
    Extended FMaxValue = 0;
    bool FMinEnforced = true;
    bool FMaxEnforced = false;
    Extended FValue = 0;
    // The number last typed or set from code, before rounding to the
    // decimals: every change of the decimals shows it again.
    Extended FKept = 0;
    // Set by SetExactValue: the value is FKept, not the number shown.
    bool FExact = false;
    std::string FText;
    // The state before the last edit taken from the user, and the text
    // that it left: UserUndo goes back to the one while the other shows.
    TEditState FUndo;
    std::string FUndoneText;
    bool FHasUndo = false;
};

// ---------------------------------------------------------------------------
// Lists, fields and buttons

// A drop-down list whose entries cannot be edited. The user's choice raises
// OnChange; a selection from code raises nothing.
class TComboBox : public TControl {
public:
    std::function<void()> OnChange;

    const std::vector<std::string>& Items() const { return FItems; }
    // Optional picture of each entry (a key the front end understands).
    const std::vector<std::string>& Pictures() const { return FPictures; }
    void AddItem(const std::string& Caption, const std::string& Picture = {});
    void ClearItems();

    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Index); // from code: no event
    void UserSelect(int Index);   // the user's choice: raises OnChange

    int DropDownCount = 8;

private:
    std::vector<std::string> FItems;
    std::vector<std::string> FPictures;
    int FItemIndex = -1;
};

// A one-line text field. OnChange runs after every change of the text, by
// typing or from code.
class TEdit : public TControl {
public:
    std::function<void()> OnChange;
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Text);
    void UserEdit(const std::string& Text) { SetText(Text); }

private:
    std::string FText;
};

// A read-only, selectable text field with a hint.
class TResultField : public TControl {
public:
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Text);
    bool ShowHint = false;

private:
    std::string FText;
};

class TCheckBox : public TControl {
public:
    std::string Caption;
    std::function<void()> OnClick; // the user toggled it

    bool Checked() const { return FChecked; }
    void SetChecked(bool Value); // from code: no event
    void UserClick();            // toggles, then OnClick (only while enabled)

private:
    bool FChecked = false;
};

// Runs OnTimer every Interval milliseconds while it is enabled and its
// window is shown. The front end keeps the time; tests fire it by hand.
class TTimer : public TControl {
public:
    int Interval = 1000;
    std::function<void()> OnTimer;
};

enum class TModalResult { None, Ok, Cancel };

class TForm;
class TPopupMenu;

// Push buttons, menu buttons and the flat two-state button.
class TButton : public TControl {
public:
    explicit TButton(TForm* Owner = nullptr) : FOwner(Owner) {}

    std::string Caption;
    int Tag = 0;
    int Picture = -1;                              // index into the window's pictures
    TModalResult ModalResult = TModalResult::None; // set on the owner before OnClick
    bool Default = false;                          // Enter
    bool Cancel = false;                           // Esc
    bool Flat = false;                             // drawn without a frame until hovered
    TPopupMenu* DropdownMenu = nullptr;            // a menu button: pressing opens this menu
    std::function<void()> OnClick;

    bool Pressed() const { return FPressed; }
    void SetPressed(bool Value);

    // A click: nothing while disabled; otherwise the button's modal result is
    // set on its form first, then OnClick runs (an exception passes on).
    void Click();

private:
    TForm* FOwner;
    bool FPressed = false;
};

// Sets up a dialog's OK and Cancel buttons: named "btnOk" and "btnCancel",
// captioned "&OK" and "&Cancel"; Enter clicks OK, which closes the dialog with
// OkResult (None: its OnClick decides), and Esc clicks Cancel, which closes
// it with Cancel. Both are 75 by 23 pixels, side by side at the right of a
// dialog 282 pixels wide, their tops at Top.
void SetupDialogButtons(TButton& Ok, TButton& Cancel, int Top,
                        TModalResult OkResult = TModalResult::Ok);

// The design-time set-up of a control: its name, place and size, and its
// place in the tab order (-1: the order in which the view adds it).
void SetupControl(TControl& Control, const char* Name, int Left, int Top, int Width, int Height,
                  int TabOrder = -1);
// A label, whose accelerator focuses FocusControl when one is given.
void SetupLabel(TLabel& Label, const char* Name, const char* Caption, int Left, int Top, int Width,
                int Height, TControl* FocusControl = nullptr);
// A control with a caption of its own (a button, a check box).
template <class TCaptioned>
void SetupCaptioned(TCaptioned& Control, const char* Name, const char* Caption, int Left, int Top,
                    int Width, int Height, int TabOrder = -1) {
    SetupControl(Control, Name, Left, Top, Width, Height, TabOrder);
    Control.Caption = Caption;
}

// ---------------------------------------------------------------------------
// Pop-up menus

class TMenuItem : public TControl {
public:
    std::string Caption; // "-" for a separator
    bool AutoCheck = false;
    std::function<void()> OnClick;

    bool IsSeparator() const { return Caption == "-"; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);

    // Chosen by the user: a checkable item toggles itself, then OnClick.
    void Click();

private:
    bool FChecked = false;
};

class TPopupMenu : public TControl {
public:
    std::function<void()> OnPopup; // about to open

    std::vector<TMenuItem*> Items;

    // Runs OnPopup, then returns the items to show: the visible ones, without
    // a separator that would stand first, last or next to another separator.
    std::vector<TMenuItem*> Popup();
    std::vector<TMenuItem*> ShownItems() const;
};

// ---------------------------------------------------------------------------
// List view in report style

class TListItem {
public:
    virtual ~TListItem() = default;
    std::string Caption;
    std::vector<std::string> SubItems;
    int GroupID = -1;
};

struct TListColumn {
    std::string Caption;
    int Width = 0; // 0: the toolkit's default; -1: fill the rest
    bool RightAligned = false;
};

struct TListGroup {
    int GroupID = 0;
    std::string Header;
    std::string Subtitle;
    bool Collapsible = true;
};

class TListView : public TControl {
public:
    std::vector<TListColumn> Columns;
    std::vector<TListGroup> Groups;
    bool ShowColumnHeaders = false;

    // A row became selected (true) or unselected (false).
    std::function<void(TListItem& Item, bool Selected)> OnSelectItem;
    std::function<void()> OnDblClick;

    // Adds a row of the list's item class T (default TListItem).
    template <class T = TListItem> T& Add() {
        auto Item = std::make_unique<T>();
        T& Ref = *Item;
        FItems.push_back(std::move(Item));
        Changed();
        return Ref;
    }
    void Clear();                      // removes every row; the selection goes with them, silently
    void ItemsChanged() { Changed(); } // after editing rows in place

    int Count() const { return static_cast<int>(FItems.size()); }
    TListItem& Item(int Index) const { return *FItems.at(Index); }

    int ItemIndex() const { return FItemIndex; }
    TListItem* Selected() const { return FItemIndex < 0 ? nullptr : FItems[FItemIndex].get(); }
    void SetItemIndex(int Index); // from code: no event

    // The user selects row Index (-1 clears the selection): the old row is
    // reported unselected, then the new one selected.
    void UserSelect(int Index);
    void UserDblClick();

private:
    std::vector<std::unique_ptr<TListItem>> FItems;
    int FItemIndex = -1;
};

// ---------------------------------------------------------------------------
// What long work shows while it runs

// A line of text that changes as the work goes on, shown as it is (no Alt
// letter) in the width of its place: a longer text is cut at its end, or in
// its middle when it is a path (whose whole text is then its hint).
class TLiveText : public TControl {
public:
    bool Path = false;
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value) {
        if (FText != Value) {
            FText = Value;
            Changed();
        }
    }

private:
    std::string FText;
};

// How far work has come: a busy bar until a position is known.
class TProgressBar : public TControl {
public:
    // 0 to 100; -1: not known.
    int Position() const { return FPosition; }
    void SetPosition(int Value) {
        Value = std::min(Value, 100);
        if (FPosition != Value) {
            FPosition = Value;
            Changed();
        }
    }

private:
    int FPosition = -1;
};

// A line chart of samples, the oldest at the left, filling its width however
// many there are; Scale is the text of its top line (the highest sample).
class TChart : public TControl {
public:
    const std::vector<Extended>& Samples() const { return FSamples; }
    const std::string& Scale() const { return FScale; }
    void SetSamples(std::vector<Extended> Samples, std::string Scale) {
        FSamples = std::move(Samples);
        FScale = std::move(Scale);
        Changed();
    }

private:
    std::vector<Extended> FSamples;
    std::string FScale;
};

// ---------------------------------------------------------------------------
// Forms

class TForm;

// Shows a form modally and returns how it was closed. The front end runs a
// nested event loop; tests substitute a script.
class IModalHost {
public:
    virtual ~IModalHost() = default;
    virtual TModalResult ShowModal(TForm& Form) = 0;
};

class TForm {
public:
    explicit TForm(IModalHost& Host) : FHost(Host) {}
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;
    virtual ~TForm() = default;

    std::string Caption;
    int ClientWidth = 0; // reference size in pixels at 96 dpi
    int ClientHeight = 0;

    // The pending result: the form closes after an event when it is not None.
    TModalResult ModalResult = TModalResult::None;

    // Shows the form modally; true exactly when it was closed with OK.
    bool Execute();

    // Every control of the form, in the order declared: what a front end
    // shows of it.
    const std::vector<TControl*>& Controls() const { return FControls.Controls(); }

protected:
    IModalHost& FHost;
    // Declared before the controls, which add themselves (TListed).
    TControlList FControls;
};

// Where a window of Height whose top is at Top goes after growing
// downwards, so that it stays inside the screen area from AreaTop to
// AreaEnd (its first row below): up as far as it must, never above
// AreaTop unless it was already above it.
inline int TopInsideArea(int Top, int Height, int AreaTop, int AreaEnd) {
    return std::max(std::min(Top, AreaEnd - Height), std::min(Top, AreaTop));
}

} // namespace zovorad
