#include "platform/qt/MainWindow.h"

#include "platform/qt/QtPictures.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>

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

int TQtTextMeasure::ContentLengthInnerWidth() {
    return FLengthField ? FLengthField->InnerTextWidth() : std::numeric_limits<int>::max();
}

// ---------------------------------------------------------------------------
// TMainWindowView

namespace {

using TScale = TQtScale;

// The estimated time's field takes the spare width of its row; its own
// preferred width is small enough never to widen the window.
constexpr int EstimatedTimePreferredWidth = 100;

} // namespace

TMainWindowView::TMainWindowView(TEstimatorForm& Form, IMessageBoxes& Boxes, QWidget* Parent)
    : QWidget(Parent), FForm(Form), FBinder(Boxes) {
    Build();
}

void TMainWindowView::Build() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ToQString(FForm.Caption));
    SetFixedWindowBorder(*this);
    setWindowIcon(ApplicationIcon());
    FBinder.ButtonPictures = ButtonPicture;
    FScale = TQtScale(*this);

    auto* Window = new QVBoxLayout(this);
    const int Margin = FScale(TScale::Margin);
    Window->setContentsMargins(Margin, Margin, Margin, Margin);
    Window->setSpacing(FScale(TScale::Gap));
    Window->addLayout(InputGrid());
    Window->addWidget(Line(FForm.lineInputs));
    Window->addLayout(ResultsRow());
    Window->addLayout(EtaRow());
    Window->addLayout(DetailsRow());
    Window->addWidget(DetailsPart());
    Window->addWidget(Line(FForm.lineResults));
    Window->addLayout(BottomRow());
    EvenRowHeights();
    AddKeyboardCommands();
    // A fixed size that the user cannot change.
    Window->setSizeConstraint(QLayout::SetFixedSize);

    const std::vector<TControl*> Order = FForm.TabOrder();
    SetFocusOrder(*this, std::vector<const TControl*>(Order.begin(), Order.end()));

    // The widgets get their places now, so that the estimated time is
    // measured against its real width before the window first shows.
    Window->activate();
}

// ---------------------------------------------------------------------------
// Rows

QGridLayout* TMainWindowView::InputGrid() {
    TEstimatorForm& F = FForm;
    // The columns: the labels up to the fields, then one column for each
    // control of the efficiency row, as wide as its place; a wider column
    // takes a larger share of spare width.
    const TControl* const Columns[] = {
        &F.edtNetworkEfficiency, &F.btnEfficiency, &F.btn50, &F.btn80, &F.btn85, &F.btn90,
        &F.btn95,  &F.lblPercent};
    auto* Grid = new QGridLayout;
    Grid->setHorizontalSpacing(FScale(TScale::Gap));
    Grid->setVerticalSpacing(FScale(TScale::Gap));
    FColumnLefts = {TScale::Margin};
    Grid->setColumnMinimumWidth(0, FScale(Columns[0]->Left - TScale::Margin - TScale::Gap));
    Grid->setColumnStretch(0, 0);
    for (const TControl* Column : Columns) {
        const int Index = static_cast<int>(FColumnLefts.size());
        FColumnLefts.push_back(Column->Left);
        Grid->setColumnMinimumWidth(Index, FScale(Column->Width));
        Grid->setColumnStretch(Index, Column->Width);
    }

    AddInputRow(Grid, 0, F.lblDataSize, F.edtDataSize, F.cbSizeUnit, F.btnDataSize, F.SizeMenu);
    AddInputRow(Grid, 1, F.lblTransferSpeed, F.edtTransferSpeed, F.cbTransferUnit,
                F.btnTransferCalc, F.TransferMenu);
    AddInputRow(Grid, 2, F.lblBandwidth, F.edtBandwidth, F.cbBandwidthUnit, F.btnPresets,
                F.BandwidthMenu);
    AddEfficiencyRow(Grid, 3);
    return Grid;
}

void TMainWindowView::AddInputRow(QGridLayout* Grid, int Row, TLabel& Caption, TNumericField& Field,
                                  TComboBox& Unit, TButton& MenuButton, TPopupMenu& Menu) {
    PlaceInGrid(Grid, Row, Caption, Label(Caption));
    TQtNumericEdit* Edit = Numeric(Field);
    Edit->setMinimumWidth(FScale(Field.Width) / 2);
    PlaceInGrid(Grid, Row, Field, Edit);
    PlaceInGrid(Grid, Row, Unit, Combo(Unit));
    QToolButton* Button = ToolButton(MenuButton, &Menu);
    Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    PlaceInGrid(Grid, Row, MenuButton, Button);
}

