/*
 * Turns the controls of a form into native child windows of one parent and keeps both sides in
 * step. Binding creates a window, records it by its handle and registers a redraw that copies the
 * model's state into it. Input goes the other way: the parent hands its command, notify, draw and
 * timer messages to the Handle methods, numeric fields catch theirs in a subclass procedure, and
 * both reach the model through Dispatch. FRedrawing marks changes made by the binding itself, so
 * that they are not taken for input. Windows are created without a size, so Place or Layout has to
 * follow the binding, and again for another font or DPI.
 */
#include "platform/win32/Win32Controls.h"

#include "forms/ScopedFlag.h"
#include "platform/win32/Win32Pictures.h"
#include "platform/windows/WideText.h"

#include <commctrl.h>
// The names for screen readers: this file defines the GUIDs it uses.
#include <initguid.h>
#include <oleacc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

namespace zovorad {

// ---------------------------------------------------------------------------
// Scale, fonts and texts

HFONT CreateMessageFont(int Dpi) {
    // The font belongs to the caller, who has to delete it once no control uses it any more;
    // Layout does so with FOwnFont. The call fails unless cbSize holds the size of the structure.
    NONCLIENTMETRICSW Metrics{};
    Metrics.cbSize = sizeof(Metrics);
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(Metrics), &Metrics, 0,
                                   static_cast<UINT>(Dpi))) {
        return CreateFontIndirectW(&Metrics.lfMessageFont);
    }
    // An older system: the font at the system's DPI, scaled to Dpi.
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(Metrics), &Metrics, 0);
    HDC Screen = GetDC(nullptr);
    const int SystemDpi = GetDeviceCaps(Screen, LOGPIXELSY);
    ReleaseDC(nullptr, Screen);
    // Font heights are proportional to the DPI, and the sign is kept: a height of -12 at 96 dpi
    // becomes -18 at 144.
    Metrics.lfMessageFont.lfHeight = MulDiv(Metrics.lfMessageFont.lfHeight, Dpi, SystemDpi);
    return CreateFontIndirectW(&Metrics.lfMessageFont);
}

namespace {

// A screen DC with Font selected, for measuring.
class TMeasureDc {
public:
    // FDc is declared before FOld and so is initialised first. The previous font is kept because a
    // font must not be deleted while it is selected in a device context.
    explicit TMeasureDc(HFONT Font) : FDc(GetDC(nullptr)) {
        FOld = SelectObject(FDc, Font);
    }
    ~TMeasureDc() {
        // The old font goes back before the context is released; from then on the owner of Font
        // may delete it.
        SelectObject(FDc, FOld);
        ReleaseDC(nullptr, FDc);
    }
    TMeasureDc(const TMeasureDc&) = delete;
    TMeasureDc& operator=(const TMeasureDc&) = delete;
    HDC Dc() const { return FDc; }

private:
    HDC FDc;
    HGDIOBJ FOld;
};

} // namespace

// Copies the description of Font and changes its weight only, so size and face stay the same. The
// new font is the caller's to delete; Font itself is left alone.
HFONT CreateBoldFont(HFONT Font) {
    LOGFONTW Face{};
    GetObjectW(Font, sizeof(Face), &Face);
    Face.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&Face);
}

// Works for any control: edit fields answer WM_GETDLGCODE with DLGC_HASSETSEL and get their whole
// text selected (0 to -1), while the others just take the focus.
void FocusWithTextSelected(HWND Control) {
    SetFocus(Control);
    if (SendMessageW(Control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
        SendMessageW(Control, EM_SETSEL, 0, -1);
    }
}

int LineHeight(HFONT Font) {
    TMeasureDc Dc(Font);
    TEXTMETRICW Metrics{};
    GetTextMetricsW(Dc.Dc(), &Metrics);
    return Metrics.tmHeight;
}

// With Prefix an ampersand marks the access key and takes no width, so "&Open" measures as "Open";
// without it the ampersand is measured as a character. The width is that of a single line, in
// pixels.
int TextWidth(HFONT Font, const std::wstring& Text, bool Prefix) {
    if (Text.empty()) {
        return 0;
    }
    TMeasureDc Dc(Font);
    RECT Box{0, 0, 0, 0};
    DrawTextW(Dc.Dc(), Text.c_str(), static_cast<int>(Text.size()), &Box,
              DT_CALCRECT | DT_SINGLELINE | (Prefix ? 0 : DT_NOPREFIX));
    return Box.right - Box.left;
}

std::wstring Wide(const std::string& Text) {
    return WideFromUtf8(Text);
}

std::string Narrow(const std::wstring& Text) {
    return Utf8FromWide(Text);
}

std::wstring WindowText(HWND Window) {
    // The buffer has room for the terminating null that GetWindowTextW writes. Its return value
    // leaves the null out, so the second resize cuts the text to what was really copied, down to
    // an empty string.
    std::wstring Text(static_cast<std::size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
    Text.resize(static_cast<std::size_t>(GetWindowTextW(Window, Text.data(),
                                                        static_cast<int>(Text.size()))));
    return Text;
}

int TWin32PlaceMeasure::LineHeight() const {
    return zovorad::LineHeight(FFont);
}

// Tells the layout how wide a caption really is in the current font. A check box adds the width of
// its mark and 6 pixels of space; controls that are neither check boxes nor labels give 0.
int TWin32PlaceMeasure::CaptionWidth(const TControl& Control) const {
    if (const auto* Check = dynamic_cast<const TCheckBox*>(&Control)) {
        const int Box = GetSystemMetricsForDpi(SM_CXMENUCHECK, static_cast<UINT>(FDpi)) + 6;
        return TextWidth(FFont, Wide(Check->Caption), true) + Box;
    }
    const auto* Label = dynamic_cast<const TLabel*>(&Control);
    if (Label && Label->Bold) {
        // Place shows bold labels in a bold font, which is wider than the plain one; measured in
        // the plain font, the caption could be cut off. This font serves the measurement alone and
        // is deleted at once.
        HFONT Bold = CreateBoldFont(FFont);
        const int Width = TextWidth(Bold, Wide(Label->Caption), true);
        DeleteObject(Bold);
        return Width;
    }
    return Label ? TextWidth(FFont, Wide(Label->Caption), true) : 0;
}

int TWin32PlaceMeasure::WrappedHeight(const TLabel& Label, int Width) const {
    TMeasureDc Dc(FFont);
    const std::wstring Text = Wide(Label.Caption);
    // With DT_CALCRECT and DT_WORDBREAK nothing is drawn: the text is broken at Width and the
    // bottom edge moves down to fit the lines. As the top is 0, the bottom is the height.
    RECT Box{0, 0, Width, 0};
    DrawTextW(Dc.Dc(), Text.c_str(), static_cast<int>(Text.size()), &Box,
              DT_CALCRECT | DT_WORDBREAK);
    return Box.bottom;
}

TWin32Scale ScaleFor(const std::vector<TControl*>& Controls, HFONT Font, int Dpi) {
    TWin32Scale Scale;
    // The inner call is the overload that takes a measure. Its result fills the base part of the
    // Win32 scale, which is why the DPI has to be set separately afterwards.
    static_cast<TPlacementScale&>(Scale) = ScaleFor(Controls, TWin32PlaceMeasure(Font, Dpi));
    Scale.Dpi = Dpi;
    return Scale;
}

SIZE FrameSize(HWND Window, SIZE Client, int Dpi) {
    // Grows a client area by the borders and caption that the window's own styles ask for at this
    // DPI. The rectangle grows to negative left and top values, hence the differences in the
    // result. FALSE stands for a window without a menu bar.
    RECT Frame{0, 0, Client.cx, Client.cy};
    AdjustWindowRectExForDpi(&Frame, static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_EXSTYLE)),
                             static_cast<UINT>(Dpi));
    return {Frame.right - Frame.left, Frame.bottom - Frame.top};
}

RECT WorkAreaOf(HWND Window) {
    MONITORINFO Monitor{};
    Monitor.cbSize = sizeof(Monitor);
    // A window that lies on no monitor gets the work area of the primary one, so the result is
    // usable in that case too. The work area leaves out the taskbar.
    GetMonitorInfoW(MonitorFromWindow(Window, MONITOR_DEFAULTTOPRIMARY), &Monitor);
    return Monitor.rcWork;
}

POINT Centered(SIZE Size, const RECT& Over, const RECT& Work) {
    // The lower bound is applied last, so a window larger than the work area keeps its left and
    // top edges in view. With a work area from 0 to 1920, a width of 2000 gives min(At, -80) and
    // then 0.
    const auto Inside = [](LONG At, LONG Size, LONG First, LONG End) {
        return std::max(First, std::min(At, End - Size));
    };
    return {Inside((Over.left + Over.right - Size.cx) / 2, Size.cx, Work.left, Work.right),
            Inside((Over.top + Over.bottom - Size.cy) / 2, Size.cy, Work.top, Work.bottom)};
}

