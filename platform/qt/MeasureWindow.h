// The measuring window of a download speed measurement: bytes received,
// elapsed time, current and average rate and a chart of the rate per
// quarter second, refreshed while the download runs on a worker thread,
// with "Stop" (keep what was measured) and Cancel (keep nothing).
#pragma once

#include "platform/qt/QtWorkers.h"
#include "speedsources/MeasureDlg.h"

#include <QDialog>
#include <QWidget>
#include <chrono>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace zovorad {

// A line chart of rates, drawn with the palette's colours: the line in the
// highlight colour over the base colour, the frame in the mid colour and
// the scale in the text colour, so that it reads on light and dark themes.
class TQtRateChart : public QWidget {
    Q_OBJECT
public:
    explicit TQtRateChart(QWidget* Parent = nullptr);
    // Bytes per second, one value per quarter second; the scale reads in
    // Multiples.
    void SetSamples(std::vector<Extended> Samples, TMultiples Multiples = TMultiples::Binary);
    const std::vector<Extended>& Samples() const { return FSamples; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    std::vector<Extended> FSamples;
    TMultiples FMultiples = TMultiples::Binary;
};

// The window itself, showing Meter's figures every RefreshInterval. Stop,
// Cancel, Esc and the close box only call OnStop and OnCancel (once each);
// the window closes when its owner hides it, once the download has ended.
class TQtMeasureWindow : public QDialog {
    Q_OBJECT
public:
    TQtMeasureWindow(TRateMeter& Meter, std::chrono::milliseconds RefreshInterval,
                     std::function<void()> OnStop, std::function<void()> OnCancel,
                     QWidget* Parent = nullptr);

    // Shows the meter's latest figures.
    void Refresh();

protected:
    void reject() override; // Esc and the close box: Cancel

private:
    TRateMeter& FMeter;
    std::function<void()> FOnStop;
    std::function<void()> FOnCancel;
    QLabel* FReceived;
    QLabel* FElapsed;
    QLabel* FCurrent;
    QLabel* FAverage;
    TQtRateChart* FChart;
    QPushButton* FStop;
    QPushButton* FCancel;
};

// Shows every measurement (TMeasureView) that Worker runs in the measuring
// window, refreshed every RefreshInterval.
void RegisterMeasureWindow(
    TQtWorker& Worker, std::chrono::milliseconds RefreshInterval = std::chrono::milliseconds(250));

} // namespace zovorad
