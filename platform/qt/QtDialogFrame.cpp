#include "platform/qt/QtDialogFrame.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace zovorad {

TQtDialogFrame::TQtDialogFrame(TQtDialog& Dialog, int RowSpacing) : FDialog(Dialog) {
    // A fixed dialog border: a title and a close box, no minimise or
    // maximise, no context help.
    Dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Dialog.setSizeGripEnabled(false);
    Dialog.ensurePolished();
    FScale = QFontMetricsF(Dialog.font()).height() / ReferenceFontHeight;
    FRoot = new QVBoxLayout(&Dialog);
    FRoot->setContentsMargins(Scaled(Margin), Scaled(Margin), Scaled(Margin), Scaled(Margin));
    FRoot->setSpacing(Scaled(RowSpacing));
}

int TQtDialogFrame::Scaled(int Pixels) const {
    return static_cast<int>(std::lround(Pixels * FScale));
}

QLabel* TQtDialogFrame::Label(TLabel& Model, QWidget* Parent) {
    auto* Widget = new QLabel(Parent ? Parent : &FDialog);
    Binder().Bind(Model, Widget);
    return Widget;
}

QLineEdit* TQtDialogFrame::Edit(TEdit& Model, int Width) {
    auto* Widget = new QLineEdit(&FDialog);
    Binder().Bind(Model, Widget);
    Widget->setMinimumWidth(Scaled(Width));
    return Widget;
}

TQtNumericEdit* TQtDialogFrame::Numeric(TNumericField& Model, int Width, int Digits,
                                        QWidget* Parent) {
    auto* Widget = new TQtNumericEdit(Parent ? Parent : &FDialog);
    Binder().Bind(Model, Widget);
    const int DigitsWidth =
        Widget->fontMetrics().horizontalAdvance(QString(Digits, QLatin1Char('0'))) +
        Scaled(10); // the frame and the text's margins
    Widget->setFixedWidth(std::max(Scaled(Width), DigitsWidth));
    return Widget;
}

QPushButton* TQtDialogFrame::Button(TButton& Model) {
    auto* Widget = new QPushButton(&FDialog);
    Binder().Bind(Model, Widget);
    Widget->setMinimumWidth(Scaled(ButtonWidth));
    return Widget;
}

void TQtDialogFrame::AddGap(int Pixels) {
    FRoot->addSpacing(Scaled(Pixels));
}

void TQtDialogFrame::AddRow(std::initializer_list<QWidget*> Widgets) {
    auto* Row = new QHBoxLayout;
    Row->setSpacing(Scaled(Gap));
    bool First = true;
    for (QWidget* Widget : Widgets) {
        Row->addWidget(Widget, First ? 1 : 0);
        First = false;
    }
    FRoot->addLayout(Row);
}

void TQtDialogFrame::AddButtons(QPushButton* Left, std::initializer_list<QPushButton*> Right) {
    auto* Row = new QHBoxLayout;
    Row->setSpacing(Scaled(Gap));
    if (Left) {
        Row->addWidget(Left);
    }
    Row->addStretch(1);
    for (QPushButton* Button : Right) {
        Row->addWidget(Button);
    }
    FRoot->addLayout(Row);
}

void TQtDialogFrame::Finish(std::initializer_list<const TControl*> TabOrder) {
    QWidget* Previous = nullptr;
    for (const TControl* Control : TabOrder) {
        auto* Widget = FDialog.findChild<QWidget*>(QString::fromStdString(Control->Name));
        if (!Widget) {
            continue;
        }
        if (Previous) {
            QWidget::setTabOrder(Previous, Widget);
        } else {
            Widget->setFocus();
        }
        Previous = Widget;
    }
    // The controls' reference widths give the client area at least its
    // reference width.
    FRoot->setSizeConstraint(QLayout::SetFixedSize);
    FRoot->activate();
}

} // namespace zovorad
