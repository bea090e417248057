// Binds the control models of forms/Controls.h to native Windows controls.
//
// A binding goes both ways, as the Qt one does:
//  - the user's actions on a control reach the model through its User*
//    calls (or Click), each run through TWin32Binder::Dispatch, so that a
//    failure shows the default error box and the program goes on;
//  - every change of the model redraws the control (text, selection, checked
//    and pressed states, enabled, visible, hint as tooltip). A redraw never
//    calls back into the model.
//
// The binder creates each control as a child of its window, named after the
// model (Find), in the order of the Bind calls: that order is the order of
// the Tab key, and a label bound just before its control gives that control
// its Alt letter and its name for screen readers. The window procedure of
// the parent hands WM_COMMAND and WM_NOTIFY to HandleCommand and
// HandleNotify. The models must outlive the binder; the binder goes with its
// window.
#pragma once

#include "forms/Controls.h"
#include "forms/Placement.h"

#include "platform/win32/Win32Api.h"

#include <commctrl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zovorad {

// From the models' places (pixels at 96 dpi for a font 13 pixels high) to
// one window's pixels (TPlacementScale), at the window's Dpi.
struct TWin32Scale : TPlacementScale {
    int Dpi = USER_DEFAULT_SCREEN_DPI;
};

// The system's message font at Dpi (the caller deletes it), and the height
// of a line of it in pixels.
HFONT CreateMessageFont(int Dpi);
// The bold font of Font (the caller deletes it).
HFONT CreateBoldFont(HFONT Font);
int LineHeight(HFONT Font);
// Gives Control the focus, its text selected when it is a field, as the
// dialog manager does when a field is tabbed to.
void FocusWithTextSelected(HWND Control);
// The width in pixels of Text in Font; with Prefix, "&" marks a letter as
// a label's caption does ("&&" is one "&").
int TextWidth(HFONT Font, const std::wstring& Text, bool Prefix = false);

// UTF-8 of the models and UTF-16 of the system.
std::wstring Wide(const std::string& Text);
std::string Narrow(const std::wstring& Text);
std::wstring WindowText(HWND Window);

class TWin32Binder;

// The texts of a window in Font at Dpi, measured for the placement rule.
class TWin32PlaceMeasure : public IPlaceMeasure {
public:
    TWin32PlaceMeasure(HFONT Font, int Dpi) : FFont(Font), FDpi(Dpi) {}
    int LineHeight() const override;
    int CaptionWidth(const TControl& Control) const override;
    int WrappedHeight(const TLabel& Label, int Width) const override;

private:
    HFONT FFont;
    int FDpi;
};

// The scale of a window of Controls in Font at Dpi (forms/Placement.h).
TWin32Scale ScaleFor(const std::vector<TControl*>& Controls, HFONT Font, int Dpi);

// Top-level windows: the outer size of Window for a client area of Client
// at Dpi in the window's own styles; the work area of its monitor; where a
// window of Size stands in the middle of Over, kept inside Work.
SIZE FrameSize(HWND Window, SIZE Client, int Dpi);
RECT WorkAreaOf(HWND Window);
POINT Centered(SIZE Size, const RECT& Over, const RECT& Work);

// Binds the controls of a window among Controls that the binder knows
// (labels, fields, lists, buttons, check boxes, report lists, lines, panels)
// in their focus order, each label just before its control; then the
// remaining labels, then the rest.
// The order of creation is the order of Tab, of the Alt letters and of the
// screen readers' names.
void BindInFocusOrder(TWin32Binder& Binder, const std::vector<TControl*>& Controls);

class TWin32Binder {
public:
    TWin32Binder(IMessageBoxes& Boxes, HWND Parent);
    TWin32Binder(const TWin32Binder&) = delete;
    TWin32Binder& operator=(const TWin32Binder&) = delete;
    ~TWin32Binder();

    IMessageBoxes& Boxes() const { return FBoxes; }
    HWND Parent() const { return FParent; }

    // Runs a user event: an exception is shown by the default error box and
    // goes no further. AfterEvent runs afterwards in every case.
    void Dispatch(const std::function<void()>& Handler);
    std::function<void()> AfterEvent;

