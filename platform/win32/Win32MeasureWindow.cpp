/*
 * Shows a running speed measurement as rows of figures, a rate chart and two buttons.
 * RegisterMeasureWindow gives the worker a factory that makes the window for a TMeasureView. Each
 * Refresh takes one snapshot from the meter, fills the rows, moves the samples into FChart and
 * invalidates the chart, whose window procedure paints from that same FChart through a pointer in
 * its user data. The buttons do not close the window: they disable themselves and pass the request
 * to the work context.
 */
#include "platform/win32/Win32MeasureWindow.h"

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

constexpr const wchar_t* ChartClass = L"ZovoradRateChart";

// The window's places, in pixels at 96 dpi.
constexpr int MeasureWidth = 318;
// The 4 is the number of rows the constructor adds above the chart; another row needs it changed
// too.
constexpr int ChartTop = WorkMargin + 4 * WorkRowStep;
constexpr int ChartHeight = 100;
constexpr int ButtonsTop = ChartTop + ChartHeight + 8;

// A COLORREF and a GDI+ colour order their bytes differently, so the parts are passed one by one,
// with 255 for opaque. Colours are read at each paint and so follow a theme change.
Gdiplus::Color SystemColour(int Index) {
    const COLORREF C = GetSysColor(Index);
    return Gdiplus::Color(255, GetRValue(C), GetGValue(C), GetBValue(C));
}

