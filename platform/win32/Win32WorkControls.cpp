// The bindings of what long work shows while it runs: live texts, the
// progress bar and the chart.
#include "platform/win32/Win32Controls.h"

#include <algorithm>
// GDI+ wants min and max of its own, and the types of objidl.h.
#include <objidl.h>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

namespace zovorad {

namespace {

// Bind(TChart&) registers the class under this name for the first chart and creates each chart
// window from it.
constexpr const wchar_t* ChartClass = L"ZovoradChart";
// The chart window's extra bytes: its model and its font.
constexpr int ChartModel = 0;
// The font's slot follows the model's, at offset 8 in a 64-bit build and 4 in a 32-bit one;
// cbWndExtra has to cover both.
constexpr int ChartFont = sizeof(LONG_PTR);

// A COLORREF keeps red in its lowest byte, unlike a GDI+ colour, so the channels are passed one by
// one, with 255 for fully opaque.
Gdiplus::Color SystemColour(int Index) {
    const COLORREF C = GetSysColor(Index);
    return Gdiplus::Color(255, GetRValue(C), GetGValue(C), GetBValue(C));
}

// Draws the chart as the chart of every front end does: the line in the
// highlight colour over the window colour, the frame in the shadow colour
// and the scale in the text colour, so that it reads on light and dark
// themes. The shapes are GDI+'s, anti-aliased; the scale's text is GDI's
// (GDI+ text comes out empty on some systems).
void PaintChart(HWND Window, HDC Dc, const TChart& Chart, HFONT Font) {
    RECT Client{};
    GetClientRect(Window, &Client);
    // A window shrunk to nothing still gets a bitmap of at least one pixel by one.
    const int Width = std::max(1, static_cast<int>(Client.right));
    const int Height = std::max(1, static_cast<int>(Client.bottom));
    HDC Memory = CreateCompatibleDC(Dc);
    // Made from Dc, not Memory: a new memory context holds a monochrome bitmap, and one compatible
    // with it would lose the colours.
    HBITMAP Bitmap = CreateCompatibleBitmap(Dc, Width, Height);
    HGDIOBJ OldBitmap = SelectObject(Memory, Bitmap);
    // No font is stored until WM_SETFONT arrives.
    Font = Font ? Font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const int Line = LineHeight(Font);
    const float Pad = static_cast<float>(Line) / 2;
    const std::vector<Extended>& Samples = Chart.Samples();
    const Extended Top = Samples.empty() ? 0 : *std::max_element(Samples.begin(), Samples.end());
    {
        using namespace Gdiplus;
        // Graphics lives only inside this block, so its drawing is finished before GDI writes text
        // to the same context.
        Graphics G(Memory);
        G.SetSmoothingMode(SmoothingModeAntiAlias);
        SolidBrush Base(SystemColour(COLOR_WINDOW));
        G.FillRectangle(&Base, 0, 0, Width, Height);
        Pen Frame(SystemColour(COLOR_BTNSHADOW), 1);
        G.DrawRectangle(&Frame, 0.5f, 0.5f, static_cast<float>(Width) - 1,
                        static_cast<float>(Height) - 1);
        const RectF Plot(Pad, Pad + static_cast<float>(Line), static_cast<float>(Width) - 2 * Pad,
                         static_cast<float>(Height) - 2 * Pad - static_cast<float>(Line));
        Pen Dotted(SystemColour(COLOR_BTNSHADOW), 1);
        Dotted.SetDashStyle(DashStyleDot);
        // This dotted line is the height that the largest sample reaches.
        G.DrawLine(&Dotted, Plot.X, Plot.Y, Plot.X + Plot.Width, Plot.Y);
        // With fewer than two samples Step would divide by zero or wrap round, and with a Top of 0
        // the heights would; then only the frame, the dotted line and the scale are drawn.
        if (Samples.size() >= 2 && Top > 0) {
            std::vector<PointF> Points;
            const float Step = Plot.Width / static_cast<float>(Samples.size() - 1);
            for (std::size_t I = 0; I < Samples.size(); ++I) {
                // Y grows downwards, so the scaled height is taken from the plot's bottom. In the
                // 184 by 68 plot at (8, 24), samples 5, 10 and 20 give the points (8, 75), (100,
                // 58) and (192, 24).
                Points.emplace_back(Plot.X + Step * static_cast<float>(I),
                                    Plot.Y + Plot.Height -
                                        Plot.Height * static_cast<float>(Samples[I] / Top));
            }
            // Two pixels at 96 DPI, three at 144.
            const float Thickness =
                2.0f * static_cast<float>(GetDpiForWindow(Window)) / USER_DEFAULT_SCREEN_DPI;
            Pen Stroke(SystemColour(COLOR_HIGHLIGHT), Thickness);
            Stroke.SetLineJoin(LineJoinRound);
            G.DrawLines(&Stroke, Points.data(), static_cast<INT>(Points.size()));
        }
    }
    const std::wstring Scale = Wide(Chart.Scale());
    HGDIOBJ OldFont = SelectObject(Memory, Font);
    SetBkMode(Memory, TRANSPARENT);
    SetTextColor(Memory, GetSysColor(COLOR_WINDOWTEXT));
    RECT Text{static_cast<LONG>(Pad), static_cast<LONG>(Pad / 2), Width - static_cast<LONG>(Pad),
              static_cast<LONG>(Pad / 2) + Line};
    DrawTextW(Memory, Scale.c_str(), static_cast<int>(Scale.size()), &Text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(Memory, OldFont);
    // The finished picture reaches the screen in one copy, so no half-drawn state flickers.
    BitBlt(Dc, 0, 0, Width, Height, Memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(Memory, OldBitmap);
    DeleteObject(Bitmap);
    DeleteDC(Memory);
}

// Keeps its state in the window's extra bytes, which start as zero: until Bind stores the model, a
// paint draws nothing.
LRESULT CALLBACK ChartProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    switch (Message) {
    case WM_SETFONT:
        // Only the handle is kept and nothing here deletes it, so the font must stay alive while
        // the chart uses it.
        SetWindowLongPtrW(Window, ChartFont, static_cast<LONG_PTR>(WParam));
        if (LOWORD(LParam)) {
            InvalidateRect(Window, nullptr, FALSE);
        }
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(Window, ChartFont);
    case WM_ERASEBKGND:
        return 1; // the paint covers it all
    case WM_PAINT: {
        PAINTSTRUCT Paint{};
        // BeginPaint and EndPaint run even without a model: they validate the window, which would
        // otherwise be sent WM_PAINT again and again.
        HDC Dc = BeginPaint(Window, &Paint);
        if (const auto* Chart =
                reinterpret_cast<const TChart*>(GetWindowLongPtrW(Window, ChartModel))) {
            PaintChart(Window, Dc, *Chart,
                       reinterpret_cast<HFONT>(GetWindowLongPtrW(Window, ChartFont)));
        }
        EndPaint(Window, &Paint);
        return 0;
    }
    default:
        return DefWindowProcW(Window, Message, WParam, LParam);
    }
}

} // namespace

// A path is shortened in the middle, so that its last part stays readable; other text is cut at
// its end.
HWND TWin32Binder::Bind(TLiveText& Model) {
    HWND Control =
        Create(WC_STATICW, SS_NOPREFIX | (Model.Path ? SS_PATHELLIPSIS | SS_NOTIFY
                                                     : SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS));
    Add(Model, Control);
    Observe(Model, [this, &Model, Control] {
        RedrawCommon(Model, Control);
        // Setting a text repaints the control, so an unchanged one is left alone.
        if (const std::wstring Text = Wide(Model.Text()); WindowText(Control) != Text) {
            SetWindowTextW(Control, Text.c_str());
        }
    });
    return Control;
}

// The bar starts in marquee mode and turns into a measured one at the first position of 0 or more.
// It does not turn back: a later negative position leaves the bar where it was.
HWND TWin32Binder::Bind(TProgressBar& Model) {
    HWND Control = Create(PROGRESS_CLASSW, PBS_MARQUEE);
    SendMessageW(Control, PBM_SETMARQUEE, TRUE, 30);
    Add(Model, Control);
    Observe(Model, [this, &Model, Control] {
        RedrawCommon(Model, Control);
        if (Model.Position() < 0) {
            return;
        }
        // The control's own style records whether the switch has been made, so the range is set
        // only once.
        if (const LONG_PTR Style = GetWindowLongPtrW(Control, GWL_STYLE); Style & PBS_MARQUEE) {
            // From a busy bar to one that says how far.
            SendMessageW(Control, PBM_SETMARQUEE, FALSE, 0);
            SetWindowLongPtrW(Control, GWL_STYLE, Style & ~PBS_MARQUEE);
            SendMessageW(Control, PBM_SETRANGE32, 0, 100);
        }
        SendMessageW(Control, PBM_SETPOS, static_cast<WPARAM>(Model.Position()), 0);
    });
    return Control;
}

HWND TWin32Binder::Bind(TChart& Model) {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof(Class);
    // A class name can be registered only once per module, so later charts find the first one's
    // class.
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), ChartClass, &Class)) {
        Class.cbSize = sizeof(Class);
        Class.lpfnWndProc = ChartProc;
        Class.cbWndExtra = 2 * sizeof(LONG_PTR);
        Class.hInstance = GetModuleHandleW(nullptr);
        Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        Class.lpszClassName = ChartClass;
        RegisterClassExW(&Class);
    }
    HWND Control = Create(ChartClass, 0);
    // The window holds a bare pointer, so Model must outlive the last paint.
    SetWindowLongPtrW(Control, ChartModel, reinterpret_cast<LONG_PTR>(&Model));
    Add(Model, Control);
    Observe(Model, [this, &Model, Control] {
        RedrawCommon(Model, Control);
        // No erase is asked for, since PaintChart covers the whole client area.
        InvalidateRect(Control, nullptr, FALSE);
    });
    return Control;
}

} // namespace zovorad
