// Renders the application icon, as the program paints it for its windows,
// into the files that a desktop looks up by icon name:
//   zovorad_icons OUTPUT_DIR NAME SIZE...
// writes OUTPUT_DIR/<SIZE>x<SIZE>/apps/NAME.png for each SIZE and
// OUTPUT_DIR/scalable/apps/NAME.svg, the layout of an icon theme's folder.
#include "platform/qt/QtPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

namespace {

// The drawing's own grid: the SVG keeps its coordinates.
constexpr int Grid = 16;

bool WritePng(const QIcon& Icon, const QString& Folder, const QString& Name, int Size) {
    const QString Dir = QStringLiteral("%1/%2x%2/apps").arg(Folder).arg(Size);
    QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    {
        QPainter Painter(&Image);
        Icon.paint(&Painter, Image.rect());
    }
    return QDir().mkpath(Dir) && Image.save(Dir + QLatin1Char('/') + Name + QStringLiteral(".png"));
}

bool WriteSvg(const QIcon& Icon, const QString& Folder, const QString& Name) {
    const QString Dir = Folder + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(Dir)) {
        return false;
    }
    QSvgGenerator Svg;
    Svg.setFileName(Dir + QLatin1Char('/') + Name + QStringLiteral(".svg"));
    Svg.setTitle(QStringLiteral("Zovorad"));
    Svg.setDescription(QStringLiteral("A clock face with a transfer arrow on a blue tile"));
    Svg.setSize(QSize(4 * Grid, 4 * Grid));
    Svg.setViewBox(QRect(0, 0, Grid, Grid));
    QPainter Painter;
    if (!Painter.begin(&Svg)) {
        return false;
    }
    Icon.paint(&Painter, QRect(0, 0, Grid, Grid));
    return Painter.end();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME SIZE...\n", argv[0]);
        return 2;
    }
    // Painting needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    const QString Folder = QString::fromLocal8Bit(argv[1]);
    const QString Name = QString::fromLocal8Bit(argv[2]);
    const QIcon Icon = zovorad::ApplicationIcon();
    for (int I = 3; I < argc; ++I) {
        bool Ok = false;
        const int Size = QString::fromLocal8Bit(argv[I]).toInt(&Ok);
        if (!Ok || Size <= 0 || !WritePng(Icon, Folder, Name, Size)) {
            std::fprintf(stderr, "%s: cannot write the %s pixel icon\n", argv[0], argv[I]);
            return 1;
        }
    }
    if (!WriteSvg(Icon, Folder, Name)) {
        std::fprintf(stderr, "%s: cannot write the scalable icon\n", argv[0]);
        return 1;
    }
    return 0;
}