// Draws the chart as the rate chart of every front end does: the line in
// the highlight colour over the window colour, the frame in the shadow
// colour and the scale in the text colour, so that it reads on light and
// dark themes. The shapes are GDI+'s, anti-aliased; the scale's text is
// GDI's (GDI+ text comes out empty on some systems).
void PaintChart(HWND Window, HDC Dc, const TRateChart& Chart) {
    RECT Client{};
    GetClientRect(Window, &Client);
    // At least one pixel each way, so that the bitmap can be made even when the window has no
    // area.
    const int Width = std::max(1, static_cast<int>(Client.right));
    const int Height = std::max(1, static_cast<int>(Client.bottom));
    // All drawing goes to a bitmap that is copied to the window in one step, so a refresh does not
    // flicker.
    HDC Memory = CreateCompatibleDC(Dc);
    // Made to match Dc, not Memory: a new memory DC holds a monochrome bitmap, and one made to
    // match it would have no colours.
    HBITMAP Bitmap = CreateCompatibleBitmap(Dc, Width, Height);
    HGDIOBJ OldBitmap = SelectObject(Memory, Bitmap);
    HFONT Font = Chart.Font ? Chart.Font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const int Line = LineHeight(Font);
    const float Pad = static_cast<float>(Line) / 2;
    // The highest sample sets the scale of the whole chart. max_element on an empty run gives
    // end(), which must not be read.
    const Extended Top =
        Chart.Samples.empty() ? 0 : *std::max_element(Chart.Samples.begin(), Chart.Samples.end());
    {
        using namespace Gdiplus;
        // The inner block ends the Graphics object before GDI draws the text on the same DC.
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
        // The dotted line lies at the height of the highest rate, which the scale's text names.
        G.DrawLine(&Dotted, Plot.X, Plot.Y, Plot.X + Plot.Width, Plot.Y);
        // Two samples at least, as the step divides by their count less one; a positive Top, as
        // each sample is divided by it.
        if (Chart.Samples.size() >= 2 && Top > 0) {
            // Oldest at the left; the run fills the width however long it
            // is.
            std::vector<PointF> Points;
            const float Step = Plot.Width / static_cast<float>(Chart.Samples.size() - 1);
            for (std::size_t I = 0; I < Chart.Samples.size(); ++I) {
                // y grows downwards, so the share of Top is taken off the plot's bottom: a sample
                // equal to Top lands on the dotted line, a zero on the bottom edge. In a plot 184
                // wide, 5 samples stand 184 / 4 = 46 apart.
                Points.emplace_back(Plot.X + Step * static_cast<float>(I),
                                    Plot.Y + Plot.Height -
                                        Plot.Height * static_cast<float>(Chart.Samples[I] / Top));
            }
            // 2 pixels at 96 dpi, 3 at 144.
            const float Thickness =
                2.0f * static_cast<float>(GetDpiForWindow(Window)) / USER_DEFAULT_SCREEN_DPI;
            Pen Stroke(SystemColour(COLOR_HIGHLIGHT), Thickness);
            Stroke.SetLineJoin(LineJoinRound);
            G.DrawLines(&Stroke, Points.data(), static_cast<INT>(Points.size()));
        }
    }
    // The scale: the highest rate so far, at the top left.
    const std::wstring Scale =
        Wide(Top > 0 ? MakeTransferSpeed(Top, Chart.Multiples).Description : std::string("0 B/s"));
    HGDIOBJ OldFont = SelectObject(Memory, Font);
    SetBkMode(Memory, TRANSPARENT);
    SetTextColor(Memory, GetSysColor(COLOR_WINDOWTEXT));
    RECT Text{static_cast<LONG>(Pad), static_cast<LONG>(Pad / 2), Width - static_cast<LONG>(Pad),
              static_cast<LONG>(Pad / 2) + Line};
    DrawTextW(Memory, Scale.c_str(), static_cast<int>(Scale.size()), &Text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The old font and bitmap go back in before anything is deleted, since a GDI object must not
    // be deleted while selected into a DC. Font is not deleted here: it is the one WM_SETFONT
    // handed over, or a stock font.
    SelectObject(Memory, OldFont);
    BitBlt(Dc, 0, 0, Width, Height, Memory, 0, 0, SRCCOPY);
    SelectObject(Memory, OldBitmap);
    DeleteObject(Bitmap);
    DeleteDC(Memory);
}

LRESULT CALLBACK ChartProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    // Null until the constructor has stored the pointer to FChart, so messages sent during
    // creation find no chart.
    auto* Chart = reinterpret_cast<TRateChart*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    switch (Message) {
    case WM_SETFONT:
        if (Chart) {
            // A window class of one's own has to keep the font itself; DefWindowProcW does not
            // store it.
            Chart->Font = reinterpret_cast<HFONT>(WParam);
            // The low word of LParam says whether the sender wants a redraw at once.
            if (LOWORD(LParam)) {
                InvalidateRect(Window, nullptr, FALSE);
            }
        }
        return 0;
    case WM_GETFONT:
        return Chart ? reinterpret_cast<LRESULT>(Chart->Font) : 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers it all
    case WM_PAINT: {
        PAINTSTRUCT Paint{};
        // BeginPaint and EndPaint run even without a chart: they mark the area as painted, and
        // without them WM_PAINT would keep coming.
        HDC Dc = BeginPaint(Window, &Paint);
        if (Chart) {
            PaintChart(Window, Dc, *Chart);
        }
        EndPaint(Window, &Paint);
        return 0;
    }
    default:
        return DefWindowProcW(Window, Message, WParam, LParam);
    }
}

// The class gets no background brush, since the paint fills the whole client area.
void RegisterChartClass() {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof(Class);
    if (GetClassInfoExW(GetModuleHandleW(nullptr), ChartClass, &Class)) {
        return;
    }
    Class.cbSize = sizeof(Class);
    Class.lpfnWndProc = ChartProc;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.lpszClassName = ChartClass;
    RegisterClassExW(&Class);
}

} // namespace

// The bound controls point into this model, so the window holds it for as long as it lives.
struct TWin32MeasureWindow::TModel : TWin32WorkForm {
    TButton btnStop{this};
    TButton btnCancel{this};
};

