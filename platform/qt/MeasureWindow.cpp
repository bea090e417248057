/*
 * Shows the progress of a running download speed measurement and passes the user's wish to end it
 * back to the owner. A timer calls Refresh, which takes a snapshot of the meter and hands its
 * figures to the labels and its samples to the chart. Stop calls its callback directly, while
 * Cancel, Esc and the close box meet in reject; neither path closes the window.
 * RegisterMeasureWindow gives the worker a factory that builds this window for measurement views.
 */
#include "platform/qt/MeasureWindow.h"

#include "platform/qt/QtControls.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace zovorad {

// ---------------------------------------------------------------------------
// TQtRateChart

TQtRateChart::TQtRateChart(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("RateChart"));
    const int Line = fontMetrics().height();
    // Sized in text lines so that the chart grows with the font: a line height of 16 gives at
    // least 352 by 112 pixels.
    setMinimumSize(Line * 22, Line * 7);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TQtRateChart::SetSamples(std::vector<Extended> Samples, TMultiples Multiples) {
    FSamples = std::move(Samples);
    FMultiples = Multiples;
    update();
}

void TQtRateChart::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& Colours = palette();
    // The half-pixel inset puts the centre of the one-pixel frame line on whole pixels, so
    // antialiasing does not smear it over two.
    const QRectF Area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Painter.fillRect(Area, Colours.color(QPalette::Base));
    Painter.setPen(QPen(Colours.color(QPalette::Mid), 1));
    Painter.drawRect(Area);

    // With no samples max_element returns the end iterator, which must not be dereferenced, hence
    // the test for empty.
    const Extended Top = FSamples.empty() ? 0 : *std::max_element(FSamples.begin(), FSamples.end());
    const QFontMetrics Metrics = fontMetrics();
    const qreal Pad = Metrics.height() / 2.0;
    // The extra line height at the top keeps the curve clear of the scale text. With a line height
    // of 16, Pad is 8 and the plot starts 24 below the frame's top, while the text spans 4 to 20.
    const QRectF Plot = Area.adjusted(Pad, Pad + Metrics.height(), -Pad, -Pad);

    // The scale: the highest rate so far, at the top left.
    Painter.setPen(Colours.color(QPalette::Text));
    const QString Scale = Top > 0 ? ToQString(MakeTransferSpeed(Top, FMultiples).Description)
                                  : QStringLiteral("0 B/s");
    Painter.drawText(
        QRectF(Area.left() + Pad, Area.top() + Pad / 2, Area.width() - 2 * Pad, Metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, Scale);
    Painter.setPen(QPen(Colours.color(QPalette::Mid), 1, Qt::DotLine));
    Painter.drawLine(QPointF(Plot.left(), Plot.top()), QPointF(Plot.right(), Plot.top()));

    // A line needs two points, and the divisions below need a nonzero Top and more than one
    // sample. The frame and scale are already drawn by now, so an idle chart still shows "0 B/s".
    if (FSamples.size() < 2 || Top <= 0) {
        return;
    }
    // Oldest at the left; the run fills the width however long it is.
    QPainterPath Path;
    const qreal Step = Plot.width() / static_cast<qreal>(FSamples.size() - 1);
    for (std::size_t I = 0; I < FSamples.size(); ++I) {
        // Screen y grows downwards, so the height is taken off the bottom: a rate of half Top
        // lands midway, and the highest touches the dotted line.
        const QPointF Point(Plot.left() + Step * static_cast<qreal>(I),
                            Plot.bottom() - Plot.height() * static_cast<qreal>(FSamples[I] / Top));
        if (I == 0) {
            Path.moveTo(Point);
        } else {
            Path.lineTo(Point);
        }
    }
    Painter.setPen(QPen(Colours.color(QPalette::Highlight), 2));
    Painter.drawPath(Path);
}

// ---------------------------------------------------------------------------
// TQtMeasureWindow