void TMainWindowView::AddEfficiencyRow(QGridLayout* Grid, int Row) {
    TEstimatorForm& F = FForm;
    PlaceInGrid(Grid, Row, F.lblEfficiency, Label(F.lblEfficiency));
    PlaceInGrid(Grid, Row, F.edtNetworkEfficiency, Numeric(F.edtNetworkEfficiency));
    QToolButton* FromLink = ToolButton(F.btnEfficiency, &F.EfficiencyMenu);
    FromLink->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    PlaceInGrid(Grid, Row, F.btnEfficiency, FromLink);
    for (TButton* Percent : {&F.btn50, &F.btn80, &F.btn85, &F.btn90, &F.btn95}) {
        QToolButton* Button = ToolButton(*Percent);
        Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        PlaceInGrid(Grid, Row, *Percent, Button);
    }
    PlaceInGrid(Grid, Row, F.lblPercent, Label(F.lblPercent));
}

QHBoxLayout* TMainWindowView::ResultsRow() {
    // The two fields share the row in proportion to their widths.
    QHBoxLayout* Layout = Row();
    for (auto [Caption, Field] : {std::pair{&FForm.lblActualSpeed, &FForm.edtActualSpeed},
                                  std::pair{&FForm.lblLength, &FForm.edtContentLength}}) {
        Layout->addWidget(Label(*Caption));
        TQtLineEdit* Edit = Result(*Field);
        Edit->SetPreferredWidth(FScale(Field->Width) / 2);
        if (Field == &FForm.edtContentLength) {
            FContentLength = Edit;
        }
        Layout->addWidget(Edit, Field->Width);
    }
    return Layout;
}

QHBoxLayout* TMainWindowView::EtaRow() {
    QHBoxLayout* Layout = Row();
    // The flat two-state button: checked while the short ETA format is on.
    auto* Eta = new QToolButton(this);
    Eta->setCheckable(true);
    Eta->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FBinder.Bind(FForm.btnEta, Eta);
    Eta->setMinimumWidth(FScale(FForm.btnEta.Width));
    FRowControls.push_back(Eta);
    FEstimatedTime = Result(FForm.edtEstimatedTime);
    FEstimatedTime->SetPreferredWidth(FScale(EstimatedTimePreferredWidth));
    Layout->addWidget(Eta);
    Layout->addWidget(FEstimatedTime, 1);
    return Layout;
}

QHBoxLayout* TMainWindowView::DetailsRow() {
    // A flat two-state button whose arrow points down while the part is
    // open.
    QHBoxLayout* Layout = Row();
    auto* Toggle = new QToolButton(this);
    Toggle->setCheckable(true);
    Toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FBinder.Bind(FForm.btnDetails, Toggle);
    const auto ShowArrow = [Toggle = QPointer<QToolButton>(Toggle), &Model = FForm.btnDetails] {
        if (Toggle) {
            Toggle->setArrowType(Model.Pressed() ? Qt::DownArrow : Qt::RightArrow);
        }
    };
    ShowArrow();
    FForm.btnDetails.Observe(ShowArrow);
    FRowControls.push_back(Toggle);
    Layout->addWidget(Toggle);
    Layout->addStretch(1);
    return Layout;
}