TWin32MeasureWindow::TWin32MeasureWindow(TRateMeter& Meter, TWorkContext& Context,
                                         IMessageBoxes& Boxes, HWND Owner)
    : TWin32WorkWindow(Boxes, Owner), FModel(std::make_unique<TModel>()), FMeter(Meter),
      FContext(Context) {
    TModel& M = *FModel;
    M.Caption = "Measuring download speed";
    M.ClientWidth = MeasureWidth;
    M.ClientHeight = ButtonsTop + WorkButtonHeight + WorkMargin;
    SetupWorkButtons(M.btnStop, M.btnCancel, MeasureWidth, ButtonsTop);
    M.btnStop.Default = true;
    M.btnStop.SetHint("End the measurement now and keep its rate");
    M.btnStop.OnClick = [this] { Stop(); };
    M.btnCancel.OnClick = [this] { Cancel(); };

    Create(M);
    AddRows({{.Name = "lblReceived", .Caption = "Received:", .IsPath = false},
             {.Name = "lblElapsed", .Caption = "Elapsed:", .IsPath = false},
             {.Name = "lblCurrentRate", .Caption = "Current rate:", .IsPath = false},
             {.Name = "lblAverageRate", .Caption = "Average rate:", .IsPath = false}},
            WorkMargin);
    // The class has to exist before AddOwn makes a window of it.
    RegisterChartClass();
    HWND Chart = AddOwn("RateChart", ChartClass, 0);
    // The chart's window reads FChart directly, so FChart must stay in place while that window
    // exists.
    SetWindowLongPtrW(Chart, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&FChart));
    std::vector<TControl*> Controls = RowCaptions();
    Controls.push_back(&M.btnStop);
    Controls.push_back(&M.btnCancel);
    Build(Controls);
}

TWin32MeasureWindow::~TWin32MeasureWindow() {
    // Done here and not left to the base class: FModel and FChart, which the controls and the
    // chart use, are gone by the time the base destructor runs.
    Destroy();
}

void TWin32MeasureWindow::PlaceOwn() {
    PlaceRows();
    Place("RateChart", Scaled(WorkMargin, ChartTop, MeasureWidth - 2 * WorkMargin, ChartHeight));
}

void TWin32MeasureWindow::Refresh() {
    // One snapshot serves both figures and chart, so they show the same moment.
    TRateSnapshot Snapshot = FMeter.Snapshot();
    const TMeasureFigures Figures = MeasureFigures(Snapshot, FMeter.Multiples());
    // The indexes follow the order of the AddRows call in the constructor.
    SetRowText(0, Figures.Received);
    SetRowText(1, Figures.Elapsed);
    SetRowText(2, Figures.CurrentRate);
    SetRowText(3, Figures.AverageRate);
    // The samples are moved out last, after MeasureFigures has read the snapshot.
    FChart.Samples = std::move(Snapshot.Samples);
    FChart.Multiples = FMeter.Multiples();
    InvalidateRect(Find("RateChart"), nullptr, FALSE);
}

void TWin32MeasureWindow::Cancel() {
    // The window stays until the download has ended; that is at once.
    if (FModel->btnCancel.Enabled()) {
        FModel->btnStop.SetEnabled(false);
        FModel->btnCancel.SetEnabled(false);
        FContext.Cancel();
    }
}

void TWin32MeasureWindow::Stop() {
    if (FModel->btnStop.Enabled()) {
        // Cancel stays enabled: after Stop the user can still drop the measurement.
        FModel->btnStop.SetEnabled(false);
        FContext.Stop();
    }
}

void RegisterMeasureWindow(TWin32Worker& Worker, IMessageBoxes& Boxes) {
    // Boxes is captured by reference and must outlive the worker's use of this factory.
    Worker.AddWindow([&Boxes](const TWorkView& View, HWND Owner,
                              TWorkContext& Context) -> std::unique_ptr<TWin32WorkWindow> {
        const auto* Measure = dynamic_cast<const TMeasureView*>(&View);
        if (!Measure) {
            // Not a measurement: nullptr says that this factory has no window for the view.
            return nullptr;
        }
        return std::make_unique<TWin32MeasureWindow>(Measure->Meter, Context, Boxes, Owner);
    });
}

} // namespace zovorad
