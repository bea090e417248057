/*
 * Builds widgets that follow their models, and paints the rate chart. MakeWorkControl picks the
 * widget by the control's dynamic type; Follow draws it once and again at each change, and the
 * binder then attaches what all controls share. The chart keeps a reference to its model and reads
 * it at every paint, so the model must outlive it.
 */
#include "platform/qt/QtWorkControls.h"

#include "platform/qt/QtText.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <algorithm>

namespace zovorad {

namespace {

// Runs Redraw with the widget at every change of Model, while the widget
// lives.
template <class TWidget>
void Follow(TControl& Model, TWidget* Widget, std::function<void(TWidget&)> Redraw) {
    // The model may keep this observer longer than the widget exists; the QPointer turns null when
    // the widget is destroyed, and the call then does nothing.
    Model.Observe([Shown = QPointer<TWidget>(Widget), Redraw] {
        if (Shown) {
            Redraw(*Shown);
        }
    });
    // The observer runs only on later changes, so the present state is drawn here.
    Redraw(*Widget);
}

} // namespace

QWidget* MakeWorkControl(TControl& Control, QWidget* Parent, TQtBinder& Binder) {
    QWidget* Widget = nullptr;
    if (auto* Text = dynamic_cast<TLiveText*>(&Control)) {
        auto* Label = new QLabel(Parent);
        Label->setTextFormat(Qt::PlainText);
        Follow<QLabel>(*Text, Label, [Text](QLabel& L) {
            // Only a path is shortened, to the width the label has at this redraw; the minimum of
            // 1 covers a label with no room yet.
            const QString Whole = ToQString(Text->Text());
            L.setText(Text->Path ? L.fontMetrics().elidedText(Whole, Qt::ElideMiddle,
                                                              std::max(L.contentsRect().width(), 1))
                                 : Whole);
        });
        Widget = Label;
    } else if (auto* Bar = dynamic_cast<TProgressBar*>(&Control)) {
        auto* Progress = new QProgressBar(Parent);
        Progress->setTextVisible(false);
        Follow<QProgressBar>(*Bar, Progress, [Bar](QProgressBar& P) {
            // Position -1 gives the range 0 to 0, which Qt shows as busy; 40 gives 0 to 100 with
            // the value 40.
            P.setRange(0, Bar->Position() < 0 ? 0 : 100); // busy until known
            P.setValue(std::max(Bar->Position(), 0));
        });
        Widget = Progress;
    } else if (auto* Chart = dynamic_cast<TChart*>(&Control)) {
        Widget = new TQtRateChart(*Chart, Parent);
        Follow<QWidget>(*Chart, Widget, [](QWidget& W) { W.update(); });
    } else {
        return nullptr;
    }
    Binder.BindCommon(Control, Widget);
    return Widget;
}

TQtRateChart::TQtRateChart(const TChart& Model, QWidget* Parent) : QWidget(Parent), FModel(Model) {}

void TQtRateChart::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& Colours = palette();
    // Half a pixel inwards, the centre of the 1-wide pen falls on pixel centres and the frame
    // stays inside the widget.
    const QRectF Area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Painter.fillRect(Area, Colours.color(QPalette::Base));
    Painter.setPen(QPen(Colours.color(QPalette::Mid), 1));
    Painter.drawRect(Area);

    const std::vector<Extended>& Samples = FModel.Samples();
    const Extended Top = Samples.empty() ? 0 : *std::max_element(Samples.begin(), Samples.end());
    const QFontMetrics Metrics = fontMetrics();
    const qreal Pad = Metrics.height() / 2.0;
    const QRectF Plot = Area.adjusted(Pad, Pad + Metrics.height(), -Pad, -Pad);

    // The scale at the top left, over a dotted line.
    Painter.setPen(Colours.color(QPalette::Text));
    Painter.drawText(
        QRectF(Area.left() + Pad, Area.top() + Pad / 2, Area.width() - 2 * Pad, Metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, ToQString(FModel.Scale()));
    Painter.setPen(QPen(Colours.color(QPalette::Mid), 1, Qt::DotLine));
    Painter.drawLine(QPointF(Plot.left(), Plot.top()), QPointF(Plot.right(), Plot.top()));

    // Step divides by the sample count less one and each height by Top, so neither may be zero;
    // the frame and scale are already drawn.
    if (Samples.size() < 2 || Top <= 0) {
        return;
    }
    QPainterPath Path;
    const qreal Step = Plot.width() / static_cast<qreal>(Samples.size() - 1);
    for (std::size_t I = 0; I < Samples.size(); ++I) {
        // y grows downwards, so heights are taken off the bottom: with samples 5 and 10, the first
        // lies halfway up and the second on the dotted line.
        const QPointF Point(Plot.left() + Step * static_cast<qreal>(I),
                            Plot.bottom() - Plot.height() * static_cast<qreal>(Samples[I] / Top));
        if (I == 0) {
            Path.moveTo(Point);
        } else {
            Path.lineTo(Point);
        }
    }
    Painter.setPen(QPen(Colours.color(QPalette::Highlight), 2));
    Painter.drawPath(Path);
}

} // namespace zovorad