    // The picture of a button by TButton::Picture index, at a size in
    // pixels; the binder deletes what it is given.
    std::function<HBITMAP(int Index, int Size)> ButtonPictures;
    // The picture of a drop-down list's entry by its index, at a size in
    // pixels; the binder destroys what it is given. Set before the list is
    // bound: a list whose model has pictures (TComboBox::Pictures) then
    // draws them before its entries.
    std::function<HICON(int Index, int Size)> EntryPictures;

    // --- Controls ---------------------------------------------------------------

    HWND Bind(TLabel& Model);
    // An edit control whose edits (typing, Backspace and Delete, cut,
    // paste, undo, steps) go to the model's User* calls with its text and
    // selection; it shows the text and selection that the model gives back
    // (the edit's own undo is not used). Any other change that the edit
    // makes itself goes through UserChange. Leaving the field or Enter
    // (FinishEditing) runs UserFinishEdit. A model with an Increment gets
    // up/down arrows, and the arrow keys and the wheel step it, the wheel
    // only while it has the focus. Receiving the focus, a click, and a text
    // replaced from code while it has the focus select the whole text when
    // the model says so.
    HWND Bind(TNumericField& Model);
    HWND Bind(TEdit& Model);
    // Read-only; the tooltip is the hint when the model shows its hint. The
    // start of a long text stays in view.
    HWND Bind(TResultField& Model);
    // A drop-down list; the wheel over it chooses only while it has the
    // focus.
    HWND Bind(TComboBox& Model);
    HWND Bind(TCheckBox& Model);
    // A push button; a model with a DropdownMenu opens that menu below it,
    // a flat one is a two-state button that shows the model's Pressed state.
    // The Default button answers Enter, the Cancel button Escape.
    HWND Bind(TButton& Model);
    // A horizontal line along the top edge of the model's place.
    HWND BindLine(TControl& Model);
    // A report list: columns, rows, selection and double click follow the
    // model. Groups are asked for; a system that refuses them (Wine) shows
    // the rows without their headers.
    HWND Bind(TListView& Model);
    // What long work shows (platform/win32/Win32WorkControls.cpp): a
    // static text, cut with an ellipsis (in its middle for a path, whose
    // hint is its tooltip), a progress bar, marquee while the position is
    // not known, and a chart drawn with the system's colours.
    HWND Bind(TLiveText& Model);
    HWND Bind(TProgressBar& Model);
    HWND Bind(TChart& Model);
    // A timer of the parent window: OnTimer runs every Interval while the
    // model is enabled. The parent's window procedure hands WM_TIMER to
    // HandleTimer.
    void Bind(TTimer& Model);
    bool HandleTimer(WPARAM Id);
    // The binding of Model's own kind (a plain TControl is a line, a panel
    // shows and hides its controls); nullptr for a kind without a control
    // (a panel, a menu, a timer).
    HWND BindAny(TControl& Model);
    // Model only shows or hides the controls Inside, bound before or after
    // it: each of them shows while both it and Model are visible.
    void BindPanel(TControl& Model, const std::vector<TControl*>& Inside);

    // --- Places -------------------------------------------------------------------

    // Places every bound control by the placement rule (forms/Placement.h)
    // at Scale, in Font.
    void Place(const TWin32Scale& Scale, HFONT Font);
    // Places every bound control in the message font at Dpi, which the
    // binder keeps, at the scale of a window of Controls in that font.
    void Layout(const std::vector<TControl*>& Controls, int Dpi);
    const TWin32Scale& Scale() const { return FScale; }
    HFONT Font() const { return FFont; }
    // How much taller than its place the window has to be: labels that
    // wrapped onto more lines than their places hold push what is below
    // them down.
    // The client size of a window of Form as placed, its extra height too.
    SIZE ClientSize(const TForm& Form) const {
        return {FScale.Across(Form.ClientWidth), FScale.Down(Form.ClientHeight) + FExtraHeight};
    }

    // --- Messages of the parent ---------------------------------------------------