QWidget* TMainWindowView::DetailsPart() {
    // A label column as wide as the one of the inputs above (their widest
    // label), so that the fields line up with theirs; then the fields,
    // their units and the measure button. The list of ways spans all three.
    TEstimatorForm& F = FForm;
    auto* Part = new QWidget(this);
    FBinder.BindCommon(F.Details.pnlDetails, Part);
    auto* Grid = new QGridLayout(Part);
    Grid->setContentsMargins(0, 0, 0, 0);
    Grid->setHorizontalSpacing(FScale(TScale::Gap));
    Grid->setVerticalSpacing(FScale(TScale::Gap));
    int LabelColumn = FScale(F.Details.edtFiles.Left - TScale::Margin - TScale::Gap);
    for (const TLabel* Input : {&F.lblDataSize, &F.lblTransferSpeed, &F.lblBandwidth,
                                &F.lblEfficiency}) {
        const auto* Widget = findChild<QLabel*>(QString::fromStdString(Input->Name));
        LabelColumn = std::max(LabelColumn, Widget->sizeHint().width());
    }
    Grid->setColumnMinimumWidth(0, LabelColumn);
    Grid->setColumnStretch(2, 1);
    struct TDetailRow {
        TLabel& Caption;
        TControl& Field;
        TLabel* Unit;
    };
    const TDetailRow Rows[] = {
        {F.Details.lblFiles, F.Details.edtFiles, nullptr},
        {F.Details.lblRoundTrip, F.Details.edtRoundTrip, &F.Details.lblRoundTripUnit},
        {F.Details.lblTransferMethod, F.Details.cbTransferMethod, nullptr},
        {F.Details.lblRoundTripsPerFile, F.Details.edtRoundTripsPerFile, nullptr},
        {F.Details.lblPerFileTime, F.Details.edtPerFileTime, &F.Details.lblPerFileTimeUnit},
        {F.Details.lblFramingBytes, F.Details.edtFramingBytes, nullptr},
        {F.Details.lblSetupTime, F.Details.edtSetupTime, &F.Details.lblSetupTimeUnit},
        {F.Details.lblSetupRoundTrips, F.Details.edtSetupRoundTrips, nullptr},
        {F.Details.lblWorkPerByte, F.Details.edtWorkPerByte, &F.Details.lblWorkPerByteUnit},
    };
    int Row = 0;
    for (const TDetailRow& R : Rows) {
        Grid->addWidget(Label(R.Caption), Row, 0);
        if (auto* Number = dynamic_cast<TNumericField*>(&R.Field)) {
            TQtNumericEdit* Edit = Numeric(*Number);
            Edit->setFixedWidth(FScale(Number->Width));
            Grid->addWidget(Edit, Row, 1);
        } else {
            Grid->addWidget(Combo(F.Details.cbTransferMethod), Row, 1, 1, 3);
        }
        if (R.Unit) {
            Grid->addWidget(Label(*R.Unit), Row, 2);
        }
        ++Row;
    }
    QPushButton* Measure = PushButton(F.Details.btnMeasureRoundTrip);
    Grid->addWidget(Measure, 1, 3);
    return Part;
}

QHBoxLayout* TMainWindowView::BottomRow() {
    // Help and About at the left, Clear at the right, "Decimal units" in
    // the middle of the space between them.
    QHBoxLayout* Layout = Row();
    FHelpButton = PushButton(FForm.btnHelp);
    Layout->addWidget(FHelpButton);
    Layout->addWidget(PushButton(FForm.btnAbout));
    Layout->addStretch(1);
    auto* DecimalUnits = new QCheckBox(this);
    FBinder.Bind(FForm.chkDecimalUnits, DecimalUnits);
    Layout->addWidget(DecimalUnits);
    Layout->addStretch(1);
    Layout->addWidget(PushButton(FForm.btnClear));
    return Layout;
}

// ---------------------------------------------------------------------------
// Widgets

template <class TWidget, class TModel> TWidget* TMainWindowView::RowControl(TModel& Model) {
    auto* Widget = new TWidget(this);
    FBinder.Bind(Model, Widget);
    FRowControls.push_back(Widget);
    return Widget;
}

QLabel* TMainWindowView::Label(TLabel& Model) {
    auto* Widget = new QLabel(this);
    FBinder.Bind(Model, Widget);
    return Widget;
}

TQtNumericEdit* TMainWindowView::Numeric(TNumericField& Model) {
    return RowControl<TQtNumericEdit>(Model);
}

QComboBox* TMainWindowView::Combo(TComboBox& Model) {
    return RowControl<QComboBox>(Model);
}

QToolButton* TMainWindowView::ToolButton(TButton& Model, TPopupMenu* Menu) {
    auto* Widget = new QToolButton(this);
    Widget->setIconSize(QSize(16, 16));
    QMenu* MenuWidget = nullptr;
    if (Menu) {
        MenuWidget = new QMenu(this);
        FBinder.Bind(*Menu, MenuWidget);
    }
    FBinder.Bind(Model, Widget, MenuWidget);
    FRowControls.push_back(Widget);
    return Widget;
}

QPushButton* TMainWindowView::PushButton(TButton& Model) {
    auto* Widget = new QPushButton(this);
    Widget->setIconSize(QSize(16, 16));
    Widget->setAutoDefault(false);
    FBinder.Bind(Model, Widget);
    Widget->setMinimumWidth(FScale(Model.Width));
    FRowControls.push_back(Widget);
    return Widget;
}