TQtMeasureWindow::TQtMeasureWindow(TRateMeter& Meter, std::chrono::milliseconds RefreshInterval,
                                   std::function<void()> OnStop, std::function<void()> OnCancel,
                                   QWidget* Parent)
    : QDialog(Parent), FMeter(Meter), FOnStop(std::move(OnStop)), FOnCancel(std::move(OnCancel)) {
    setObjectName(QStringLiteral("MeasureWindow"));
    setWindowTitle(QStringLiteral("Measuring download speed"));
    // CustomizeWindowHint drops the default title bar hints, leaving just those listed.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    const auto Value = [this](const char* Name) {
        auto* Label = new QLabel(this);
        Label->setObjectName(QString::fromLatin1(Name));
        Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return Label;
    };
    FReceived = Value("lblReceived");
    FElapsed = Value("lblElapsed");
    FCurrent = Value("lblCurrentRate");
    FAverage = Value("lblAverageRate");
    auto* Figures = new QFormLayout;
    Figures->addRow(QStringLiteral("Received:"), FReceived);
    Figures->addRow(QStringLiteral("Elapsed:"), FElapsed);
    Figures->addRow(QStringLiteral("Current rate:"), FCurrent);
    Figures->addRow(QStringLiteral("Average rate:"), FAverage);

    FChart = new TQtRateChart(this);

    FStop = new QPushButton(QStringLiteral("&Stop"), this);
    FStop->setObjectName(QStringLiteral("btnStop"));
    FStop->setToolTip(QStringLiteral("End the measurement now and keep its rate"));
    FCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    FStop->setDefault(true);
    connect(FStop, &QPushButton::clicked, this, [this] {
        // Disabled before the callback so that a second click cannot stop twice. Cancel stays
        // enabled, so a stop can still be followed by a cancel.
        FStop->setEnabled(false);
        FOnStop();
    });
    connect(FCancel, &QPushButton::clicked, this, &TQtMeasureWindow::reject);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(FStop);
    Buttons->addWidget(FCancel);

    auto* Root = new QVBoxLayout(this);
    Root->addLayout(Figures);
    Root->addWidget(FChart, 1);
    Root->addLayout(Buttons);

    auto* Refresher = new QTimer(this);
    connect(Refresher, &QTimer::timeout, this, &TQtMeasureWindow::Refresh);
    Refresher->start(RefreshInterval);
    // Fills the labels before the first timer tick; it needs the labels and the chart to exist
    // already.
    Refresh();
}

void TQtMeasureWindow::Refresh() {
    // Labels and samples come from one snapshot, so they describe the same moment although the
    // download goes on.
    const TRateSnapshot Snapshot = FMeter.Snapshot();
    const TMeasureFigures Figures = MeasureFigures(Snapshot, FMeter.Multiples());
    FReceived->setText(ToQString(Figures.Received));
    FElapsed->setText(ToQString(Figures.Elapsed));
    FCurrent->setText(ToQString(Figures.CurrentRate));
    FAverage->setText(ToQString(Figures.AverageRate));
    FChart->SetSamples(Snapshot.Samples, FMeter.Multiples());
}

// QDialog::reject is deliberately not called, as it would hide the window. The Cancel button's
// enabled state doubles as the flag that a cancel was already sent, so a repeated Esc does
// nothing.
void TQtMeasureWindow::reject() {
    // The window stays until the download has ended; that is at once.
    if (FCancel->isEnabled()) {
        FStop->setEnabled(false);
        FCancel->setEnabled(false);
        FOnCancel();
    }
}

void RegisterMeasureWindow(TQtWorker& Worker, std::chrono::milliseconds RefreshInterval) {
    Worker.AddWindow([RefreshInterval](const TWorkView& View, QWidget* Parent,
                                       std::function<void()> Stop,
                                       std::function<void()> Cancel) -> std::unique_ptr<QDialog> {
        // The pointer form of the cast yields null for another kind of view instead of throwing.
        // The window keeps a reference to the meter, which must therefore outlive it.
        const auto* Measure = dynamic_cast<const TMeasureView*>(&View);
        if (!Measure) {
            return nullptr;
        }
        return std::make_unique<TQtMeasureWindow>(Measure->Meter, RefreshInterval, std::move(Stop),
                                                  std::move(Cancel), Parent);
    });
}

} // namespace zovorad
