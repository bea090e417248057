// The widgets of the controls that long work shows while it runs
// (TLiveText, TProgressBar, TChart), made for TQtFormView.
#pragma once

#include "platform/qt/QtControls.h"

#include <QWidget>

namespace zovorad {

// The widget of Control bound to it, when it is one of those kinds;
// otherwise nullptr.
QWidget* MakeWorkControl(TControl& Control, QWidget* Parent, TQtBinder& Binder);

// A chart of rates, drawn with the palette's colours: the line in the
// highlight colour over the base colour, the frame in the mid colour and
// the scale in the text colour, so that it reads on light and dark themes.
class TQtRateChart : public QWidget {
    Q_OBJECT
public:
    TQtRateChart(const TChart& Model, QWidget* Parent);
    const std::vector<Extended>& Samples() const { return FModel.Samples(); }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    const TChart& FModel;
};

} // namespace zovorad
