/*
 * Builds a dialog row by row in a vertical layout. The factory methods create a widget as a child
 * of the dialog, or of a given parent, and bind it to its model through the dialog's binder; the
 * frame puts it into a layout only when it is passed to AddRow or AddButtons. Rows and gaps stand
 * in the order of the calls, so callers work from the top down and call Finish last.
 */
#include "platform/qt/QtDialogFrame.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

namespace zovorad {

namespace {

// The dialog with its border set, before its font is measured.
TQtDialog& WithFixedBorder(TQtDialog& Dialog) {
    SetFixedDialogBorder(Dialog);
    return Dialog;
}

} // namespace

TQtDialogFrame::TQtDialogFrame(TQtDialog& Dialog, int RowSpacing)
    : FDialog(Dialog), FScale(WithFixedBorder(Dialog)) {
    FRoot = new QVBoxLayout(&Dialog);
    FRoot->setContentsMargins(Scaled(Margin), Scaled(Margin), Scaled(Margin), Scaled(Margin));
    FRoot->setSpacing(Scaled(RowSpacing));
}

QLabel* TQtDialogFrame::Label(TLabel& Model, QWidget* Parent) {
    auto* Widget = new QLabel(Parent ? Parent : &FDialog);
    Binder().Bind(Model, Widget);
    return Widget;
}

QLineEdit* TQtDialogFrame::Edit(TEdit& Model) {
    auto* Widget = new QLineEdit(&FDialog);
    Binder().Bind(Model, Widget);
    Widget->setMinimumWidth(Width(Model));
    return Widget;
}

TQtNumericEdit* TQtDialogFrame::Numeric(TNumericField& Model, int Digits, QWidget* Parent) {
    auto* Widget = new TQtNumericEdit(Parent ? Parent : &FDialog);
    Binder().Bind(Model, Widget);
    // Measured in the widget's own font: with Digits 5 this is the width of "00000" plus 10 scaled
    // pixels. The wider of this and the control's place becomes the fixed width.
    const int DigitsWidth =
        Widget->fontMetrics().horizontalAdvance(QString(Digits, QLatin1Char('0'))) +
        Scaled(10); // the frame and the text's margins
    Widget->setFixedWidth(std::max(Width(Model), DigitsWidth));
    return Widget;
}

QPushButton* TQtDialogFrame::Button(TButton& Model) {
    auto* Widget = new QPushButton(&FDialog);
    Binder().Bind(Model, Widget);
    Widget->setMinimumWidth(Width(Model));
    return Widget;
}

QTreeView* TQtDialogFrame::List(TListView& Model) {
    auto* Widget = new QTreeView(&FDialog);
    Binder().Bind(Model, Widget);
    return Widget;
}

void TQtDialogFrame::AddGap(const TControl& Above, const TControl& Below) {
    FRoot->addSpacing(Between(Above, Below));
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
    // The stretch lies between the two sides, so the right-hand buttons keep to the right edge
    // even when Left is null.
    Row->addStretch(1);
    for (QPushButton* Button : Right) {
        Row->addWidget(Button);
    }
    FRoot->addLayout(Row);
}

void TQtDialogFrame::Finish(std::initializer_list<const TControl*> TabOrder) {
    if (QWidget* First = SetFocusOrder(FDialog, TabOrder)) {
        First->setFocus();
    }
    // The controls' reference widths give the client area at least its
    // reference width.
    FRoot->setSizeConstraint(QLayout::SetFixedSize);
    // Applies the layout now instead of at the next layout event, so the size is settled when
    // Finish returns.
    FRoot->activate();
}

} // namespace zovorad
