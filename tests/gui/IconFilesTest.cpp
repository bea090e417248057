// The icon files that the build renders for the desktop: one picture in
// every size of the icon theme, and a scalable copy that draws the same.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <cstdlib>

namespace {

const QString IconDir = QStringLiteral(ZOVORAD_ICON_DIR);
const QString IconName = QStringLiteral(ZOVORAD_APP_ID);

QImage RenderSvg(const QString& File, int Size) {
    QSvgRenderer Renderer(File);
    QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    if (Renderer.isValid()) {
        QPainter Painter(&Image);
        Renderer.render(&Painter);
    }
    return Image;
}

// The share of pixels whose channels differ by more than Tolerance.
double DifferentShare(const QImage& A, const QImage& B, int Tolerance) {
    const QImage L = A.convertToFormat(QImage::Format_ARGB32);
    const QImage R = B.convertToFormat(QImage::Format_ARGB32);
    int Different = 0;
    for (int Y = 0; Y < L.height(); ++Y) {
        for (int X = 0; X < L.width(); ++X) {
            const QRgb P = L.pixel(X, Y);
            const QRgb Q = R.pixel(X, Y);
            if (std::abs(qRed(P) - qRed(Q)) > Tolerance ||
                std::abs(qGreen(P) - qGreen(Q)) > Tolerance ||
                std::abs(qBlue(P) - qBlue(Q)) > Tolerance ||
                std::abs(qAlpha(P) - qAlpha(Q)) > Tolerance) {
                ++Different;
            }
        }
    }
    return double(Different) / (L.width() * L.height());
}

} // namespace

class TIconFilesTest : public QObject {
    Q_OBJECT

private slots:
    void EachThemeSizeHasAPictureOfThatSizeThatTheScalableIconDraws_data() {
        QTest::addColumn<int>("Size");
        for (int Size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            QTest::addRow("%dx%d", Size, Size) << Size;
        }
    }

    void EachThemeSizeHasAPictureOfThatSizeThatTheScalableIconDraws() {
        QFETCH(int, Size);
        const QImage Png(
            QStringLiteral("%1/%2x%2/apps/%3.png").arg(IconDir).arg(Size).arg(IconName));
        QVERIFY2(!Png.isNull(), "the PNG icon is missing or unreadable");
        QCOMPARE(Png.size(), QSize(Size, Size));
        QVERIFY(Png.hasAlphaChannel());
        // The tile's rounded corners leave the corner pixels clear, and its
        // middle is opaque.
        QCOMPARE(qAlpha(Png.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(Png.pixel(Size / 2, Size / 2)), 255);

        const QImage Svg =
            RenderSvg(QStringLiteral("%1/scalable/apps/%2.svg").arg(IconDir, IconName), Size);
        const double Share = DifferentShare(Png, Svg, 24);
        QVERIFY2(Share < 0.02,
                 qPrintable(QStringLiteral("%1 % of the pixels differ").arg(Share * 100)));
    }
};

QTEST_GUILESS_MAIN(TIconFilesTest)
#include "IconFilesTest.moc"