// Controls are created in the order they are bound, and among child windows that is also the order
// of the Tab key. A label is bound directly before its field because screen readers take the text
// before a field as its name. A form with a label L for field E and a button B gives L, E, B.
void BindInFocusOrder(TWin32Binder& Binder, const std::vector<TControl*>& Controls) {
    std::set<TControl*> Done;
    const auto BindOnce = [&](TControl* Control) {
        // A control can turn up in several passes; the insertion succeeds the first time only, so
        // it gets one window.
        if (Done.insert(Control).second) {
            Binder.BindAny(*Control);
        }
    };
    // Each control of the focus order with the labels of it just before it.
    for (TControl* Control : FocusOrder(Controls)) {
        for (TControl* Other : Controls) {
            auto* Label = dynamic_cast<TLabel*>(Other);
            if (Label && Label->FocusControl == Control) {
                BindOnce(Label);
            }
        }
        BindOnce(Control);
    }
    // Then the other labels, and the rest, as listed.
    for (TControl* Control : Controls) {
        if (dynamic_cast<TLabel*>(Control)) {
            BindOnce(Control);
        }
    }
    for (TControl* Control : Controls) {
        BindOnce(Control);
    }
}

// ---------------------------------------------------------------------------
// Bindings

enum class TKind { Label, Numeric, Edit, Result, Combo, Check, Button, Line, List, Group };

// What the binder knows of one bound control. The entries are held by pointer, so their addresses
// stay valid in FByWindow while FBound grows. Model is not owned and has to live as long as input
// can arrive. Redraw stays empty until Observe sets it; OnCommand and OnNotify stay empty for
// kinds that take no such messages, which the Handle methods check.
struct TWin32Binder::TBound {
    TControl* Model = nullptr;
    HWND Control = nullptr;
    HWND UpDown = nullptr; // a numeric field's arrows
    TKind Kind = TKind::Label;
    std::function<void()> Redraw;
    std::function<void(WORD Code)> OnCommand;
    std::function<bool(NMHDR& Header, LRESULT& Result)> OnNotify;
};

// State of one numeric field for its subclass procedure, which receives the address of this
// structure as its data. It is therefore held by pointer in FNumerics and does not move when
// further fields are bound.
struct TWin32Binder::TNumeric {
    TWin32Binder* Binder = nullptr;
    TNumericField* Model = nullptr;
    HWND Edit = nullptr;
    // Set while a user's edit runs: the new text goes in as an edit that
    // the edit control can undo, so that its menu offers Undo.
    bool Editing = false;
};

// One tooltip window serves all controls of the parent. If it cannot be created FTooltip is null,
// and the methods that use it then do nothing.
TWin32Binder::TWin32Binder(IMessageBoxes& Boxes, HWND Parent) : FBoxes(Boxes), FParent(Parent) {
    FTooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Parent, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
}

// Models keep the redraws registered with them and may outlive the binder, so the flag is cleared
// first: a later change of a model then finds it false or gone and leaves the windows alone.
TWin32Binder::~TWin32Binder() {
    *FAlive = false;
    for (const auto& Timer : FTimers) {
        KillTimer(FParent, Timer.first);
    }
    if (FAccessibility) {
        static_cast<IAccPropServices*>(FAccessibility)->Release();
    }
    // A button does not take over the image list it is given, so the lists collected by PlaceOne
    // are destroyed here.
    for (HIMAGELIST Images : FImageLists) {
        ImageList_Destroy(Images);
    }
    // The tooltip is owned by the parent and goes with it, so the handle may already be dead when
    // the binder is destroyed after its window.
    if (FTooltip && IsWindow(FTooltip)) {
        DestroyWindow(FTooltip);
    }
    if (FOwnFont) {
        DeleteObject(FOwnFont);
    }
    if (FBoldFont) {
        DeleteObject(FBoldFont);
    }
}

// Handlers of user input and of timers all pass through here, so AfterEvent is the one place for
// work that has to follow an event. It runs once DispatchEvent has returned, when the models hold
// their new state.
void TWin32Binder::Dispatch(const std::function<void()>& Handler) {
    DispatchEvent(FBoxes, Handler);
    if (AfterEvent) {
        AfterEvent();
    }
}

// The window starts hidden and with no size: RedrawCommon shows it when its model is visible, and
// PlaceOne gives it its place. Taking the number from FNextId keeps the identifiers of the
// children apart.
HWND TWin32Binder::Create(const wchar_t* Class, DWORD Style, DWORD ExStyle) {
    const int Id = FNextId++;
    return CreateWindowExW(ExStyle, Class, L"", WS_CHILD | Style, 0, 0, 0, 0, FParent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                           GetModuleHandleW(nullptr), nullptr);
}

// Common part of the bindings. The caller sets Kind afterwards, and the handlers if there are any.
// The returned reference stays valid because the entry itself never moves, only the pointer to it.
TWin32Binder::TBound& TWin32Binder::Add(TControl& Model, HWND Control) {
    auto Bound = std::make_unique<TBound>();
    Bound->Model = &Model;
    Bound->Control = Control;
    TBound& Ref = *Bound;
    FBound.push_back(std::move(Bound));
    FByWindow[Control] = &Ref;
    Describe(Model, Control);
    // Font is known here only if Place has run before; then a control bound later gets it at once.
    // Otherwise Place sends it.
    if (FFont) {
        SendMessageW(Control, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
    }
    return Ref;
}

void TWin32Binder::Describe(const TControl& Model, HWND Control) {
    if (Model.AccessibleName.empty() && Model.AccessibleDescription.empty()) {
        return;
    }
    // Set where the model says more than the label before the control or
    // the control's own text; a system without the service (or a thread
    // without COM) keeps those.
    if (!FAccessibility) {
        // The service is created for the first control that needs it and then kept until the
        // destructor releases it. When that fails nothing is stored, so the next described control
        // tries again.
        IAccPropServices* Services = nullptr;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&Services)))) {
            return;
        }
        FAccessibility = Services;
    }
    auto* Services = static_cast<IAccPropServices*>(FAccessibility);
    if (!Model.AccessibleName.empty()) {
        Services->SetHwndPropStr(Control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 PROPID_ACC_NAME, Wide(Model.AccessibleName).c_str());
    }
    if (!Model.AccessibleDescription.empty()) {
        Services->SetHwndPropStr(Control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 PROPID_ACC_DESCRIPTION,
                                 Wide(Model.AccessibleDescription).c_str());
    }
}

// Registers Redraw with the model and runs it once, so that a new control shows the model's state
// from the start. The callback holds a weak pointer to the flag, not the binder: it neither keeps
// the binder's state alive nor draws after its end.
void TWin32Binder::Observe(TControl& Model, std::function<void()> Redraw) {
    std::weak_ptr<bool> Alive = FAlive;
    Model.Observe([Alive, Redraw] {
        if (auto Live = Alive.lock(); Live && *Live) {
            Redraw();
        }
    });
    // Redraw is also stored for RedrawBound and BindPanel, which call it without a change of the
    // model. Entries that already have one keep it, so a model bound to two controls redraws each
    // with its own function.
    for (auto& Bound : FBound) {
        if (Bound->Model == &Model && !Bound->Redraw) {
            Bound->Redraw = Redraw;
        }
    }
    Redraw();
}

void TWin32Binder::SetTooltip(HWND Control, const std::wstring& Text) {
    if (!FTooltip) {
        return;
    }
    // A tool is identified by hwnd and uId together; with TTF_IDISHWND the second is the control's
    // handle. TTF_SUBCLASS lets the tooltip watch the control's mouse messages by itself, so the
    // parent has nothing to relay.
    TTTOOLINFOW Tool{};
    Tool.cbSize = sizeof(Tool);
    Tool.hwnd = FParent;
    Tool.uId = reinterpret_cast<UINT_PTR>(Control);
    Tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    const bool Known = SendMessageW(FTooltip, TTM_GETTOOLINFOW, 0,
                                    reinterpret_cast<LPARAM>(&Tool)) != 0;
    // The query above fills the structure with what the tooltip holds, so the flags are set again
    // before it is used to change the tool.
    Tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    // An empty text removes the tool, so that no tip can appear; if there was none, nothing needs
    // doing.
    if (Text.empty()) {
        if (Known) {
            SendMessageW(FTooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
        }
        return;
    }
    std::wstring Copy = Text;
    Tool.lpszText = Copy.data();
    SendMessageW(FTooltip, Known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
                 reinterpret_cast<LPARAM>(&Tool));
}

std::string TWin32Binder::TooltipOf(HWND Control) const {
    if (!FTooltip) {
        return {};
    }
    TTTOOLINFOW Tool{};
    Tool.cbSize = sizeof(Tool);
    Tool.hwnd = FParent;
    Tool.uId = reinterpret_cast<UINT_PTR>(Control);
    if (!SendMessageW(FTooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&Tool))) {
        return {};
    }
    // The size of the buffer goes along in WParam and limits what is copied. The text is then cut
    // at its terminating null, since the rest of the buffer is still filled with nulls.
    std::wstring Buffer(8192, L'\0');
    Tool.lpszText = Buffer.data();
    SendMessageW(FTooltip, TTM_GETTEXTW, Buffer.size(), reinterpret_cast<LPARAM>(&Tool));
    Buffer.resize(wcslen(Buffer.c_str()));
    return Narrow(Buffer);
}

void TWin32Binder::HideTooltip() {
    if (FTooltip) {
        SendMessageW(FTooltip, TTM_POP, 0, 0);
    }
}

