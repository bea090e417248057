/*
 * Shows the estimator form as a window of fixed size. The constructor builds the widgets from the
 * form's controls through FView and FBinder, places them, and adds the help and copy shortcuts.
 * When an event has changed the form's height, the binder's AfterEvent hook runs Place again, and
 * resizeEvent then moves the grown window back inside the screen if needed. The text measuring
 * functions give widths in the fonts and style that Qt really uses.
 */
#include "platform/qt/MainWindow.h"

#include "platform/qt/QtPictures.h"
#include "platform/qt/QtViewKit.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <limits>
#include <memory>

namespace zovorad {

int InnerTextWidth(const QLineEdit& Field) {
    QStyleOptionFrame Option;
    Option.initFrom(&Field);
    // initFrom does not fill in the line width, and the style needs it to work out the contents
    // rectangle.
    Option.lineWidth =
        Field.hasFrame() ? Field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Option, &Field)
                         : 0;
    QRect Inner = Field.style()->subElementRect(QStyle::SE_LineEditContents, &Option, &Field);
    Inner = Inner.marginsRemoved(Field.textMargins());
    // QLineEdit keeps a further margin of two pixels on each side.
    constexpr int LineEditMargin = 2;
    // A contents width of 100 without text margins gives 96; a field narrower than its margins
    // gives 0.
    return std::max(Inner.width() - 2 * LineEditMargin, 0);
}

int TQtTextMeasure::TextWidth(const std::string& Text) {
    return FWindow ? FWindow->fontMetrics().horizontalAdvance(ToQString(Text)) : 0;
}

int TQtTextMeasure::FieldInnerWidth(const TControl& Field) {
    const auto* Widget =
        FWindow ? FWindow->findChild<QLineEdit*>(QString::fromStdString(Field.Name)) : nullptr;
    // Without a window or a field of that name the width counts as unlimited, so any text fits.
    return Widget ? InnerTextWidth(*Widget) : std::numeric_limits<int>::max();
}

TMainWindowView::TMainWindowView(TEstimatorForm& Form, IMessageBoxes& Boxes, QWidget* Parent)
    : QWidget(Parent), FForm(Form), FBinder(Boxes) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ToQString(FForm.Caption));
    SetFixedWindowBorder(*this);
    setWindowIcon(ApplicationIcon());
    FBinder.ButtonPictures = ButtonPicture;
    FView = std::make_unique<TQtFormView>(*this, FBinder, FForm.Controls());
    // The window follows the model's size once an event is done (the
    // details opened or closed).
    FBinder.AfterEvent = [this] {
        if (FForm.ClientHeight != FPlacedHeight) {
            Place();
        }
    };
    Place();
    FView->SetFocusOrder();

    auto* Help = new QShortcut(QKeySequence::HelpContents, this);
    // Goes through the button, so the key does what a click does, and nothing while the button is
    // disabled.
    connect(Help, &QShortcut::activated, this,
            [this] { FView->WidgetOf<QAbstractButton>(FForm.HelpButton())->click(); });
    FCopySummary = new QAction(QStringLiteral("Copy &summary"), this);
    FCopySummary->setObjectName(QStringLiteral("actCopySummary"));
    FCopySummary->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    FCopySummary->setShortcutContext(Qt::WindowShortcut);
    connect(FCopySummary, &QAction::triggered, this, [this] { CopySummary(); });
    // The window has to hold the action for its shortcut to work while no menu is open.
    addAction(FCopySummary);
    for (const TResultField* Field : FForm.SummaryFields()) {
        auto* Widget = FView->WidgetOf<QLineEdit>(*Field);
        Widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(Widget, &QWidget::customContextMenuRequested, this,
                [this, Widget](const QPoint& Where) { ShowResultMenu(*Widget, Where); });
    }
}

void TMainWindowView::Place() {
    // Remembered so that AfterEvent can skip events that leave the height alone.
    FPlacedHeight = FForm.ClientHeight;
    const TPlacement Placement = FView->Place(FForm.ClientWidth, FForm.ClientHeight);
    setFixedSize(Placement.ClientWidth, Placement.ClientHeight);
}

// The standard menu belongs to the caller, FCopySummary to the window: deleting the menu leaves
// the action alive.
void TMainWindowView::ShowResultMenu(QLineEdit& Field, const QPoint& Where) {
    // The field's own menu (Copy, Select All), then the summary line.
    std::unique_ptr<QMenu> Menu(Field.createStandardContextMenu());
    Menu->setObjectName(QStringLiteral("ResultMenu"));
    Menu->addSeparator();
    FCopySummary->setEnabled(!FForm.SummaryText().empty());
    Menu->addAction(FCopySummary);
    Menu->exec(Field.mapToGlobal(Where));
    // A disabled action ignores its shortcut too. Leaving it enabled does no harm, as CopySummary
    // tests for an empty summary itself.
    FCopySummary->setEnabled(true);
}

void TMainWindowView::CopySummary() {
    const std::string Summary = FForm.SummaryText();
    if (!Summary.empty()) {
        QGuiApplication::clipboard()->setText(ToQString(Summary));
    }
}

void TMainWindowView::CenterOnScreen() {
    QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (Screen) {
        // A free area of 1920 by 1040 at the origin has its centre at 959, 519, so a window of 400
        // by 600 goes to 759, 219.
        const QRect Free = Screen->availableGeometry();
        move(Free.center() - QPoint(width() / 2, height() / 2));
    }
}

void TMainWindowView::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    QScreen* Screen = screen();
    // Goes on just for a window that grew taller after its first show; the first position comes
    // from showEvent.
    if (!FShown || !Screen || Event->oldSize().height() >= Event->size().height()) {
        return;
    }
    const QRect Free = Screen->availableGeometry();
    const QRect Frame = frameGeometry();
    const int Top =
        TopInsideArea(Frame.top(), Frame.height(), Free.top(), Free.top() + Free.height());
    if (Top != Frame.top()) {
        move(pos() + QPoint(0, Top - Frame.top()));
    }
}

void TMainWindowView::showEvent(QShowEvent* Event) {
    // Later shows keep the place the user has moved the window to.
    if (!FShown) {
        FShown = true;
        CenterOnScreen();
    }
    QWidget::showEvent(Event);
}

} // namespace zovorad
