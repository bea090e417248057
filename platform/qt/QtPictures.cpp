#include "platform/qt/QtPictures.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace zovorad {

namespace {

// Relative luminance of a colour (0 black to 1 white), as contrast is
// measured for legibility.
double Luminance(const QColor& Color) {
    const auto Linear = [](double V) {
        return V <= 0.04045 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * Linear(Color.redF()) + 0.7152 * Linear(Color.greenF()) +
           0.0722 * Linear(Color.blueF());
}

double Contrast(const QColor& A, const QColor& B) {
    const double X = Luminance(A);
    const double Y = Luminance(B);
    return (std::max(X, Y) + 0.05) / (std::min(X, Y) + 0.05);
}

// The colours a picture takes from the palette of the moment: the pictures
// sit on buttons, light or dark.
struct TInk {
    QColor Line; // the button text: lines drawn in plain ink
    QColor Face; // the button face the picture is drawn on

    static TInk FromPalette() {
        const QPalette Palette = QGuiApplication::palette();
        return {Palette.color(QPalette::ButtonText), Palette.color(QPalette::Button)};
    }

    // Color itself when it stands out from the face (a contrast of 4.5 to 1,
    // which keeps the softened edges of thin lines above 3 to 1), else Color
    // moved towards white on a dark face or towards black on a light one
    // until it does: a coloured line stays readable on any theme.
    QColor Legible(const QColor& Color) const {
        constexpr double Enough = 4.5;
        const QColor Towards = Luminance(Face) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
        QColor Result = Color;
        for (int Step = 1; Step <= 10 && Contrast(Result, Face) < Enough; ++Step) {
            const double T = Step / 10.0;
            Result = QColor::fromRgbF(Color.redF() + (Towards.redF() - Color.redF()) * T,
                                      Color.greenF() + (Towards.greenF() - Color.greenF()) * T,
                                      Color.blueF() + (Towards.blueF() - Color.blueF()) * T,
                                      Color.alphaF());
        }
        return Result;
    }
};

// Each picture is drawn on a grid of Grid x Grid units, scaled to the
// requested rectangle; the disabled form is a faded grey copy.
using TPainterFunction = void (*)(QPainter&, const TInk&);

void PaintDataSize(QPainter& P, const TInk& Ink) {
    // A disk of data: a cylinder with two bands.
    const QColor Edge = Ink.Legible(QColor(0x1d, 0x3f, 0x6e));
    QLinearGradient Body(3, 0, 13, 0);
    Body.setColorAt(0, QColor(0x6f, 0xa8, 0xe8));
    Body.setColorAt(1, QColor(0x2a, 0x5f, 0x9e));
    QPainterPath Path;
    Path.moveTo(2.5, 3.5);
    Path.lineTo(2.5, 12.5);
    Path.arcTo(QRectF(2.5, 11, 11, 3.5), 180, 180);
    Path.lineTo(13.5, 3.5);
    Path.arcTo(QRectF(2.5, 1.75, 11, 3.5), 0, 180);
    P.setPen(QPen(Edge, 0.8));
    P.setBrush(Body);
    P.drawPath(Path);
    P.setBrush(QColor(0xa9, 0xcc, 0xf2));
    P.drawEllipse(QRectF(2.5, 1.75, 11, 3.5));
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(QColor(0xdd, 0xea, 0xf8), 0.8));
    P.drawArc(QRectF(2.5, 4.9, 11, 3.5), 180 * 16, 180 * 16);
    P.drawArc(QRectF(2.5, 7.9, 11, 3.5), 180 * 16, 180 * 16);
}

void PaintArrow(QPainter& P, qreal Y, qreal From, qreal To, const QColor& Color) {
    const qreal Direction = To > From ? 1 : -1;
    P.setPen(QPen(Color, 2, Qt::SolidLine, Qt::FlatCap));
    P.drawLine(QPointF(From, Y), QPointF(To - Direction * 3, Y));
    P.setPen(Qt::NoPen);
    P.setBrush(Color);
    const QPointF Head[] = {{To, Y}, {To - Direction * 4, Y - 3.2}, {To - Direction * 4, Y + 3.2}};
    P.drawPolygon(Head, 3);
}

void PaintTransferCalc(QPainter& P, const TInk& Ink) {
    // Bytes one way, bits the other: two opposed arrows.
    PaintArrow(P, 4.5, 1.5, 14.5, Ink.Legible(QColor(0x2e, 0x8b, 0x3e)));
    PaintArrow(P, 11.5, 14.5, 1.5, Ink.Legible(QColor(0x1f, 0x5f, 0xb0)));
}

void PaintPresets(QPainter& P, const TInk& Ink) {
    // A speed gauge: a coloured dial and a needle.
    const QRectF Dial(1.5, 3, 13, 13);
    P.setBrush(Qt::NoBrush);
    const struct {
        int Start;
        QColor Color;
    } Segments[] = {{180, QColor(0x3c, 0xa5, 0x3c)},
                    {120, QColor(0xe8, 0xb8, 0x1c)},
                    {60, QColor(0xd6, 0x3a, 0x2a)}};
    for (const auto& Segment : Segments) {
        P.setPen(QPen(Ink.Legible(Segment.Color), 2.6, Qt::SolidLine, Qt::FlatCap));
        P.drawArc(Dial.adjusted(1.3, 1.3, -1.3, -1.3), Segment.Start * 16, -60 * 16);
    }
    const QPointF Hub(8, 9.5);
    // Needle, hub and base line in the ink of the button's text.
    P.setPen(QPen(Ink.Line, 1.4, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(Hub, QPointF(12, 5.2));
    P.setPen(Qt::NoPen);
    P.setBrush(Ink.Line);
    P.drawEllipse(Hub, 1.6, 1.6);
    P.setPen(QPen(Ink.Line, 1));
    P.drawLine(QPointF(1.5, 13.5), QPointF(14.5, 13.5));
}

void PaintRoundBadge(QPainter& P, const TInk& Ink, const QColor& Light, const QColor& Dark) {
    QRadialGradient Fill(QPointF(6, 5), 10);
    Fill.setColorAt(0, Light);
    Fill.setColorAt(1, Dark);
    P.setPen(QPen(Ink.Legible(Dark.darker(130)), 0.8));
    P.setBrush(Fill);
    P.drawEllipse(QPointF(8, 8), 7, 7);
}

void PaintHelp(QPainter& P, const TInk& Ink) {
    PaintRoundBadge(P, Ink, QColor(0x7c, 0xb2, 0xf0), QColor(0x1f, 0x5f, 0xb0));
    QPainterPath Mark;
    const QRectF Curl(5.5, 3.6, 5, 5);
    Mark.arcMoveTo(Curl, 160);
    Mark.arcTo(Curl, 160, -235);
    Mark.lineTo(8, 9.2);
    Mark.lineTo(8, 10);
    P.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    P.drawPath(Mark);
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::white);
    P.drawEllipse(QPointF(8, 12.4), 1.1, 1.1);
}

void PaintAbout(QPainter& P, const TInk& Ink) {
    PaintRoundBadge(P, Ink, QColor(0x8c, 0xc8, 0x7c), QColor(0x2e, 0x7b, 0x32));
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::white);
    P.drawEllipse(QPointF(8, 4.6), 1.2, 1.2);
    P.drawRect(QRectF(7, 6.8, 2, 5.2));
    P.drawRect(QRectF(6, 11.2, 4, 1.2));
    P.drawRect(QRectF(6, 6.8, 1.5, 1.1));
}

void PaintClear(QPainter& P, const TInk& Ink) {
    // An eraser lying at an angle above a line.
    P.setPen(QPen(Ink.Line, 1));
    P.drawLine(QPointF(1, 14.5), QPointF(15, 14.5));
    P.save();
    P.translate(8.5, 7.5);
    P.rotate(-40);
    const QColor Edge = Ink.Legible(QColor(0x6b, 0x3a, 0x48));
    P.setPen(QPen(Edge, 0.8));
    P.setBrush(QColor(0xf4, 0xf4, 0xf4));
    P.drawRoundedRect(QRectF(-1, -3, 7, 6), 1, 1);
    P.setBrush(QColor(0xe0, 0x5a, 0x7a));
    P.drawRoundedRect(QRectF(-6.5, -3, 6, 6), 1, 1);
    P.restore();
}

void PaintApplication(QPainter& P, const TInk&) {
    // Drawn on the same 16-unit grid: a blue tile with a clock face and a
    // transfer arrow beneath it. The icon files of the desktop are rendered from
    // this drawing at build time (app/RenderIcons.cpp).
    QLinearGradient Tile(0, 0.5, 0, 15.5);
    Tile.setColorAt(0, QColor(0x3a, 0x7b, 0xd0));
    Tile.setColorAt(1, QColor(0x1a, 0x47, 0x86));
    P.setPen(Qt::NoPen);
    P.setBrush(Tile);
    P.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    P.setBrush(Qt::white);
    P.setPen(QPen(QColor(0xcf, 0xdf, 0xf4), 0.5));
    P.drawEllipse(QPointF(8, 7), 4.6, 4.6);
    P.setPen(QPen(QColor(0x1a, 0x47, 0x86), 0.9, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(8, 7), QPointF(8, 3.8));
    P.drawLine(QPointF(8, 7), QPointF(10.3, 8.2));
    const QColor Arrow(0x6f, 0xd0, 0x6f);
    P.setPen(QPen(Arrow, 1.3, Qt::SolidLine, Qt::FlatCap));
    P.drawLine(QPointF(3, 13.4), QPointF(11.2, 13.4));
    P.setPen(Qt::NoPen);
    P.setBrush(Arrow);
    const QPointF Head[] = {{13.6, 13.4}, {11, 11.6}, {11, 15.2}};
    P.drawPolygon(Head, 3);
}

constexpr qreal Grid = 16;

class TPaintedIconEngine : public QIconEngine {
public:
    explicit TPaintedIconEngine(TPainterFunction Painter) : FPainter(Painter) {}

    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State) override {
        if (Mode != QIcon::Disabled) {
            PaintScaled(*Painter, Rect);
            return;
        }
        const qreal Ratio = Painter->device() ? Painter->device()->devicePixelRatioF() : 1.0;
        QImage Image((QSizeF(Rect.size()) * Ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        Image.setDevicePixelRatio(Ratio);
        Image.fill(Qt::transparent);
        {
            QPainter ImagePainter(&Image);
            PaintScaled(ImagePainter, QRect(QPoint(0, 0), Rect.size()));
        }
        // Grey and faded, as disabled pictures look everywhere else.
        for (int Y = 0; Y < Image.height(); ++Y) {
            auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
            for (int X = 0; X < Image.width(); ++X) {
                const QRgb Pixel = Line[X];
                const int Alpha = qAlpha(Pixel) * 2 / 5;
                const int Grey = qGray(Pixel) * 2 / 5;
                Line[X] = qRgba(Grey, Grey, Grey, Alpha);
            }
        }
        Painter->drawImage(Rect, Image);
    }

    QSize actualSize(const QSize& Size, QIcon::Mode, QIcon::State) override { return Size; }

    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
        return scaledPixmap(Size, Mode, State, 1.0);
    }

    QPixmap scaledPixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State,
                         qreal Scale) override {
        QPixmap Pixmap(Size);
        Pixmap.fill(Qt::transparent);
        {
            QPainter Painter(&Pixmap);
            paint(&Painter, QRect(QPoint(0, 0), Size), Mode, State);
        }
        Pixmap.setDevicePixelRatio(Scale);
        return Pixmap;
    }

    QIconEngine* clone() const override { return new TPaintedIconEngine(FPainter); }

private:
    void PaintScaled(QPainter& Painter, const QRect& Rect) const {
        Painter.save();
        Painter.setRenderHint(QPainter::Antialiasing);
        Painter.translate(Rect.topLeft());
        Painter.scale(Rect.width() / Grid, Rect.height() / Grid);
        // The colours follow the palette of the moment: a change of theme
        // shows at the next repaint.
        FPainter(Painter, TInk::FromPalette());
        Painter.restore();
    }

    TPainterFunction FPainter;
};

} // namespace

QIcon ButtonPicture(int Index) {
    TPainterFunction Painter = nullptr;
    switch (Index) {
    case bpDataSize:
        Painter = PaintDataSize;
        break;
    case bpTransferCalc:
        Painter = PaintTransferCalc;
        break;
    case bpPresets:
        Painter = PaintPresets;
        break;
    case bpHelp:
        Painter = PaintHelp;
        break;
    case bpAbout:
        Painter = PaintAbout;
        break;
    case bpClear:
        Painter = PaintClear;
        break;
    default:
        return {};
    }
    return QIcon(new TPaintedIconEngine(Painter));
}

QIcon ApplicationIcon() {
    return QIcon(new TPaintedIconEngine(PaintApplication));
}

} // namespace zovorad