// The state that all controls share: enabled, visible and the tip. Enabled and visible are
// compared with the window first, so a redraw that changes neither sends nothing and does not
// flicker.
void TWin32Binder::RedrawCommon(const TControl& Model, HWND Control, bool HintAsTooltip) {
    const bool Enabled = Model.Enabled();
    if ((IsWindowEnabled(Control) != FALSE) != Enabled) {
        EnableWindow(Control, Enabled);
    }
    bool Visible = Model.Visible();
    // A control inside a panel shows only while both are visible. Hiding the panel leaves the
    // control's own Visible untouched, so showing it again brings back just the controls that were
    // visible before.
    if (auto Panel = FPanelOf.find(&Model); Panel != FPanelOf.end()) {
        Visible = Visible && Panel->second->Visible();
    }
    // Reads the control's own style bit. IsWindowVisible would also be false while the parent is
    // still hidden, and controls would then look hidden although they are set to show.
    const bool Shown = (GetWindowLongPtrW(Control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (Shown != Visible) {
        ShowWindow(Control, Visible ? SW_SHOWNA : SW_HIDE);
    }
    SetTooltip(Control, HintAsTooltip ? Wide(Model.Hint()) : std::wstring());
}

namespace {

// Setting a text repaints the control even when it is the same one, so equal texts are skipped.
void SetTextIfChanged(HWND Control, const std::wstring& Text) {
    if (WindowText(Control) != Text) {
        SetWindowTextW(Control, Text.c_str());
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Labels, lines and panels

HWND TWin32Binder::Bind(TLabel& Model) {
    // A group box is a kind of label to the model but a button class to Windows, so its real type
    // has to be asked for. Labels start as a single line; PlaceOne changes the style of those that
    // have to wrap.
    const bool Group = dynamic_cast<TGroupBox*>(&Model) != nullptr;
    HWND Control = Group ? Create(WC_BUTTONW, BS_GROUPBOX) : Create(WC_STATICW, SS_LEFTNOWORDWRAP);
    if (Group) {
        // Below the controls inside it.
        SetWindowPos(Control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    TBound& Bound = Add(Model, Control);
    Bound.Kind = Group ? TKind::Group : TKind::Label;
    Observe(Model, [this, &Model, Control] {
        RedrawCommon(Model, Control);
        SetTextIfChanged(Control, Wide(Model.Caption));
    });
    return Control;
}

// Also the last resort of BindAny: a model that no other binding takes is shown as an etched line.
HWND TWin32Binder::BindLine(TControl& Model) {
    HWND Control = Create(WC_STATICW, SS_ETCHEDHORZ);
    TBound& Bound = Add(Model, Control);
    Bound.Kind = TKind::Line;
    Observe(Model, [this, &Model, Control] { RedrawCommon(Model, Control); });
    return Control;
}

// A panel has no window here; it is an entry in FPanelOf for each control inside, which
// RedrawCommon looks up. The map has to be filled before Redraw runs, because Redraw finds the
// controls through it.
void TWin32Binder::BindPanel(TControl& Model, const std::vector<TControl*>& Inside) {
    for (TControl* Control : Inside) {
        FPanelOf[Control] = &Model;
    }
    std::weak_ptr<bool> Alive = FAlive;
    const auto Redraw = [this, Alive, &Model] {
        if (auto Live = Alive.lock(); !Live || !*Live) {
            return;
        }
        for (auto& Bound : FBound) {
            auto Panel = FPanelOf.find(Bound->Model);
            if (Panel != FPanelOf.end() && Panel->second == &Model && Bound->Redraw) {
                Bound->Redraw();
            }
        }
    };
    // The controls bound before it too.
    Redraw();
    // Registered with the model directly instead of through Observe: there is no bound entry to
    // store it in, it has already run, and it checks the flag itself.
    Model.Observe(Redraw);
}

// ---------------------------------------------------------------------------
// Numeric fields

HWND TWin32Binder::Bind(TNumericField& Model) {
    HWND Edit = Create(WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    TBound& Bound = Add(Model, Edit);
    Bound.Kind = TKind::Numeric;
    auto Numeric = std::make_unique<TNumeric>();
    Numeric->Binder = this;
    Numeric->Model = &Model;
    Numeric->Edit = Edit;
    TNumeric& N = *Numeric;
    FNumerics.push_back(std::move(Numeric));
    // The number 1 together with the procedure names this subclass, and its removal in
    // WM_NCDESTROY has to use the same pair. The edit gets its first text afterwards, so the
    // procedure sees that as well.
    SetWindowSubclass(Edit, NumericProc, 1, reinterpret_cast<DWORD_PTR>(&N));
    if (Model.Increment > 0) {
        Bound.UpDown = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS,
                                       0, 0, 0, 0, FParent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(FNextId++)),
                                       GetModuleHandleW(nullptr), nullptr);
        // The arrows only say which way: the model steps, and their own
        // position stays in the middle.
        SendMessageW(Bound.UpDown, UDM_SETRANGE32, 0, 1000);
        SendMessageW(Bound.UpDown, UDM_SETPOS32, 0, 500);
        // The arrows send their notification with their own handle, so they lead to the same entry
        // as the edit field.
        FByWindow[Bound.UpDown] = &Bound;
        Bound.OnNotify = [this, &N](NMHDR& Header, LRESULT& Result) {
            if (Header.code != UDN_DELTAPOS) {
                return false;
            }
            const auto& Delta = reinterpret_cast<NMUPDOWN&>(Header);
            // The size of iDelta can grow while an arrow is held; its sign alone counts, so one
            // notification is one step of the model.
            NumericStep(N, Delta.iDelta > 0 ? 1 : -1);
            Result = TRUE; // the position stays
            return true;
        };
    }
    Observe(Model, [this, &N] { RedrawNumeric(N); });
    return Edit;
}

// Brings edit, arrows and text in line with the model. The text is replaced only when it differs,
// because a replacement loses the cursor and the selection.
void TWin32Binder::RedrawNumeric(TNumeric& N) {
    TNumericField& M = *N.Model;
    RedrawCommon(M, N.Edit);
    TBound* Bound = FByWindow[N.Edit];
    if (Bound->UpDown) {
        // The arrows follow the field's state but get no tip of their own.
        RedrawCommon(M, Bound->UpDown, false);
    }
    const std::wstring Text = Wide(M.Text());
    if (WindowText(N.Edit) != Text) {
        {
            // EM_REPLACESEL below comes back to NumericProc, which would give it to the model as
            // input; the flag makes the procedure pass it on. It is confined to this block and so
            // is reset before the selection is set.
            const TScopedFlag Redrawing(FRedrawing);
            if (N.Editing) {
                // The whole text is selected and replaced, with TRUE for a change that can be
                // undone. SetWindowTextW in the other branch empties the edit control's undo
                // buffer.
                SendMessageW(N.Edit, EM_SETSEL, 0, -1);
                SendMessageW(N.Edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Text.c_str()));
            } else {
                SetWindowTextW(N.Edit, Text.c_str());
            }
        }
        // A text replaced while the user is in the field (Clear) is
        // selected as entering the field would select it; otherwise the
        // cursor goes to its end. A field without the focus keeps the
        // start of its text in view.
        if (GetFocus() == N.Edit) {
            if (M.SelectsAllOnFocus()) {
                SendMessageW(N.Edit, EM_SETSEL, 0, -1);
            } else {
                SendMessageW(N.Edit, EM_SETSEL, Text.size(), Text.size());
            }
        }
    }
}

namespace {

// The edit control counts UTF-16 units, the model characters (code points).
bool PairAt(const std::wstring& Text, std::size_t I) {
    // A character outside the basic plane takes two units, a high and a low surrogate. Half a pair
    // on its own counts as one character, so the counting below moves on over broken text too.
    return I + 1 < Text.size() && IS_HIGH_SURROGATE(Text[I]) && IS_LOW_SURROGATE(Text[I + 1]);
}
// For a text of one surrogate pair and a digit, 3 units give 2 characters and 2 units give 1. An
// offset inside the pair counts the pair as a whole, and one past the end gives the length of the
// text.
int CharsBefore(const std::wstring& Text, std::size_t Units) {
    int Chars = 0;
    for (std::size_t I = 0; I < std::min(Units, Text.size()); I += PairAt(Text, I) ? 2 : 1) {
        ++Chars;
    }
    return Chars;
}
// The way back: in the same text of a pair and a digit, 1 character gives unit 2 and 2 characters
// give unit 3. It stops at the end of the text, so a position that is too large becomes the end.
std::size_t UnitsBefore(const std::wstring& Text, int Chars) {
    std::size_t I = 0;
    for (int C = 0; C < Chars && I < Text.size(); ++C) {
        I += PairAt(Text, I) ? 2 : 1;
    }
    return I;
}

// The edit control's text and selection, and back.
TEditState EditState(HWND Edit) {
    const std::wstring Text = WindowText(Edit);
    DWORD Start = 0;
    DWORD End = 0;
    SendMessageW(Edit, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
    const int From = CharsBefore(Text, Start);
    // Start and length are in characters. With a selection from unit 2 to 3 behind one surrogate
    // pair, From is 1 and the length is 2 - 1 = 1.
    return {Narrow(Text), From, std::max(CharsBefore(Text, End) - From, 0)};
}
void ShowEditState(HWND Edit, const TEditState& State) {
    // Positions are converted by the text that the control holds now, so the new text has to be in
    // the control before this is called.
    const std::wstring Text = WindowText(Edit);
    const std::size_t Start = UnitsBefore(Text, State.SelStart);
    const std::size_t End = UnitsBefore(Text, State.SelStart + State.SelLength);
    SendMessageW(Edit, EM_SETSEL, Start, End);
}

} // namespace

// Runs one user action on a numeric field: the model gets the text and selection as they are,
// decides, and the result is drawn. Selects is true for edits, which go in undoable and place the
// cursor; steps pass false, and then the selection is set only in a field with the focus. The
// result says whether the model took the action.
bool TWin32Binder::NumericAct(TNumeric& N,
                              const std::function<TEditOutcome(const TEditState&)>& Action,
                              bool Selects) {
    const TEditState Before = EditState(N.Edit);
    std::optional<TEditOutcome> Outcome;
    // Set around the dispatch, because the model's change can redraw the field while the action is
    // still running, and that redraw has to know how to put the text in.
    N.Editing = Selects;
    Dispatch([&] { Outcome = Action(Before); });
    N.Editing = false;
    // Needed even if the model reported no change: the control may already hold a text that the
    // model turned down, as after Checked, and is set back here.
    RedrawNumeric(N);
    // A failure on the way leaves the field as its model redrew it.
    if (Outcome && Outcome->State.Text == N.Model->Text() &&
        (Selects || GetFocus() == N.Edit)) {
        ShowEditState(N.Edit, Outcome->State);
    }
    return Outcome && Outcome->Taken;
}

// Without a text on the clipboard, or when it cannot be opened, Pasted stays empty and the model
// still decides. The text is copied and the clipboard closed before the model runs, so that no
// handler holds it up for other programs.
void TWin32Binder::NumericPaste(TNumeric& N) {
    std::wstring Pasted;
    if (OpenClipboard(N.Edit)) {
        if (HANDLE Data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* Chars = static_cast<const wchar_t*>(GlobalLock(Data))) {
                Pasted = Chars;
                GlobalUnlock(Data);
            }
        }
        CloseClipboard();
    }
    NumericAct(N, [&](const TEditState& Before) { return N.Model->UserPaste(Before, Narrow(Pasted)); });
}

void TWin32Binder::NumericStep(TNumeric& N, int Steps) {
    NumericAct(
        N, [&](const TEditState& Before) { return N.Model->UserStep(Before, Steps); }, false);
}

// Stands between Windows and the edit control. For typing, deleting, cutting, pasting and undo the
// control's own handling is skipped: the model works out the new text and RedrawNumeric puts it
// in. Where the control has to act itself, Checked compares the text before and after. Messages
// that leave the switch by break get the default handling.
LRESULT CALLBACK TWin32Binder::NumericProc(HWND Window, UINT Message, WPARAM WParam,
                                           LPARAM LParam, UINT_PTR, DWORD_PTR Data) {
    auto& N = *reinterpret_cast<TNumeric*>(Data);
    TWin32Binder& B = *N.Binder;
    TNumericField& M = *N.Model;
    const auto Act = [&](const std::function<TEditOutcome(const TEditState&)>& Action) {
        return B.NumericAct(N, Action);
    };
    // Runs the edit's own handling of a message that may change the text in
    // a way of its own, then lets the model judge the change.
    const auto Checked = [&] {
        // The text is read before the default handling, since afterwards the control holds the new
        // one. That is also why the state passed to the action is ignored: the model gets both
        // texts instead.
        const std::string Before = Narrow(WindowText(Window));
        const LRESULT Result = DefSubclassProc(Window, Message, WParam, LParam);
        const std::string After = Narrow(WindowText(Window));
        if (After != Before) {
            Act([&](const TEditState&) { return M.UserChange(Before, After); });
        }
        return Result;
    };
    switch (Message) {
    case WM_CHAR:
        // Backspace arrives as a character and deletes backwards (false); the Delete key comes as
        // WM_KEYDOWN below and deletes forwards (true).
        if (WParam == VK_BACK) {
            Act([&](const TEditState& Before) { return M.UserDelete(Before, false); });
            return 0;
        }
        // Ctrl+V, Ctrl+X, Ctrl+C and Ctrl+Z come back as WM_PASTE, WM_CUT,
        // WM_COPY and WM_UNDO; other control characters change nothing.
        if (WParam < L' ') {
            break;
        }
        Act([&](const TEditState& Before) {
            return M.UserType(Before, Narrow(std::wstring(1, static_cast<wchar_t>(WParam))));
        });
        return 0;
    case WM_CUT:
        // The control copies the selection while it is still there, then the model removes it.
        // WM_CLEAR enters below and so deletes without touching the clipboard.
        DefSubclassProc(Window, WM_COPY, 0, 0);
        [[fallthrough]];
    case WM_CLEAR:
        Act([&](const TEditState& Before) { return M.UserCut(Before); });
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        // Undo is the model's history, not the edit control's own. The answer tells the sender
        // whether anything was undone.
        return Act([&](const TEditState& Before) { return M.UserUndo(Before); }) ? TRUE : FALSE;
    case EM_CANUNDO:
        return M.CanUndo() ? TRUE : FALSE;
    case WM_PASTE:
        B.NumericPaste(N);
        return 0;
    case WM_KEYDOWN: {
        const bool Shift = GetKeyState(VK_SHIFT) < 0;
        const bool Control = GetKeyState(VK_CONTROL) < 0;
        // Shift+Delete and Shift+Insert are the older keys for cut and paste; sent as messages,
        // they take the same path as the menu commands.
        if (WParam == VK_DELETE && Shift) {
            return SendMessageW(Window, WM_CUT, 0, 0);
        }
        if (WParam == VK_INSERT && Shift) {
            return SendMessageW(Window, WM_PASTE, 0, 0);
        }
        if (WParam == VK_DELETE && !Control) {
            Act([&](const TEditState& Before) { return M.UserDelete(Before, true); });
            return 0;
        }
        // In a field that steps, the up and down arrows count; with no increment they go on to
        // Checked and move the cursor as in a plain edit field.
        if ((WParam == VK_UP || WParam == VK_DOWN) && M.Increment > 0) {
            B.NumericStep(N, WParam == VK_UP ? 1 : -1);
            return 0;
        }
        // The other keys, Ctrl+Delete among them, are left to the control, and a change of the
        // text that comes of one is then shown to the model.
        return Checked();
    }
    case WM_IME_CHAR:
    case EM_REPLACESEL:
        // Not the binding's own replacement of the text (RedrawNumeric).
        if (B.FRedrawing) {
            break;
        }
        return Checked();
    case WM_SETFOCUS: {
        // The control handles the focus first; the selection is set afterwards so that the default
        // handling cannot undo it.
        const LRESULT Result = DefSubclassProc(Window, Message, WParam, LParam);
        if (M.SelectsAllOnFocus()) {
            SendMessageW(Window, EM_SETSEL, 0, -1);
        }
        return Result;
    }
    case WM_LBUTTONUP: {
        // Pressing the mouse button puts the cursor where the pointer is and drops the selection
        // made on focus, so the whole text is selected again on release.
        const LRESULT Result = DefSubclassProc(Window, Message, WParam, LParam);
        if (M.SelectsAllOnFocus()) {
            SendMessageW(Window, EM_SETSEL, 0, -1);
        }
        return Result;
    }
    case WM_KILLFOCUS: {
        const LRESULT Result = DefSubclassProc(Window, Message, WParam, LParam);
        // Leaving the field ends the edit, and the model may then rewrite its text. The redraw
        // follows in any case, so the field shows what the model has settled on.
        B.Dispatch([&] { M.UserFinishEdit(); });
        B.RedrawNumeric(N);
        return Result;
    }
    case WM_MOUSEWHEEL:
        // Steps only a field that has the focus; otherwise the wheel is
        // the window's, under the pointer.
        if (GetFocus() == Window && M.Increment > 0) {
            // One notch is 120: a delta of 240 gives 2 steps up and -120 one step down. A finer
            // movement such as 60 gives 0 and changes nothing, but the message still ends here and
            // scrolls nothing else.
            const int Notches = GET_WHEEL_DELTA_WPARAM(WParam) / WHEEL_DELTA;
            if (Notches != 0) {
                B.NumericStep(N, Notches);
            }
            return 0;
        }
        if (GetFocus() != Window) {
            return SendMessageW(GetParent(Window), Message, WParam, LParam);
        }
        break;
    case WM_NCDESTROY:
        // A subclass has to be removed before its window is gone; this is the last message the
        // window receives.
        RemoveWindowSubclass(Window, NumericProc, 1);
        break;
    default:
        break;
    }
    return DefSubclassProc(Window, Message, WParam, LParam);
}

// Enter can press the default button while the focus stays in the field, so WM_KILLFOCUS does not
// come. This ends the edit in its place, before the button's handler reads the model. Without a
// focused numeric field nothing happens.
void TWin32Binder::FinishEditing() {
    HWND Focus = GetFocus();
    for (auto& N : FNumerics) {
        if (N->Edit == Focus) {
            Dispatch([&] { N->Model->UserFinishEdit(); });
            RedrawNumeric(*N);
        }
    }
}

// ---------------------------------------------------------------------------
// Text fields

HWND TWin32Binder::Bind(TEdit& Model) {
    HWND Control = Create(WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    TBound& Bound = Add(Model, Control);
    Bound.Kind = TKind::Edit;
    Observe(Model, [this, &Model, Control] {
        RedrawCommon(Model, Control);
        const std::wstring Text = Wide(Model.Text());
        if (WindowText(Control) != Text) {
            // SetWindowTextW makes the control report EN_CHANGE during the call. The flag keeps
            // the handler below from returning the model's own text to it as an edit.
            const TScopedFlag Redrawing(FRedrawing);
            SetWindowTextW(Control, Text.c_str());
        }
    });
    Bound.OnCommand = [this, &Model, Control](WORD Code) {
        if (Code == EN_CHANGE && !FRedrawing) {
            Dispatch([&] { Model.UserEdit(Narrow(WindowText(Control))); });
        }
    };
    return Control;
}

// The field is read-only, so it needs no OnCommand: text flows from the model to the window alone,
// and can still be selected and copied.
HWND TWin32Binder::Bind(TResultField& Model) {
    HWND Control = Create(WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE);
    TBound& Bound = Add(Model, Control);
    Bound.Kind = TKind::Result;
    Observe(Model, [this, &Model, Control] {
        RedrawCommon(Model, Control, Model.ShowHint);
        const std::wstring Text = Wide(Model.Text());
        if (WindowText(Control) != Text) {
            SetWindowTextW(Control, Text.c_str());
            // A long text shows its beginning.
            SendMessageW(Control, EM_SETSEL, 0, 0);
            SendMessageW(Control, EM_SCROLLCARET, 0, 0);
        }
    });
    return Control;
}

// ---------------------------------------------------------------------------
// Lists, check boxes and buttons

LRESULT CALLBACK TWin32Binder::WheelNeedsFocusProc(HWND Window, UINT Message, WPARAM WParam,
                                                   LPARAM LParam, UINT_PTR, DWORD_PTR) {
    if (Message == WM_MOUSEWHEEL && GetFocus() != Window) {
        // On to the window under the list, instead of changing its entry
        // as the pointer happens to cross it.
        return SendMessageW(GetParent(Window), Message, WParam, LParam);
    }
    if (Message == WM_NCDESTROY) {
        RemoveWindowSubclass(Window, WheelNeedsFocusProc, 2);
    }
    return DefSubclassProc(Window, Message, WParam, LParam);
}

HWND TWin32Binder::Bind(TComboBox& Model) {
    // EntryPictures has to be set before this call, as the style of a combo box is fixed when it
    // is created. Owner drawing sends the entries to HandleDrawItem; CBS_HASSTRINGS keeps their
    // texts in the control, where the comparison below reads them.
    const bool Pictures = EntryPictures && !Model.Pictures().empty();
    HWND Control = Create(WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                                            (Pictures ? CBS_OWNERDRAWFIXED | CBS_HASSTRINGS : 0));
    TBound& Bound = Add(Model, Control);
    Bound.Kind = TKind::Combo;
    SetWindowSubclass(Control, WheelNeedsFocusProc, 2, 0);
    Observe(Model, [this, &Model, Control] {
        RedrawCommon(Model, Control);
        const auto& Items = Model.Items();
        // The entries are compared one by one and refilled only on a difference, so that an
        // ordinary change of selection does not rebuild the list.
        bool Same = SendMessageW(Control, CB_GETCOUNT, 0, 0) == static_cast<LRESULT>(Items.size());
        for (std::size_t I = 0; Same && I < Items.size(); ++I) {
            const auto Length = SendMessageW(Control, CB_GETLBTEXTLEN, I, 0);
            // CB_GETLBTEXTLEN gives -1 on an error, which counts as an empty entry. The extra unit
            // is for the terminating null and is cut off again below.
            std::wstring Entry(static_cast<std::size_t>(std::max<LRESULT>(Length, 0)) + 1, L'\0');
            SendMessageW(Control, CB_GETLBTEXT, I, reinterpret_cast<LPARAM>(Entry.data()));
            Entry.resize(static_cast<std::size_t>(std::max<LRESULT>(Length, 0)));
            Same = Entry == Wide(Items[I]);
        }
        if (!Same) {
            SendMessageW(Control, CB_RESETCONTENT, 0, 0);
            for (const std::string& Item : Items) {
                SendMessageW(Control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(Item).c_str()));
            }
        }
        // Refilling clears the selection, so this has to come after it. An ItemIndex of -1 leaves
        // no entry selected.
        if (SendMessageW(Control, CB_GETCURSEL, 0, 0) != Model.ItemIndex()) {
            SendMessageW(Control, CB_SETCURSEL, static_cast<WPARAM>(Model.ItemIndex()), 0);
        }
        SendMessageW(Control, CB_SETMINVISIBLE, static_cast<WPARAM>(std::max(Model.DropDownCount, 1)), 0);
    });
    Bound.OnCommand = [this, &Model, Control](WORD Code) {
        if (Code != CBN_SELCHANGE || FRedrawing) {
            return;
        }
        const auto Index = static_cast<int>(SendMessageW(Control, CB_GETCURSEL, 0, 0));
        Dispatch([&] { Model.UserSelect(Index); });
        // The control has already changed its entry by itself. If the model did not take the
        // choice, or its handler failed, this sets the list back to the model's entry.
        RedrawBound(Model);
    };
    return Control;
}

HWND TWin32Binder::Bind(TCheckBox& Model) {
    // BS_CHECKBOX does not toggle by itself, unlike the automatic style: a click goes to the
    // model, and the mark changes when the redraw reads Checked.
    HWND Control = Create(WC_BUTTONW, WS_TABSTOP | BS_CHECKBOX);
    TBound& Bound = Add(Model, Control);
    Bound.Kind = TKind::Check;
    Observe(Model, [this, &Model, Control] {
        RedrawCommon(Model, Control);
        SetTextIfChanged(Control, Wide(Model.Caption));
        const WPARAM State = Model.Checked() ? BST_CHECKED : BST_UNCHECKED;
        if (static_cast<WPARAM>(SendMessageW(Control, BM_GETCHECK, 0, 0)) != State) {
            SendMessageW(Control, BM_SETCHECK, State, 0);
        }
    });
    Bound.OnCommand = [this, &Model](WORD Code) {
        if (Code == BN_CLICKED) {
            Dispatch([&] { Model.UserClick(); });
            RedrawBound(Model);
        }
    };
    return Control;
}

HWND TWin32Binder::Bind(TButton& Model) {
    DWORD Style = WS_TABSTOP;
    if (Model.Flat) {
        // The two-state button: drawn pressed while the model is.
        Style |= BS_CHECKBOX | BS_PUSHLIKE;
    } else {
        Style |= Model.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    }
    // ButtonPictures has to be set before the button is bound, since the style is chosen here. The
    // picture itself comes later, in PlaceOne, where its size is known.
    if (Model.Caption.empty() && Model.Picture >= 0 && ButtonPictures) {
        // The picture alone shows; the text stays for screen readers.
        Style |= BS_BITMAP;
    }
    HWND Control = Create(WC_BUTTONW, Style);
    if (Model.Default || Model.Cancel) {
        // IDOK and IDCANCEL are the identifiers that dialog key handling sends for Enter and
        // Escape, so they replace the running number. A button that is both gets IDOK.
        SetWindowLongPtrW(Control, GWLP_ID, Model.Default ? IDOK : IDCANCEL);
    }
    TBound& Bound = Add(Model, Control);
    Bound.Kind = TKind::Button;
    if (Model.Default) {
        FDefaultButton = &Model;
    }
    if (Model.Cancel) {
        FCancelButton = &Model;
    }
    if (Model.DropdownMenu) {
        // The items get their command numbers now, so that CommandOf finds them before the menu
        // has been opened; BuildMenu uses the same numbers again.
        for (TMenuItem* Item : Model.DropdownMenu->Items) {
            FCommands[FNextCommand++] = Item;
        }
    }
    Observe(Model, [this, &Model, Control] {
        RedrawCommon(Model, Control);
        // A picture button without a caption has its name as its text,
        // which screen readers read and the picture stands for.
        const bool PictureOnly = Model.Caption.empty() && Model.Picture >= 0;
        SetTextIfChanged(Control, Wide(PictureOnly ? Model.AccessibleName : Model.Caption));
        if (Model.Flat) {
            const WPARAM State = Model.Pressed() ? BST_CHECKED : BST_UNCHECKED;
            if (static_cast<WPARAM>(SendMessageW(Control, BM_GETCHECK, 0, 0)) != State) {
                SendMessageW(Control, BM_SETCHECK, State, 0);
            }
        }
    });
    Bound.OnCommand = [this, &Model](WORD Code) {
        if (Code != BN_CLICKED) {
            return;
        }
        // A button with a menu opens it and does not call Click. For the default button the edit
        // in progress is finished first, so that the handler sees the final value.
        if (Model.DropdownMenu) {
            OpenMenu(Model);
            return;
        }
        if (Model.Default) {
            FinishEditing();
        }
        Dispatch([&] { Model.Click(); });
        RedrawBound(Model);
    };
    return Control;
}

// Redraws from the model without waiting for a change: a control may have changed itself on input
// that the model refused, and then the model reports nothing.
void TWin32Binder::RedrawBound(const TControl& Model) {
    for (auto& Bound : FBound) {
        if (Bound->Model == &Model && Bound->Redraw) {
            Bound->Redraw();
        }
    }
}

// ---------------------------------------------------------------------------
// Menus

HMENU TWin32Binder::BuildMenu(TPopupMenu& Menu) {
    // Popup runs before the items are read, so that its handler can still change what is shown,
    // checked or enabled. The caller destroys the returned menu.
    Dispatch([&] { Menu.Popup(); });
    HMENU Result = CreatePopupMenu();
    for (TMenuItem* Item : Menu.ShownItems()) {
        if (Item->IsSeparator()) {
            AppendMenuW(Result, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT Command = 0;
        // An item keeps its number from one opening to the next; an item seen for the first time
        // gets the next free one and is remembered, so that HandleCommand can find it.
        for (const auto& [Id, Known] : FCommands) {
            if (Known == Item) {
                Command = Id;
            }
        }
        if (Command == 0) {
            Command = FNextCommand++;
            FCommands[Command] = Item;
        }
        UINT Flags = MF_STRING;
        Flags |= Item->Checked() ? MF_CHECKED : MF_UNCHECKED;
        Flags |= Item->Enabled() ? MF_ENABLED : MF_GRAYED;
        AppendMenuW(Result, Flags, Command, Wide(Item->Caption).c_str());
    }
    return Result;
}

void TWin32Binder::OpenMenu(TButton& Button) {
    HWND Control = Find(Button.Name);
    if (!Control || !Button.DropdownMenu) {
        return;
    }
    HMENU Menu = BuildMenu(*Button.DropdownMenu);
    HideTooltip();
    RECT Place{};
    GetWindowRect(Control, &Place);
    // The menu opens below the button. When there is no room, the excluded rectangle and
    // TPM_VERTICAL make Windows move it to the other side instead of covering the button.
    TPMPARAMS Exclude{};
    Exclude.cbSize = sizeof(Exclude);
    Exclude.rcExclude = Place;
    // The chosen item comes back as a WM_COMMAND of its command.
    TrackPopupMenuEx(Menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_VERTICAL,
                     Place.left, Place.bottom, FParent, &Exclude);
    // The command carries only the item's number, which HandleCommand looks up in FCommands, so
    // the menu need not outlive the choice.
    DestroyMenu(Menu);
}

// Gives 0 for an item that has no number yet; items of menu buttons have theirs from the binding,
// others from the first time BuildMenu shows them.
UINT TWin32Binder::CommandOf(const std::string& ItemName) const {
    for (const auto& [Id, Item] : FCommands) {
        if (Item->Name == ItemName) {
            return Id;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Report lists

HWND TWin32Binder::Bind(TListView& Model) {
    DWORD Style = WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    if (!Model.ShowColumnHeaders) {
        Style |= LVS_NOCOLUMNHEADER;
    }
    HWND Control = Create(WC_LISTVIEWW, Style, WS_EX_CLIENTEDGE);
    SendMessageW(Control, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    for (std::size_t I = 0; I < Model.Columns.size(); ++I) {
        const TListColumn& Column = Model.Columns[I];
        std::wstring Caption = Wide(Column.Caption);
        LVCOLUMNW Header{};
        Header.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        Header.fmt = Column.RightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT;
        Header.pszText = Caption.data();
        // A placeholder: PlaceOne sets the real widths once the scale and the size of the list are
        // known.
        Header.cx = 100;
        SendMessageW(Control, LVM_INSERTCOLUMNW, I, reinterpret_cast<LPARAM>(&Header));
    }
    TBound& Bound = Add(Model, Control);
    Bound.Kind = TKind::List;
    Observe(Model, [this, &Model, Control] {
        RedrawCommon(Model, Control);
        RedrawList(Model, Control);
    });
    Bound.OnNotify = [this, &Model, Control](NMHDR& Header, LRESULT&) {
        // RedrawList deletes, inserts and selects rows, which sends this notification too; the
        // flag keeps those changes from the model.
        if (Header.code == LVN_ITEMCHANGED && !FRedrawing) {
            const auto& Change = reinterpret_cast<NMLISTVIEW&>(Header);
            // The control reports many state changes, such as the focus mark. The exclusive or
            // lets through just those in which the selected bit differs between old and new.
            if ((Change.uChanged & LVIF_STATE) &&
                ((Change.uNewState ^ Change.uOldState) & LVIS_SELECTED)) {
                int Index = -1;
                const auto Row = static_cast<int>(
                    SendMessageW(Control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
                if (Row >= 0) {
                    LVITEMW Item{};
                    Item.mask = LVIF_PARAM;
                    Item.iItem = Row;
                    SendMessageW(Control, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Item));
                    // The row's lParam holds the index in the model, stored by RedrawList. With no
                    // row selected Index stays -1, and the model hears of that too.
                    Index = static_cast<int>(Item.lParam);
                }
                if (Index != Model.ItemIndex()) {
                    Dispatch([&] { Model.UserSelect(Index); });
                }
            }
            return true;
        }
        if (Header.code == NM_DBLCLK) {
            const auto& Activate = reinterpret_cast<NMITEMACTIVATE&>(Header);
            // A double click on the empty part of the list comes with -1 and is ignored.
            if (Activate.iItem >= 0) {
                Dispatch([&] { Model.UserDblClick(); });
            }
            return true;
        }
        return false;
    };
    return Control;
}

// Rebuilds all rows from the model. The order matters: groups have to exist before the rows that
// name them, and a row before its further columns and its selection. Painting is off meanwhile, so
// the empty list never shows.
void TWin32Binder::RedrawList(TListView& Model, HWND Control) {
    const TScopedFlag Redrawing(FRedrawing);
    SendMessageW(Control, WM_SETREDRAW, FALSE, 0);
    SendMessageW(Control, LVM_DELETEALLITEMS, 0, 0);
    // Groups, where the system has them.
    bool Grouped = false;
    if (!Model.Groups.empty()) {
        SendMessageW(Control, LVM_REMOVEALLGROUPS, 0, 0);
        // A negative answer means that the system cannot show groups. The rows then go in without
        // a group, as they also do if one of the groups cannot be inserted.
        Grouped = SendMessageW(Control, LVM_ENABLEGROUPVIEW, TRUE, 0) >= 0;
        for (const TListGroup& Group : Model.Groups) {
            std::wstring Header = Wide(Group.Header);
            LVGROUP Entry{};
            Entry.cbSize = sizeof(Entry);
            Entry.mask = LVGF_HEADER | LVGF_GROUPID | LVGF_STATE;
            Entry.pszHeader = Header.data();
            Entry.iGroupId = Group.GroupID;
            Entry.stateMask = LVGS_COLLAPSIBLE;
            Entry.state = Group.Collapsible ? LVGS_COLLAPSIBLE : 0;
            if (SendMessageW(Control, LVM_INSERTGROUP, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(&Entry)) < 0) {
                Grouped = false;
            }
        }
    }
    for (int I = 0; I < Model.Count(); ++I) {
        const TListItem& Row = Model.Item(I);
        std::wstring Caption = Wide(Row.Caption);
        LVITEMW Item{};
        Item.mask = LVIF_TEXT | LVIF_PARAM | (Grouped ? LVIF_GROUPID : 0);
        Item.iItem = I;
        Item.pszText = Caption.data();
        Item.lParam = I;
        Item.iGroupId = Row.GroupID;
        // The control returns the position it really gave the row, and the columns and the
        // selection below use that instead of I.
        const auto At = static_cast<int>(
            SendMessageW(Control, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Item)));
        for (std::size_t S = 0; S < Row.SubItems.size(); ++S) {
            std::wstring Text = Wide(Row.SubItems[S]);
            LVITEMW Sub{};
            Sub.mask = LVIF_TEXT;
            Sub.iItem = At;
            // Column 0 is the caption, so SubItems[0] belongs in column 1.
            Sub.iSubItem = static_cast<int>(S + 1);
            Sub.pszText = Text.data();
            SendMessageW(Control, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&Sub));
        }
        if (I == Model.ItemIndex()) {
            LVITEMW State{};
            State.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            State.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(Control, LVM_SETITEMSTATE, static_cast<WPARAM>(At),
                         reinterpret_cast<LPARAM>(&State));
            SendMessageW(Control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(At), FALSE);
        }
    }
    // Turning painting on again does not paint what was missed, hence the explicit invalidation.
    SendMessageW(Control, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Control, nullptr, TRUE);
}

namespace {

// The binding of the first of Kinds that Model is (none is another's).
template <class... Kinds> HWND BindKind(TWin32Binder& Binder, TControl& Model) {
    HWND Control = nullptr;
    // The kinds are tried in the order of the template arguments. Once a binding has made a window
    // the remaining ones are skipped, so a model gets one window; with no match the result is
    // nullptr.
    const auto Try = [&](auto* Typed) {
        if (Typed && !Control) {
            Control = Binder.Bind(*Typed);
        }
    };
    (Try(dynamic_cast<Kinds*>(&Model)), ...);
    return Control;
}

} // namespace

// The timer runs on the parent, which has to pass its WM_TIMER to HandleTimer. An interval of 0 or
// less becomes 1 millisecond. The native timer keeps running while the model is disabled.
void TWin32Binder::Bind(TTimer& Model) {
    const UINT_PTR Id = static_cast<UINT_PTR>(FNextId++);
    FTimers[Id] = &Model;
    SetTimer(FParent, Id, static_cast<UINT>(std::max(Model.Interval, 1)), nullptr);
}

bool TWin32Binder::HandleTimer(WPARAM Id) {
    auto Timer = FTimers.find(static_cast<UINT_PTR>(Id));
    if (Timer == FTimers.end()) {
        return false;
    }
    TTimer& Model = *Timer->second;
    // Enabled is asked at each tick, so switching the model on or off needs no call to Windows. A
    // known timer counts as handled even when it does nothing.
    if (Model.Enabled() && Model.OnTimer) {
        Dispatch(Model.OnTimer);
    }
    return true;
}

// Binds a model by its real type. Timers, panels and menus have no window of their own and give
// nullptr, so a caller must not take that for a failure.
HWND TWin32Binder::BindAny(TControl& Model) {
    if (auto* Timer = dynamic_cast<TTimer*>(&Model)) {
        Bind(*Timer);
        return nullptr;
    }
    if (auto* Panel = dynamic_cast<TPanel*>(&Model)) {
        BindPanel(*Panel, Panel->Inside.Controls());
        return nullptr;
    }
    if (dynamic_cast<TPopupMenu*>(&Model) || dynamic_cast<TMenuItem*>(&Model)) {
        return nullptr; // bound with their menu buttons
    }
    HWND Control = BindKind<TLabel, TNumericField, TComboBox, TButton, TResultField, TCheckBox,
                            TEdit, TListView, TLiveText, TProgressBar, TChart>(*this, Model);
    return Control ? Control : BindLine(Model);
}

// ---------------------------------------------------------------------------
// Places

void TWin32Binder::Place(const TWin32Scale& Scale, HFONT Font) {
    // Kept for later use: HandleDrawItem and PlaceOne work with the scale, and Add gives the font
    // to controls bound after this call.
    FScale = Scale;
    FFont = Font;
    if (FTooltip) {
        // A maximum width is what makes a tooltip break long texts into lines; without one it
        // stays on a single line.
        SendMessageW(FTooltip, TTM_SETMAXTIPWIDTH, 0, Scale.Across(480));
        SendMessageW(FTooltip, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    }
    std::vector<TControl*> Models;
    for (auto& Bound : FBound) {
        // A model may be bound to more than one control but must be placed once, so duplicates are
        // left out; the order of binding is kept.
        if (std::find(Models.begin(), Models.end(), Bound->Model) == Models.end()) {
            Models.push_back(Bound->Model);
        }
    }
    const TPlacement Placement =
        PlaceControls(Models, 0, 0, Scale, TWin32PlaceMeasure(Font, Scale.Dpi));
    FExtraHeight = Placement.ExtraHeight;
    // The lists first: a list that cannot be as low as the fields makes
    // the whole row as tall as it.
    FRowHeight = 0;
    // Pass 0 takes the combo boxes, which raise FRowHeight to the height they really get; pass 1
    // takes the rest. If a combo box cannot go below 26 pixels where the fields would be 23, the
    // fields of its height class become 26 too.
    for (int Pass = 0; Pass < 2; ++Pass) {
        for (auto& Bound : FBound) {
            if ((Bound->Kind == TKind::Combo) == (Pass == 0)) {
                SendMessageW(Bound->Control, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
                PlaceOne(*Bound, Placement);
                InvalidateRect(Bound->Control, nullptr, TRUE);
            }
        }
    }
    // The passes above gave all controls the plain font, so no label is still using the old bold
    // one when it is deleted.
    if (FBoldFont) {
        DeleteObject(FBoldFont);
    }
    FBoldFont = CreateBoldFont(Font);
    for (auto& Bound : FBound) {
        // A combo box placed early in pass 0 did not yet know of a taller one after it. The second
        // placing uses the final row height.
        if (Bound->Kind == TKind::Combo) {
            PlaceOne(*Bound, Placement);
        }
        if (const auto* Label = dynamic_cast<const TLabel*>(Bound->Model); Label && Label->Bold) {
            SendMessageW(Bound->Control, WM_SETFONT, reinterpret_cast<WPARAM>(FBoldFont), TRUE);
        }
        const bool Field = Bound->Kind == TKind::Numeric || Bound->Kind == TKind::Edit ||
                           Bound->Kind == TKind::Result;
        // Resizing can leave a long text scrolled. Fields without the focus go back to their
        // beginning; the focused one keeps the user's cursor and selection.
        if (Field && GetFocus() != Bound->Control) {
            SendMessageW(Bound->Control, EM_SETSEL, 0, 0);
            SendMessageW(Bound->Control, EM_SCROLLCARET, 0, 0);
        }
    }
}

void TWin32Binder::Layout(const std::vector<TControl*>& Controls, int Dpi) {
    HFONT Font = CreateMessageFont(Dpi);
    Place(ScaleFor(Controls, Font, Dpi), Font);
    // The old font is deleted after Place has given the controls the new one; the other way round
    // they would hold a deleted font for a while. A font passed to Place directly is not owned
    // here and stays the caller's.
    if (FOwnFont) {
        DeleteObject(FOwnFont);
    }
    FOwnFont = Font;
}

void TWin32Binder::PlaceOne(TBound& Bound, const TPlacement& Placement) {
    const TControl& M = *Bound.Model;
    const TWin32Scale& S = FScale;
    const TRect Place = Placement.PlaceOf(M);
    const int Left = Place.Left;
    const int Top = Place.Top;
    int Width = Place.Width;
    int Height = Place.Height;
    const UINT Flags = SWP_NOZORDER | SWP_NOACTIVATE;
    // Fields, lists and buttons of a row share its height: their own,
    // scaled, wherever the row stands (where it starts rounds no pixel
    // away), or the lists' when a list cannot be as low.
    constexpr int RowControlHeight = 23;
    // Applies to controls of one row's height; taller ones keep the height of their placement.
    // With a scaled height of 23 and an FRowHeight of 26 the result is 26, and with an FRowHeight
    // of 0 it is 23.
    if (Bound.Kind != TKind::Label && Bound.Kind != TKind::Line && Bound.Kind != TKind::List &&
        Bound.Kind != TKind::Group && M.Height <= RowControlHeight) {
        Height = std::max(S.Down(M.Height), FRowHeight);
    }
    switch (Bound.Kind) {
    case TKind::Label:
        if (Placement.Wraps(M)) {
            // Labels are created as a single line that does not wrap. Only the bits for the type
            // of static control are replaced, so the visible and child styles survive.
            SetWindowLongPtrW(Bound.Control, GWL_STYLE,
                              (GetWindowLongPtrW(Bound.Control, GWL_STYLE) & ~SS_TYPEMASK) |
                                  SS_LEFT);
        }
        break;
    case TKind::Line:
        // The etched line is two pixels thick at any scale: one dark and one light.
        Height = 2;
        break;
    case TKind::Numeric:
        if (Bound.UpDown) {
            const int Arrows = std::min(GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(S.Dpi)),
                                        Width / 2);
            // The arrows take the right end of the field's place, at most half of it, and the edit
            // gets the rest. A width of 100 with arrows of 17 leaves the edit 83, and the arrows
            // start at Left + 83.
            SetWindowPos(Bound.UpDown, nullptr, Left + Width - Arrows, Top, Arrows, Height, Flags);
            Width -= Arrows;
        }
        break;
    case TKind::Combo: {
        // The closed list as tall as an edit field: the height of its
        // selection field is what the list adds to the frame around it.
        SetWindowPos(Bound.Control, nullptr, Left, Top, Width, Height * 10, Flags);
        // The height given to a combo box includes its open list, while the window rectangle shows
        // the closed one. If that is 24 with a selection field of 18, the frame is 6, and a wanted
        // height of 23 needs a selection field of 17.
        RECT Before{};
        GetWindowRect(Bound.Control, &Before);
        const auto Item = static_cast<int>(
            SendMessageW(Bound.Control, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        const int Frame = static_cast<int>(Before.bottom - Before.top) - Item;
        int Set = std::max(Height - Frame, 1);
        SendMessageW(Bound.Control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), Set);
        RECT Box{};
        GetWindowRect(Bound.Control, &Box);
        if (const int Off = Height - static_cast<int>(Box.bottom - Box.top); Off != 0) {
            // Some systems keep a frame of another width than they report:
            // the height that was set, and the one that came of it, tell it.
            Set = std::max(Set + Off, 1);
            SendMessageW(Bound.Control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), Set);
            GetWindowRect(Bound.Control, &Box);
        }
        // Records the height that was reached, not the one wished for; this is how a combo box
        // that stays taller raises the other controls of pass 1.
        FRowHeight = std::max(FRowHeight, static_cast<int>(Box.bottom - Box.top));
        if (GetWindowLongPtrW(Bound.Control, GWL_STYLE) & CBS_OWNERDRAWFIXED) {
            // The entries of the open list: a line of text, or a picture.
            const int Entry = std::max(LineHeight(FFont), MulDiv(16, S.Dpi, USER_DEFAULT_SCREEN_DPI)) +
                              S.Down(4);
            // Index 0 sets the height of the entries in an owner-drawn list, while -1 above meant
            // the selection field.
            SendMessageW(Bound.Control, CB_SETITEMHEIGHT, 0, Entry);
        }
        return;
    }
    case TKind::List:
        SetWindowPos(Bound.Control, nullptr, Left, Top, Width, Height, Flags);
        {
            // Column widths: the model's, scaled; a width of -1 fills the
            // rest of the list.
            auto& List = static_cast<TListView&>(*Bound.Model);
            // Read after the list has its new size, because the column widths are fitted to the
            // room inside its border.
            RECT Client{};
            GetClientRect(Bound.Control, &Client);
            int Used = 0;
            int Fill = -1;
            for (std::size_t I = 0; I < List.Columns.size(); ++I) {
                const int W = List.Columns[I].Width;
                if (W < 0) {
                    Fill = static_cast<int>(I);
                    continue;
                }
                // A column with a width of 0 counts as 100 units wide.
                const int Pixels = S.Across(W > 0 ? W : 100);
                SendMessageW(Bound.Control, LVM_SETCOLUMNWIDTH, I, Pixels);
                Used += Pixels;
            }
            // Room for the vertical scroll bar is set aside whether or not it is showing, so that
            // rows added later do not force a horizontal one.
            const int Scroll = GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(S.Dpi));
            if (Fill >= 0) {
                // With a client width of 400, a fixed column of 100 and a scroll bar of 17, the
                // filling column gets 283. It keeps at least 40 scaled units, even if the columns
                // then exceed the list.
                const int Rest = std::max(static_cast<int>(Client.right) - Used - Scroll, S.Across(40));
                SendMessageW(Bound.Control, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(Fill), Rest);
            } else if (const int Over = Used + Scroll - static_cast<int>(Client.right);
                       Over > 0 && !List.Columns.empty()) {
                // Columns wider than the list: the widest gives way, so that
                // no column is cut off at the right.
                const auto Widest = static_cast<WPARAM>(
                    std::max_element(List.Columns.begin(), List.Columns.end(),
                                     [](const TListColumn& A, const TListColumn& B) {
                                         return A.Width < B.Width;
                                     }) -
                    List.Columns.begin());
                // For columns of 200 and 150 in a client width of 300 with a scroll bar of 17,
                // Over is 67 and the column of 200 shrinks to 133, but not below 40 scaled units.
                const int Now = static_cast<int>(
                    SendMessageW(Bound.Control, LVM_GETCOLUMNWIDTH, Widest, 0));
                SendMessageW(Bound.Control, LVM_SETCOLUMNWIDTH, Widest,
                             std::max(Now - Over, S.Across(40)));
            }
        }
        return;
    case TKind::Button: {
        const auto& Button = static_cast<const TButton&>(*Bound.Model);
        if (Button.Picture >= 0 && ButtonPictures) {
            // 16 pixels at 96 dpi.
            const int Size = MulDiv(16, S.Dpi, USER_DEFAULT_SCREEN_DPI);
            if (HBITMAP Picture = ButtonPictures(Button.Picture, Size)) {
                // A button that opens a menu says so by a mark beside its
                // picture.
                if (Button.DropdownMenu) {
                    Picture = WithDropdownMark(Picture, Size, S.Dpi);
                }
                // The width is read from the bitmap, since the menu mark makes it wider than Size.
                BITMAP Shape{};
                GetObjectW(Picture, sizeof(Shape), &Shape);
                // An image list draws the picture's alpha, which a plain
                // button bitmap would show black.
                HIMAGELIST Images = ImageList_Create(Shape.bmWidth, Size, ILC_COLOR32, 1, 0);
                ImageList_Add(Images, Picture, nullptr);
                // The image list has its own copy of the picture by now. The list itself has to
                // live as long as the button shows it, so it is kept for the destructor.
                DeleteObject(Picture);
                FImageLists.push_back(Images);
                BUTTON_IMAGELIST Image{};
                Image.himl = Images;
                Image.margin = {2, 0, 2, 0};
                Image.uAlign = Button.Caption.empty() ? BUTTON_IMAGELIST_ALIGN_CENTER
                                                      : BUTTON_IMAGELIST_ALIGN_LEFT;
                SendMessageW(Bound.Control, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&Image));
            }
        }
        break;
    }
    default:
        break;
    }
    SetWindowPos(Bound.Control, nullptr, Left, Top, Width, Height, Flags);
}

// ---------------------------------------------------------------------------
// Messages of the parent

bool TWin32Binder::HandleCommand(WPARAM WParam, LPARAM LParam) {
    // LParam is 0 for menus, accelerators and dialog keys, and the control's handle for a
    // notification. The result tells the parent whether the message was used; false leaves it to
    // the default handling.
    const WORD Id = LOWORD(WParam);
    const WORD Code = HIWORD(WParam);
    auto* Control = reinterpret_cast<HWND>(LParam);
    if (!Control) {
        // A menu item or an accelerator; Enter and Escape of the dialog
        // keys when no button stands for them.
        if (auto Item = FCommands.find(Id); Item != FCommands.end()) {
            TMenuItem* Chosen = Item->second;
            // The item's state is asked again when the command arrives, because it may have
            // changed since the menu was built, and an accelerator comes without a menu at all.
            Dispatch([&] {
                if (Chosen->Enabled()) {
                    Chosen->Click();
                }
            });
            return true;
        }
        if (Id == IDOK) {
            return Enter();
        }
        if (Id == IDCANCEL) {
            return Escape();
        }
        return false;
    }
    auto Bound = FByWindow.find(Control);
    if (Bound == FByWindow.end() || !Bound->second->OnCommand) {
        return false;
    }
    Bound->second->OnCommand(Code);
    return true;
}

// Result is meaningful when this returns true and the notification has an answer, as with the
// arrows of a numeric field; the parent then has to return it from its window procedure.
bool TWin32Binder::HandleNotify(LPARAM LParam, LRESULT& Result) {
    auto& Header = *reinterpret_cast<NMHDR*>(LParam);
    auto Bound = FByWindow.find(Header.hwndFrom);
    if (Bound == FByWindow.end() || !Bound->second->OnNotify) {
        return false;
    }
    return Bound->second->OnNotify(Header, Result);
}

bool TWin32Binder::HandleDrawItem(LPARAM LParam) {
    const auto& Draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(LParam);
    auto Bound = FByWindow.find(Draw.hwndItem);
    if (Draw.CtlType != ODT_COMBOBOX || Bound == FByWindow.end()) {
        return false;
    }
    // The cast relies on the binding: a window known here that reports itself as a combo box was
    // made from a TComboBox.
    const auto& Model = static_cast<const TComboBox&>(*Bound->second->Model);
    const bool Selected = (Draw.itemState & ODS_SELECTED) != 0;
    FillRect(Draw.hDC, &Draw.rcItem, GetSysColorBrush(Selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const auto Index = static_cast<std::size_t>(Draw.itemID);
    // An item of -1 is the selection field with nothing chosen. An index past the model's entries
    // can turn up while the two are out of step. In both cases the background alone is painted.
    if (Draw.itemID == static_cast<UINT>(-1) || Index >= Model.Items().size()) {
        return true;
    }
    RECT Box = Draw.rcItem;
    Box.left += FScale.Across(2);
    if (Index < Model.Pictures().size() && EntryPictures) {
        // 16 pixels at 96 dpi, in the middle of the row.
        const int Size = MulDiv(16, FScale.Dpi, USER_DEFAULT_SCREEN_DPI);
        if (HICON Picture = EntryPictures(static_cast<int>(Index), Size)) {
            DrawIconEx(Draw.hDC, Box.left, (Box.top + Box.bottom - Size) / 2, Picture, Size, Size, 0,
                       nullptr, DI_NORMAL);
            DestroyIcon(Picture);
        }
        // The text moves right even when no icon came back, so the texts of all entries with a
        // picture slot start at the same place.
        Box.left += Size + FScale.Across(4);
    }
    const bool Enabled = (Draw.itemState & ODS_DISABLED) == 0;
    SetBkMode(Draw.hDC, TRANSPARENT);
    SetTextColor(Draw.hDC, GetSysColor(!Enabled  ? COLOR_GRAYTEXT
                                       : Selected ? COLOR_HIGHLIGHTTEXT
                                                  : COLOR_WINDOWTEXT));
    const std::wstring Text = Wide(Model.Items()[Index]);
    DrawTextW(Draw.hDC, Text.c_str(), static_cast<int>(Text.size()), &Box,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((Draw.itemState & ODS_FOCUS) && !(Draw.itemState & ODS_NOFOCUSRECT)) {
        DrawFocusRect(Draw.hDC, &Draw.rcItem);
    }
    return true;
}

// Ends the edit of the focused numeric field first, so that the button's handler works with the
// final value. A default button that is disabled still uses up the key: true is returned and
// nothing is clicked. Without a default button the key is left to the caller.
bool TWin32Binder::Enter() {
    FinishEditing();
    if (!FDefaultButton || !FDefaultButton->Enabled()) {
        return FDefaultButton != nullptr;
    }
    TButton& Button = *FDefaultButton;
    Dispatch([&] { Button.Click(); });
    return true;
}

bool TWin32Binder::Escape() {
    if (!FCancelButton) {
        return false;
    }
    TButton& Button = *FCancelButton;
    Dispatch([&] { Button.Click(); });
    return true;
}

// The first control bound under the name wins. The second search lets the name of a menu stand for
// the button that opens it.
HWND TWin32Binder::Find(const std::string& Name) const {
    for (const auto& Bound : FBound) {
        if (Bound->Model->Name == Name) {
            return Bound->Control;
        }
    }
    // A menu: its button.
    for (const auto& Bound : FBound) {
        if (Bound->Kind == TKind::Button) {
            const auto& Button = static_cast<const TButton&>(*Bound->Model);
            if (Button.DropdownMenu && Button.DropdownMenu->Name == Name) {
                return Bound->Control;
            }
        }
    }
    return nullptr;
}

// The arrows of a numeric field are recorded as well, so they lead to the same model as its edit
// control.
TControl* TWin32Binder::ModelOf(HWND Control) const {
    auto Bound = FByWindow.find(Control);
    return Bound == FByWindow.end() ? nullptr : Bound->second->Model;
}

} // namespace zovorad
