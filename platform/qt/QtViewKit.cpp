/*
 * Gives windows their parent, borders, scale and tab order. The border functions replace all
 * window flags, which hides a window already on screen, so they belong before it is shown.
 */
#include "platform/qt/QtViewKit.h"

#include "forms/Controls.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetricsF>
#include <QWidget>
#include <cmath>

namespace zovorad {

QWidget* FrontWindow() {
    if (QWidget* Modal = QApplication::activeModalWidget()) {
        return Modal;
    }
    return QApplication::activeWindow();
}

void SetFixedDialogBorder(QDialog& Dialog) {
    Dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Dialog.setSizeGripEnabled(false);
}

void SetFixedWindowBorder(QWidget& Window) {
    Window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
}

TQtScale::TQtScale(const QWidget& Window) {
    Window.ensurePolished();
    // A font 19.5 high gives 1.5, so 10 reference pixels become 15. Polishing comes first because
    // a style may change the font.
    FFactor = QFontMetricsF(Window.font()).height() / ReferenceFontHeight;
}

int TQtScale::operator()(int Pixels) const {
    // Halves round away from zero: 5 at factor 1.5 is 7.5 and gives 8.
    return static_cast<int>(std::lround(Pixels * FFactor));
}

QWidget* SetFocusOrder(QWidget& Window, const std::vector<const TControl*>& Controls) {
    QWidget* First = nullptr;
    QWidget* Previous = nullptr;
    for (const TControl* Control : Controls) {
        auto* Widget = Window.findChild<QWidget*>(QString::fromStdString(Control->Name));
        if (!Widget) {
            continue;
        }
        if (Previous) {
            // Previous is the last widget found, so a skipped control leaves its neighbours linked
            // to each other.
            QWidget::setTabOrder(Previous, Widget);
        } else {
            First = Widget;
        }
        Previous = Widget;
    }
    return First;
}

} // namespace zovorad
