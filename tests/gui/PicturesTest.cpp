// The pictures the program draws stay readable on light and dark palettes.
#include "platform/qt/QtPictures.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <cmath>

using namespace zovorad;

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines
// define them: 3 to 1 is the least for the lines of a picture.
double Linear(int Channel) {
    const double V = Channel / 255.0;
    return V <= 0.04045 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
}
double Luminance(const QColor& C) {
    return 0.2126 * Linear(C.red()) + 0.7152 * Linear(C.green()) + 0.0722 * Linear(C.blue());
}
double Contrast(const QColor& A, const QColor& B) {
    const double X = Luminance(A);
    const double Y = Luminance(B);
    return (std::max(X, Y) + 0.05) / (std::min(X, Y) + 0.05);
}

QPalette DarkPalette() {
    QPalette Dark;
    const QColor Face(0x35, 0x35, 0x35);
    for (auto Role : {QPalette::Window, QPalette::Button}) {
        Dark.setColor(Role, Face);
    }
    Dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    for (auto Role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        Dark.setColor(Role, QColor(0xf0, 0xf0, 0xf0));
    }
    return Dark;
}

// The outline of a picture: the pixels it covers (almost) fully next to
// one it leaves bare. A picture reads when its outline stands out from the
// face it is drawn on.
struct TLegibility {
    int Outline = 0; // pixels of the outline
    int Legible = 0; // of them, those with a contrast of 3 to 1 to the face
};

// The picture as a button shows it, on the face colour of the application
// palette, Size pixels square.
TLegibility Measure(int Index, int Size) {
    const QColor Face = QApplication::palette().color(QPalette::Button);
    QImage OnFace(Size, Size, QImage::Format_ARGB32);
    OnFace.fill(Face);
    QImage Alone(Size, Size, QImage::Format_ARGB32);
    Alone.fill(Qt::transparent);
    for (QImage* Image : {&OnFace, &Alone}) {
        QPainter Painter(Image);
        ButtonPicture(Index).paint(&Painter, QRect(0, 0, Size, Size));
    }
    const auto Bare = [&Alone, Size](int X, int Y) {
        return X < 0 || Y < 0 || X >= Size || Y >= Size || qAlpha(Alone.pixel(X, Y)) < 50;
    };
    TLegibility Result;
    for (int Y = 0; Y < Size; ++Y) {
        for (int X = 0; X < Size; ++X) {
            if (qAlpha(Alone.pixel(X, Y)) < 200 ||
                !(Bare(X - 1, Y) || Bare(X + 1, Y) || Bare(X, Y - 1) || Bare(X, Y + 1))) {
                continue;
            }
            ++Result.Outline;
            Result.Legible += Contrast(QColor(OnFace.pixel(X, Y)), Face) >= 3.0;
        }
    }
    return Result;
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create("Fusion")); }
    void cleanup() { QApplication::setPalette(QApplication::style()->standardPalette()); }

    void picturesStandOutFromTheButtonFace_data() {
        QTest::addColumn<bool>("Dark");
        QTest::addColumn<int>("Index");
        const char* const Names[] = {"data size", "converter", "bandwidth gauge",
                                     "help",      "about",     "clear"};
        for (const bool Dark : {false, true}) {
            for (int Index = 0; Index < ButtonPictureCount; ++Index) {
                QTest::addRow("%s, %s", Dark ? "dark" : "light", Names[Index]) << Dark << Index;
            }
        }
    }

    void picturesStandOutFromTheButtonFace() {
        QFETCH(bool, Dark);
        QFETCH(int, Index);
        QApplication::setPalette(Dark ? DarkPalette() : QApplication::style()->standardPalette());
        const TLegibility L = Measure(Index, 48);
        QVERIFY(L.Outline > 0);
        QVERIFY2(
            L.Legible * 5 >= L.Outline * 4, // four fifths of the outline
            qPrintable(
                QStringLiteral("%1 of %2 outline pixels stand out").arg(L.Legible).arg(L.Outline)));
    }
};

QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