TQtLineEdit* TMainWindowView::Result(TResultField& Model) {
    TQtLineEdit* Widget = RowControl<TQtLineEdit>(Model);
    Widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Widget, &QWidget::customContextMenuRequested, this,
            [this, Widget](const QPoint& Where) { ShowResultMenu(*Widget, Where); });
    return Widget;
}

QFrame* TMainWindowView::Line(TControl& Model) {
    auto* Widget = new QFrame(this);
    Widget->setFrameShape(QFrame::HLine);
    Widget->setFrameShadow(QFrame::Sunken);
    FBinder.BindCommon(Model, Widget);
    return Widget;
}

// ---------------------------------------------------------------------------
// Keyboard commands and the summary line

void TMainWindowView::AddKeyboardCommands() {
    auto* Help = new QShortcut(QKeySequence::HelpContents, this);
    connect(Help, &QShortcut::activated, this, [this] { FHelpButton->click(); });

    FCopySummary = new QAction(QStringLiteral("Copy &summary"), this);
    FCopySummary->setObjectName(QStringLiteral("actCopySummary"));
    FCopySummary->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    FCopySummary->setShortcutContext(Qt::WindowShortcut);
    connect(FCopySummary, &QAction::triggered, this, [this] { CopySummary(); });
    addAction(FCopySummary);
}

void TMainWindowView::ShowResultMenu(TQtLineEdit& Field, const QPoint& Where) {
    // The field's own menu (Copy, Select All), then the summary line.
    std::unique_ptr<QMenu> Menu(Field.createStandardContextMenu());
    Menu->setObjectName(QStringLiteral("ResultMenu"));
    Menu->addSeparator();
    FCopySummary->setEnabled(!FForm.SummaryText().empty());
    Menu->addAction(FCopySummary);
    Menu->exec(Field.mapToGlobal(Where));
    FCopySummary->setEnabled(true);
}

void TMainWindowView::CopySummary() {
    const std::string Summary = FForm.SummaryText();
    if (!Summary.empty()) {
        QGuiApplication::clipboard()->setText(ToQString(Summary));
    }
}

QHBoxLayout* TMainWindowView::Row() {
    auto* Layout = new QHBoxLayout;
    Layout->setSpacing(FScale(TScale::Gap));
    return Layout;
}

void TMainWindowView::PlaceInGrid(QGridLayout* Grid, int Row, const TControl& Model,
                                  QWidget* Widget) {
    // From the column where the place begins to the last one that begins
    // within it.
    int First = 0;
    int Last = 0;
    for (int Column = 0; Column < static_cast<int>(FColumnLefts.size()); ++Column) {
        if (FColumnLefts[Column] <= Model.Left) {
            First = Column;
        }
        if (FColumnLefts[Column] < Model.Left + Model.Width) {
            Last = Column;
        }
    }
    Grid->addWidget(Widget, Row, First, 1, std::max(Last - First + 1, 1));
}

void TMainWindowView::EvenRowHeights() {
    // One control of each kind: a numeric field, a unit list, a menu
    // button, a result field and a push button.
    int Height = 0;
    for (const TControl* Model : std::initializer_list<const TControl*>{
             &FForm.edtDataSize, &FForm.cbSizeUnit, &FForm.btnDataSize, &FForm.edtActualSpeed,
             &FForm.btnHelp}) {
        const auto* Widget = findChild<QWidget*>(QString::fromStdString(Model->Name));
        Height = std::max(Height, Widget->sizeHint().height());
    }
    for (QWidget* Control : FRowControls) {
        Control->setFixedHeight(Height);
    }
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

void TMainWindowView::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    QScreen* Screen = screen();
    if (!FShown || !Screen || Event->oldSize().height() >= Event->size().height()) {
        return;
    }
    const QRect Free = Screen->availableGeometry();
    const QRect Frame = frameGeometry();
    const int Top = TopInsideArea(Frame.top(), Frame.height(), Free.top(),
                                  Free.top() + Free.height());
    if (Top != Frame.top()) {
        move(pos() + QPoint(0, Top - Frame.top()));
    }
}

void TMainWindowView::showEvent(QShowEvent* Event) {
    if (!FShown) {
        FShown = true;
        CenterOnScreen();
    }
    QWidget::showEvent(Event);
}

} // namespace zovorad