    // True when the message belonged to a bound control.
    bool HandleCommand(WPARAM WParam, LPARAM LParam);
    bool HandleNotify(LPARAM LParam, LRESULT& Result);
    // WM_DRAWITEM: an entry of a list with pictures.
    bool HandleDrawItem(LPARAM LParam);
    // Enter: finishes the numeric field with the focus, then clicks the
    // Default button, if any. Escape clicks the Cancel button. True when a
    // button was there.
    bool Enter();
    bool Escape();
    // Finishes the numeric field that has the keyboard focus, if any.
    void FinishEditing();

    // --- Finding ---------------------------------------------------------------------

    // The control of the model of that name (a menu button, for a menu's
    // name), or nullptr.
    HWND Find(const std::string& Name) const;
    TControl* ModelOf(HWND Control) const;
    // The command of a menu item of that name (WM_COMMAND chooses it), or 0.
    UINT CommandOf(const std::string& ItemName) const;
    // The tooltip that the control shows now; empty: none.
    std::string TooltipOf(HWND Control) const;
    // The menu as it opens now: OnPopup runs, then the shown items become
    // its entries (commands as CommandOf). The caller destroys it.
    HMENU BuildMenu(TPopupMenu& Menu);
    // Opens the drop-down menu of a menu button below it.
    void OpenMenu(TButton& Button);
    // Closes a tooltip that shows (before a menu opens, say).
    void HideTooltip();
    // Sets the tooltip of a control of the parent; empty: none.
    void SetTooltip(HWND Control, const std::wstring& Text);

private:
    struct TBound;
    struct TNumeric;
    TBound& Add(TControl& Model, HWND Control);
    HWND Create(const wchar_t* Class, DWORD Style, DWORD ExStyle = 0);
    // Registers Redraw as the model's view and runs it once.
    void Observe(TControl& Model, std::function<void()> Redraw);
    void RedrawCommon(const TControl& Model, HWND Control, bool HintAsTooltip = true);
    // Gives the control the model's names for screen readers.
    void Describe(const TControl& Model, HWND Control);
    void PlaceOne(TBound& Bound, const TPlacement& Placement);
    static LRESULT CALLBACK NumericProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam,
                                        UINT_PTR Id, DWORD_PTR Data);
    static LRESULT CALLBACK WheelNeedsFocusProc(HWND Window, UINT Message, WPARAM WParam,
                                                LPARAM LParam, UINT_PTR Id, DWORD_PTR Data);
    // Runs a user action on the field's text and shows its outcome; a step
    // (Selects false) shows its selection only while the field has the
    // focus.
    bool NumericAct(TNumeric& N, const std::function<TEditOutcome(const TEditState&)>& Action,
                    bool Selects = true);
    void NumericPaste(TNumeric& N);
    void NumericStep(TNumeric& N, int Steps);
    void RedrawNumeric(TNumeric& N);
    void RedrawList(TListView& Model, HWND Control);
    // Runs the views of the controls bound to Model.
    void RedrawBound(const TControl& Model);

    IMessageBoxes& FBoxes;
    HWND FParent;
    HWND FTooltip = nullptr;
    void* FAccessibility = nullptr; // the system's IAccPropServices, once asked for
    TWin32Scale FScale;
    HFONT FFont = nullptr;
    HFONT FOwnFont = nullptr; // the one that Layout made
    HFONT FBoldFont = nullptr; // of the bold labels; the binder's
    int FNextId = 1000;
    // The height of the row controls: a list's when it cannot be as low
    // as a field.
    int FRowHeight = 0;
    int FExtraHeight = 0;
    UINT FNextCommand = 0x6000;
    std::vector<std::unique_ptr<TBound>> FBound;
    std::vector<std::unique_ptr<TNumeric>> FNumerics;
    std::map<HWND, TBound*> FByWindow;
    std::map<UINT, TMenuItem*> FCommands;
    std::map<UINT_PTR, TTimer*> FTimers;
    std::map<const TControl*, TControl*> FPanelOf;
    std::vector<HIMAGELIST> FImageLists;
    TButton* FDefaultButton = nullptr;
    TButton* FCancelButton = nullptr;
    // Set while a view redraws: the notifications it causes are not the
    // user's.
    bool FRedrawing = false;
    // Cleared when the binder goes: the models' views then do nothing.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace zovorad
