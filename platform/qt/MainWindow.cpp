#include "platform/qt/MainWindow.h"

#include "platform/qt/QtPictures.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <map>

namespace zovorad {

// ---------------------------------------------------------------------------
// TQtLineEdit

QSize TQtLineEdit::sizeHint() const {
    QSize Size = QLineEdit::sizeHint();
    if (FPreferredWidth > 0) {
        Size.setWidth(FPreferredWidth);
    }
    return Size;
}

QSize TQtLineEdit::minimumSizeHint() const {
    QSize Size = QLineEdit::minimumSizeHint();
    if (FPreferredWidth > 0) {
        Size.setWidth(std::min(Size.width(), FPreferredWidth));
    }
    return Size;
}

int TQtLineEdit::InnerTextWidth() const {
    QStyleOptionFrame Option;
    initStyleOption(&Option);
    QRect Inner = style()->subElementRect(QStyle::SE_LineEditContents, &Option, this);
    Inner = Inner.marginsRemoved(textMargins());
    // QLineEdit keeps a further margin of two pixels on each side.
    constexpr int LineEditMargin = 2;
    return std::max(Inner.width() - 2 * LineEditMargin, 0);
}

// ---------------------------------------------------------------------------
// TQtTextMeasure

int TQtTextMeasure::TextWidth(const std::string& Text) {
    if (!FField) {
        return 0;
    }
    return FField->fontMetrics().horizontalAdvance(ToQString(Text));
}

int TQtTextMeasure::EstimatedTimeInnerWidth() {
    return FField ? FField->InnerTextWidth() : std::numeric_limits<int>::max();
}

// ---------------------------------------------------------------------------
// TMainWindowView

namespace {

// The window's reference font: Tahoma 8 pt at 96 dpi is 13 pixels high.
// Widths and gaps of the reference layout grow in proportion to the
// desktop's font.
constexpr qreal ReferenceFontHeight = 13;

// Columns of the top four rows at 96 dpi: labels; the fields (the
// efficiency field takes the first part only); five 21-pixel columns under
// the unit lists and the menu buttons, one per efficiency button; and the
// "%" column.
constexpr int TopColumns[] = {94, 95, 21, 21, 21, 21, 21, 11};
constexpr int Gap = 6;
constexpr int Margin = 8;

} // namespace

TMainWindowView::TMainWindowView(TMainForm& Form, IMessageBoxes& Boxes, QWidget* Parent)
    : QWidget(Parent), FForm(Form), FBinder(Boxes) {
    Build();
}

int TMainWindowView::Scaled(int Pixels) const {
    return static_cast<int>(std::lround(Pixels * FScale));
}

void TMainWindowView::Build() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ToQString(FForm.Caption));
    // A single border that cannot be dragged, a system menu, minimise and
    // close but no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(ApplicationIcon());
    FBinder.ButtonPictures = ButtonPicture;
    ensurePolished();
    FScale = QFontMetricsF(font()).height() / ReferenceFontHeight;

    TMainForm& F = FForm;
    TQtBinder& B = FBinder;

    // Pop-up menus.
    auto MakeMenu = [&](TPopupMenu& Model) {
        auto* Menu = new QMenu(this);
        B.Bind(Model, Menu);
        return Menu;
    };
    QMenu* SizeMenu = MakeMenu(F.SizeMenu);
    QMenu* TransferMenu = MakeMenu(F.TransferMenu);
    QMenu* BandwidthMenu = MakeMenu(F.BandwidthMenu);

    // Widgets.
    auto MakeLabel = [&](TLabel& Model) {
        auto* Label = new QLabel(this);
        B.Bind(Model, Label);
        return Label;
    };
    auto MakeNumeric = [&](TNumericField& Model) {
        auto* Edit = new TQtNumericEdit(this);
        B.Bind(Model, Edit);
        return Edit;
    };
    auto MakeCombo = [&](TComboBox& Model) {
        auto* Combo = new QComboBox(this);
        B.Bind(Model, Combo);
        return Combo;
    };
    auto MakeToolButton = [&](TButton& Model, QMenu* Menu) {
        auto* Button = new QToolButton(this);
        Button->setIconSize(QSize(16, 16));
        B.Bind(Model, Button, Menu);
        return Button;
    };
    auto MakePushButton = [&](TButton& Model) {
        auto* Button = new QPushButton(this);
        Button->setIconSize(QSize(16, 16));
        Button->setAutoDefault(false);
        B.Bind(Model, Button);
        return Button;
    };
    auto MakeResult = [&](TResultField& Model) {
        auto* Edit = new TQtLineEdit(this);
        B.Bind(Model, Edit);
        return Edit;
    };
    auto MakeBevel = [&](TControl& Model) {
        auto* Line = new QFrame(this);
        Line->setFrameShape(QFrame::HLine);
        Line->setFrameShadow(QFrame::Sunken);
        B.BindCommon(Model, Line);
        return Line;
    };

    QLabel* lblDataSize = MakeLabel(F.lblDataSize);
    TQtNumericEdit* edtDataSize = MakeNumeric(F.edtDataSize);
    QComboBox* cbSizeUnit = MakeCombo(F.cbSizeUnit);
    QToolButton* btnDataSize = MakeToolButton(F.btnDataSize, SizeMenu);

    QLabel* lblTransferSpeed = MakeLabel(F.lblTransferSpeed);
    TQtNumericEdit* edtTransferSpeed = MakeNumeric(F.edtTransferSpeed);
    QComboBox* cbTransferUnit = MakeCombo(F.cbTransferUnit);
    QToolButton* btnTransferCalc = MakeToolButton(F.btnTransferCalc, TransferMenu);

    QLabel* lblBandwidth = MakeLabel(F.lblBandwidth);
    TQtNumericEdit* edtBandwidth = MakeNumeric(F.edtBandwidth);
    QComboBox* cbBandwidthUnit = MakeCombo(F.cbBandwidthUnit);
    QToolButton* btnPresets = MakeToolButton(F.btnPresets, BandwidthMenu);

    QLabel* lblEfficiency = MakeLabel(F.lblEfficiency);
    TQtNumericEdit* edtNetworkEfficiency = MakeNumeric(F.edtNetworkEfficiency);
    QToolButton* PercentButtons[] = {
        MakeToolButton(F.btn50, nullptr), MakeToolButton(F.btn80, nullptr),
        MakeToolButton(F.btn85, nullptr), MakeToolButton(F.btn90, nullptr),
        MakeToolButton(F.btn95, nullptr)};
    QLabel* Label4 = MakeLabel(F.Label4);

    QFrame* Bevel1 = MakeBevel(F.Bevel1);

    QLabel* Label5 = MakeLabel(F.Label5);
    TQtLineEdit* edtActualSpeed = MakeResult(F.edtActualSpeed);
    QLabel* Label6 = MakeLabel(F.Label6);
    TQtLineEdit* edtContentLength = MakeResult(F.edtContentLength);

    // The flat two-state button: checked while the short ETA format is on.
    auto* btnEta = new QToolButton(this);
    btnEta->setCheckable(true);
    btnEta->setToolButtonStyle(Qt::ToolButtonTextOnly);
    B.Bind(F.btnEta, btnEta);
    FEstimatedTime = MakeResult(F.edtEstimatedTime);

    QFrame* Bevel2 = MakeBevel(F.Bevel2);

    QPushButton* btnHelp = MakePushButton(F.btnHelp);
    QPushButton* btnAbout = MakePushButton(F.btnAbout);
    QPushButton* btnClear = MakePushButton(F.btnClear);

    // Every control of a row has the row's height: that of the tallest
    // kind of control in it.
    const int RowHeight =
        std::max({edtDataSize->sizeHint().height(), cbSizeUnit->sizeHint().height(),
                  btnDataSize->sizeHint().height(), edtActualSpeed->sizeHint().height(),
                  btnHelp->sizeHint().height()});
    QWidget* RowControls[] = {
        edtDataSize,     cbSizeUnit,       btnDataSize,     edtTransferSpeed, cbTransferUnit,
        btnTransferCalc, edtBandwidth,     cbBandwidthUnit, btnPresets,       edtNetworkEfficiency,
        edtActualSpeed,  edtContentLength, btnEta,          FEstimatedTime,   btnHelp,
        btnAbout,        btnClear};
    for (QWidget* Control : RowControls) {
        Control->setFixedHeight(RowHeight);
    }
    for (QToolButton* Button : PercentButtons) {
        Button->setFixedHeight(RowHeight);
        Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    for (QToolButton* Button : {btnDataSize, btnTransferCalc, btnPresets}) {
        Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The top four rows share their columns.
    auto* Top = new QGridLayout;
    Top->setHorizontalSpacing(Scaled(Gap));
    Top->setVerticalSpacing(Scaled(Gap));
    for (int Column = 0; Column < static_cast<int>(std::size(TopColumns)); ++Column) {
        Top->setColumnMinimumWidth(Column, Scaled(TopColumns[Column]));
        Top->setColumnStretch(Column, Column == 0 ? 0 : TopColumns[Column]);
    }
    struct TInputRow {
        QLabel* Label;
        TQtNumericEdit* Field;
        QComboBox* Unit;
        QToolButton* Menu;
    };
    const TInputRow InputRows[] = {
        {lblDataSize, edtDataSize, cbSizeUnit, btnDataSize},
        {lblTransferSpeed, edtTransferSpeed, cbTransferUnit, btnTransferCalc},
        {lblBandwidth, edtBandwidth, cbBandwidthUnit, btnPresets},
    };
    int Row = 0;
    for (const TInputRow& Input : InputRows) {
        Input.Field->setMinimumWidth(Scaled(TopColumns[1] + Gap + TopColumns[2]) / 2);
        Top->addWidget(Input.Label, Row, 0);
        Top->addWidget(Input.Field, Row, 1, 1, 2);
        Top->addWidget(Input.Unit, Row, 3, 1, 3);
        Top->addWidget(Input.Menu, Row, 6, 1, 2);
        ++Row;
    }
    Top->addWidget(lblEfficiency, Row, 0);
    Top->addWidget(edtNetworkEfficiency, Row, 1);
    for (int I = 0; I < 5; ++I) {
        Top->addWidget(PercentButtons[I], Row, 2 + I);
    }
    Top->addWidget(Label4, Row, 7);

    // Results: the two fields share the row as 97 to 128.
    auto* Results = new QHBoxLayout;
    Results->setSpacing(Scaled(Gap));
    edtActualSpeed->SetPreferredWidth(Scaled(97) / 2);
    edtContentLength->SetPreferredWidth(Scaled(128) / 2);
    Results->addWidget(Label5);
    Results->addWidget(edtActualSpeed, 97);
    Results->addWidget(Label6);
    Results->addWidget(edtContentLength, 128);

    auto* Eta = new QHBoxLayout;
    Eta->setSpacing(Scaled(Gap));
    btnEta->setMinimumWidth(Scaled(27));
    FEstimatedTime->SetPreferredWidth(Scaled(100));
    Eta->addWidget(btnEta);
    Eta->addWidget(FEstimatedTime, 1);

    auto* Bottom = new QHBoxLayout;
    Bottom->setSpacing(Scaled(Gap));
    for (QPushButton* Button : {btnHelp, btnAbout, btnClear}) {
        Button->setMinimumWidth(Scaled(75));
    }
    Bottom->addWidget(btnHelp);
    Bottom->addWidget(btnAbout);
    Bottom->addStretch(1);
    Bottom->addWidget(btnClear);

    auto* Window = new QVBoxLayout(this);
    Window->setContentsMargins(Scaled(Margin), Scaled(Margin), Scaled(Margin), Scaled(Margin));
    Window->setSpacing(Scaled(Gap));
    Window->addLayout(Top);
    Window->addWidget(Bevel1);
    Window->addLayout(Results);
    Window->addLayout(Eta);
    Window->addWidget(Bevel2);
    Window->addLayout(Bottom);
    // A fixed size that the user cannot change.
    Window->setSizeConstraint(QLayout::SetFixedSize);

    // The keyboard focus order of the window model.
    QWidget* Previous = nullptr;
    for (TControl* Control : F.TabOrder()) {
        auto* Widget = findChild<QWidget*>(QString::fromStdString(Control->Name));
        if (!Widget) {
            continue;
        }
        if (Previous) {
            setTabOrder(Previous, Widget);
        }
        Previous = Widget;
    }

    // The widgets get their places now, so that the estimated time is
    // measured against its real width before the window first shows.
    Window->activate();
}

void TMainWindowView::CenterOnScreen() {
    QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!Screen) {
        return;
    }
    if (layout()) {
        layout()->activate();
    }
    const QRect Free = Screen->availableGeometry();
    move(Free.center() - QPoint(width() / 2, height() / 2));
}

void TMainWindowView::showEvent(QShowEvent* Event) {
    if (!FShown) {
        FShown = true;
        CenterOnScreen();
    }
    QWidget::showEvent(Event);
}

} // namespace zovorad
