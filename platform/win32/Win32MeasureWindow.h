// The measuring window of a download speed measurement: bytes received,
// elapsed time, current and average rate and a chart of the rate per
// quarter second, refreshed while the download runs on the work's thread,
// with "Stop" (keep what was measured) and Cancel (keep nothing).
#pragma once

#include "platform/win32/Win32Worker.h"
#include "speedsources/MeasureDlg.h"

#include <vector>

namespace zovorad {

// What the chart shows: bytes per second, one value per quarter second,
// the scale read in Multiples.
struct TRateChart {
    std::vector<Extended> Samples;
    TMultiples Multiples = TMultiples::Binary;
    HFONT Font = nullptr; // the scale's text
};

// The window itself, showing Meter's figures at every refresh. Stop,
// Cancel, Escape and the close box act on Context only (once each); the
// window goes when the worker ends it, once the download has ended.
class TWin32MeasureWindow : public TWin32WorkWindow {
public:
    TWin32MeasureWindow(TRateMeter& Meter, TWorkContext& Context, IMessageBoxes& Boxes,
                        HWND Owner);
    ~TWin32MeasureWindow() override;

    void Refresh() override;
    void Cancel() override;
    void Stop();

    const TRateChart& Chart() const { return FChart; }

private:
    void PlaceOwn() override;

    struct TModel;
    std::unique_ptr<TModel> FModel;
    TRateMeter& FMeter;
    TWorkContext& FContext;
    TRateChart FChart;
};

// Shows every measurement (TMeasureView) that Worker runs in the measuring
// window; Boxes reports what its buttons throw.
void RegisterMeasureWindow(TWin32Worker& Worker, IMessageBoxes& Boxes);

} // namespace zovorad
