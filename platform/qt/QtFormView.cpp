/*
 * Turns a form's control models into child widgets of a window and puts them at computed places
 * without a Qt layout. The constructor creates and binds the widgets and records them in FWidgets,
 * the map from model to widget that the later steps look things up in. Place then measures texts
 * through those widgets, has PlaceControls compute the places and moves the widgets there.
 * SetFocusOrder sets the keyboard order and the starting focus. List views also get a delegate
 * that draws two-line group rows and shows cut texts as tooltips.
 */
#include "platform/qt/QtFormView.h"

#include "platform/qt/QtListModel.h"
#include "platform/qt/QtViewKit.h"
#include "platform/qt/QtWorkControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>
#include <utility>

namespace zovorad {

namespace {

// Draws the rows of a report-style list. A cell too narrow for its text
// shows it elided, and the whole text as its tooltip: the long bus names of
// the presets, a network card's full description. In a grouped list each
// group row shows its header in bold with the subtitle on a second line, as
// grouped lists do; a header or subtitle too long for the row is shown whole
// as the tooltip too.
class TListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base hint has room for one line of text; the first cell of a group row adds one more
    // font height for the subtitle. A hint of 20 with a font height of 15 gives 35.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        QSize Size = QStyledItemDelegate::sizeHint(Option, Index);
        if (GroupOf(Index)) {
            QStyleOptionViewItem Item(Option);
            initStyleOption(&Item, Index);
            Size.setHeight(std::max(Size.height(), Size.height() + Item.fontMetrics.height()));
        }
        return Size;
    }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const TListGroup* Group = GroupOf(Index);
        if (!Group) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        QStyleOptionViewItem Item(Option);
        initStyleOption(&Item, Index);
        const QWidget* View = Item.widget;
        QStyle* Style = View ? View->style() : QApplication::style();
        // The text area is asked for while the item still has its text, because a style may lay
        // out the parts of a cell by their contents. The text is cleared only after that.
        const QRect TextRect = TextArea(Item);
        Item.text.clear(); // the background and focus only
        Style->drawControl(QStyle::CE_ItemViewItem, &Item, Painter, View);

        const auto [HeaderFont, SubtitleFont] = GroupFonts(Item.font);
        const QFontMetrics HeaderMetrics(HeaderFont);
        const QFontMetrics SubtitleMetrics(SubtitleFont);
        const int Lines = HeaderMetrics.height() + SubtitleMetrics.height();
        QRect Line = TextRect;
        // Centres the two lines together in the cell: in a text area 40 high with two lines of 15,
        // the header starts 5 below the top and the subtitle 15 below the header.
        Line.setTop(TextRect.top() + (TextRect.height() - Lines) / 2);
        Line.setHeight(HeaderMetrics.height());
        // The view draws its other cells with the same painter, so the pen and fonts set here must
        // be undone by restore.
        Painter->save();
        Painter->setPen(Item.palette.color(QPalette::Text));
        Painter->setFont(HeaderFont);
        Painter->drawText(
            Line, Qt::AlignLeft | Qt::AlignVCenter,
            HeaderMetrics.elidedText(ToQString(Group->Header), Qt::ElideRight, Line.width()));
        Line.translate(0, HeaderMetrics.height());
        Line.setHeight(SubtitleMetrics.height());
        Painter->setPen(Item.palette.color(QPalette::PlaceholderText));
        Painter->setFont(SubtitleFont);
        Painter->drawText(
            Line, Qt::AlignLeft | Qt::AlignVCenter,
            SubtitleMetrics.elidedText(ToQString(Group->Subtitle), Qt::ElideRight, Line.width()));
        Painter->restore();
    }

    bool helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& Option,
                   const QModelIndex& Index) override {
        // A tooltip that the model supplies itself takes precedence, and events other than
        // tooltips go to the base class. The rest of the method handles only cells without a
        // tooltip of their own.
        if (Event->type() != QEvent::ToolTip || !Index.isValid() ||
            Index.data(Qt::ToolTipRole).isValid()) {
            return QStyledItemDelegate::helpEvent(Event, View, Option, Index);
        }
        QStyleOptionViewItem Item(Option);
        initStyleOption(&Item, Index);
        const int Width = TextArea(Item).width();
        QString Tip;
        if (const TListGroup* Group = GroupOf(Index)) {
            const auto [HeaderFont, SubtitleFont] = GroupFonts(Item.font);
            const QString Header = ToQString(Group->Header);
            const QString Subtitle = ToQString(Group->Subtitle);
            // One text that is too long is enough to show both, so the tooltip always reads as the
            // complete group row. Each is measured in the font that paint uses for it.
            if (QFontMetrics(HeaderFont).horizontalAdvance(Header) > Width ||
                QFontMetrics(SubtitleFont).horizontalAdvance(Subtitle) > Width) {
                Tip = Header + QLatin1Char('\n') + Subtitle;
            }
        } else if (Item.fontMetrics.horizontalAdvance(Item.text) > Width) {
            Tip = Item.text;
        }
        if (Tip.isEmpty()) {
            // The text fits, so a tooltip left over from a neighbouring cell is taken away.
            QToolTip::hideText();
        } else {
            // The cell's rectangle, in viewport coordinates, bounds the tooltip: it disappears
            // once the mouse leaves the cell.
            QToolTip::showText(Event->globalPos(), Tip, View->viewport(), Option.rect);
        }
        return true;
    }

private:
    // The group that a row's first cell stands for; nullptr for a row of
    // items.
    static const TListGroup* GroupOf(const QModelIndex& Index) {
        const auto* Rows = qobject_cast<const TQtListModel*>(Index.model());
        // Only the first column stands for the group; further cells of a group row are drawn as
        // ordinary ones. A view whose model is not directly a TQtListModel has no group rows here.
        return Rows && Index.column() == 0 ? Rows->GroupOf(Index) : nullptr;
    }

    // Where a cell draws its text, within the style's text margins.
    static QRect TextArea(const QStyleOptionViewItem& Item) {
        const QWidget* View = Item.widget;
        const QStyle* Style = View ? View->style() : QApplication::style();
        // The same margin that Qt's common style leaves beside item text: a focus frame margin of
        // 2 gives 3 on each side, so the text has 6 pixels less than its cell part. paint and
        // helpEvent both use this area, which keeps the tooltip in step with where a group text is
        // cut.
        const int TextMargin = Style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View) + 1;
        return Style->subElementRect(QStyle::SE_ItemViewItemText, &Item, View)
            .adjusted(TextMargin, 0, -TextMargin, 0);
    }

    static std::pair<QFont, QFont> GroupFonts(const QFont& Font) {
        QFont Header = Font;
        Header.setBold(true);
        QFont Subtitle = Font;
        // Bold is switched off explicitly, so the subtitle stays lighter than the header even if
        // the item's font is bold.
        Subtitle.setBold(false);
        return {Header, Subtitle};
    }
};

// The texts of a window as its widgets show them.
class TQtTextMeasure : public IPlaceMeasure {
public:
    // Keeps references to the window and the map, so both must outlive the measure; Place uses it
    // as a local object only.
    TQtTextMeasure(const QWidget& Window, const std::map<const TControl*, QWidget*>& Widgets)
        : FWindow(Window), FWidgets(Widgets) {}

    double FontHeight() const override { return QFontMetricsF(FWindow.font()).height(); }
    int LineHeight() const override { return FWindow.fontMetrics().height(); }
    int CaptionWidth(const TControl& Control) const override {
        QWidget* Widget = WidgetOf(Control);
        if (auto* Label = qobject_cast<QLabel*>(Widget)) {
            // The mark of an access key takes no room on the screen, so it is left out. text()
            // returns a copy, so the label keeps its mark. The font metrics give the width on a
            // single line, whatever the label's present word wrap.
            return Label->fontMetrics().horizontalAdvance(Label->text().remove(QLatin1Char('&')));
        }
        return Widget ? Widget->sizeHint().width() : 0;
    }
    int WrappedHeight(const TLabel& Label, int Width) const override {
        auto* Widget = qobject_cast<QLabel*>(WidgetOf(Label));
        if (!Widget) {
            return 0;
        }
        // Without word wrap the height would be that of the unwrapped text. This leaves the label
        // wrapping, even if the computed placement does not need it; Place sets the final state of
        // each label afterwards.
        Widget->setWordWrap(true);
        return Widget->heightForWidth(Width);
    }

private:
    QWidget* WidgetOf(const TControl& Control) const {
        const auto Widget = FWidgets.find(&Control);
        return Widget == FWidgets.end() ? nullptr : Widget->second;
    }
    const QWidget& FWindow;
    const std::map<const TControl*, QWidget*>& FWidgets;
};

// The picture of a list entry by its desktop icon name, or the style's
// picture of that kind of drive.
QIcon EntryPicture(const std::string& Name) {
    QStyle::StandardPixmap Fallback = QStyle::SP_DriveHDIcon;
    // rfind with position 0 matches only at the start of the name, so it is a prefix test:
    // "media-optical-dvd" gets the CD picture. A name that matches none of the tests keeps the
    // hard disk picture.
    if (Name == "network-server" || Name.rfind("folder-remote", 0) == 0) {
        Fallback = QStyle::SP_DriveNetIcon;
    } else if (Name.rfind("media-optical", 0) == 0 || Name.rfind("drive-optical", 0) == 0) {
        Fallback = QStyle::SP_DriveCDIcon;
    } else if (Name.rfind("drive-removable", 0) == 0 || Name.rfind("media-flash", 0) == 0) {
        Fallback = QStyle::SP_DriveFDIcon;
    }
    // The style's picture is used only when the desktop's icon theme has no icon of this name.
    return QIcon::fromTheme(QString::fromStdString(Name),
                            QApplication::style()->standardIcon(Fallback));
}

// The group box or panel that each control inside one stands in.
std::map<const TControl*, const TControl*> PartsOf(const std::vector<TControl*>& Controls) {
    std::map<const TControl*, const TControl*> Parts;
    // Group boxes are entered first and panels second, so a control that is in both counts as part
    // of the panel. A control in neither has no entry and belongs to the window itself.
    for (const auto& [Inside, Box] : GroupsOf(Controls)) {
        Parts[Inside] = Box;
    }
    for (const TControl* Control : Controls) {
        if (const auto* Panel = dynamic_cast<const TPanel*>(Control)) {
            for (const TControl* Inside : Panel->Inside.Controls()) {
                Parts[Inside] = Panel;
            }
        }
    }
    return Parts;
}

} // namespace

TQtFormView::TQtFormView(QWidget& Window, TQtBinder& Binder, const std::vector<TControl*>& Controls)
    : FWindow(Window), FBinder(Binder), FControls(Controls) {
    const auto Parts = PartsOf(Controls);
    // Menus first: a menu button takes its menu's widget.
    for (int Pass = 0; Pass < 2; ++Pass) {
        for (TControl* Control : Controls) {
            // Pass 0 skips everything but menus, and pass 1 skips the menus.
            if ((dynamic_cast<TPopupMenu*>(Control) != nullptr) != (Pass == 0)) {
                continue;
            }
            const auto Part = Parts.find(Control);
            // The part's widget is found only if it has been made already, so a group box or panel
            // must come before its contents in Controls. Place relies on this parentage when it
            // moves contents relative to their part.
            QWidget* Parent = Part == Parts.end() ? &FWindow : WidgetOf(*Part->second);
            // Timers and menu items yield no widget and so get no entry in FWidgets; WidgetOf
            // returns nullptr for them.
            if (QWidget* Widget = Make(*Control, Parent ? Parent : &FWindow)) {
                FWidgets[Control] = Widget;
            }
        }
    }
    // The toggle of a panel shows an arrow that points down while it is
    // open.
    for (TControl* Control : Controls) {
        auto* Panel = dynamic_cast<TPanel*>(Control);
        auto* Toggle = Panel && Panel->Toggle ? WidgetOf<QToolButton>(*Panel->Toggle) : nullptr;
        if (Toggle) {
            Toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            // The panel's model keeps this callback and may outlive the window, so the button is
            // held by a QPointer, which turns null when the widget is deleted.
            const auto ShowArrow = [Panel, Toggle = QPointer<QToolButton>(Toggle)] {
                if (Toggle) {
                    Toggle->setArrowType(Panel->Visible() ? Qt::DownArrow : Qt::RightArrow);
                }
            };
            // Observe reports later changes; this call sets the arrow for the state the panel
            // starts in.
            ShowArrow();
            Panel->Observe(ShowArrow);
        }
    }
}

QWidget* TQtFormView::WidgetOf(const TControl& Control) const {
    const auto Widget = FWidgets.find(&Control);
    return Widget == FWidgets.end() ? nullptr : Widget->second;
}

// Picks the widget by the model's dynamic type. The first cast that succeeds wins, so a type
// derived from another one tested here must be tested before its base. MakeWorkControl is asked
// first and can claim a control before the general cases.
QWidget* TQtFormView::Make(TControl& Control, QWidget* Parent) {
    if (QWidget* Widget = MakeWorkControl(Control, Parent, FBinder)) {
        return Widget;
    }
    if (auto* Box = dynamic_cast<TGroupBox*>(&Control)) {
        auto* Widget = new QGroupBox(Parent);
        FBinder.BindCommon(*Box, Widget);
        Widget->setTitle(ToQString(Box->Caption));
        return Widget;
    }
    if (auto* Panel = dynamic_cast<TPanel*>(&Control)) {
        auto* Widget = new QWidget(Parent);
        FBinder.BindCommon(*Panel, Widget);
        return Widget;
    }
    if (auto* Label = dynamic_cast<TLabel*>(&Control)) {
        auto* Widget = new QLabel(Parent);
        FBinder.Bind(*Label, Widget);
        if (Label->Bold) {
            // Starts from the widget's current font, so only the weight changes and the family and
            // size stay.
            QFont Bold = Widget->font();
            Bold.setBold(true);
            Widget->setFont(Bold);
            Widget->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        return Widget;
    }
    if (auto* Field = dynamic_cast<TNumericField*>(&Control)) {
        auto* Widget = new TQtNumericEdit(Parent);
        FBinder.Bind(*Field, Widget);
        return Widget;
    }
    if (auto* Edit = dynamic_cast<TEdit*>(&Control)) {
        auto* Widget = new QLineEdit(Parent);
        FBinder.Bind(*Edit, Widget);
        return Widget;
    }
    if (auto* Result = dynamic_cast<TResultField*>(&Control)) {
        auto* Widget = new QLineEdit(Parent);
        FBinder.Bind(*Result, Widget);
        return Widget;
    }
    if (auto* Combo = dynamic_cast<TComboBox*>(&Control)) {
        auto* Widget = new QComboBox(Parent);
        FBinder.Bind(*Combo, Widget, EntryPicture);
        // A long entry is cut at the list's own width rather than widening
        // the window.
        Widget->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return Widget;
    }
    if (auto* Check = dynamic_cast<TCheckBox*>(&Control)) {
        auto* Widget = new QCheckBox(Parent);
        FBinder.Bind(*Check, Widget);
        return Widget;
    }
    if (auto* Button = dynamic_cast<TButton*>(&Control)) {
        // Bind needs a QToolButton for a model with a dropdown menu, and a flat button uses one
        // for its raised look under the mouse.
        if (Button->DropdownMenu || Button->Flat) {
            auto* Widget = new QToolButton(Parent);
            Widget->setAutoRaise(Button->Flat);
            // Set before Bind, since being checkable is what marks the widget as one that shows
            // the model's Pressed state.
            Widget->setCheckable(Button->Flat);
            // The menu's widget exists by now because the constructor made the menus in its first
            // pass.
            FBinder.Bind(*Button, Widget,
                         Button->DropdownMenu
                             ? qobject_cast<QMenu*>(WidgetOf(*Button->DropdownMenu))
                             : nullptr);
            return Widget;
        }
        auto* Widget = new QPushButton(Parent);
        FBinder.Bind(*Button, Widget);
        return Widget;
    }
    if (auto* List = dynamic_cast<TListView*>(&Control)) {
        auto* Widget = new QTreeView(Parent);
        FBinder.Bind(*List, Widget);
        // Rows are chosen whole and cannot be edited; a cell too narrow for
        // its text shows the whole of it as its tooltip.
        Widget->setTextElideMode(Qt::ElideRight);
        // A view does not take ownership of its delegate; as a child of the view the delegate is
        // deleted with it.
        Widget->setItemDelegate(new TListDelegate(Widget));
        Widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Read once, so the list's groups must be filled in before the view is built for row
        // heights, fold arrows and indentation to suit them.
        const bool Grouped = !List->Groups.empty();
        Widget->setRootIsDecorated(Grouped);
        // Group rows are two lines high; item rows are indented no further
        // than the group rows' fold arrows need.
        Widget->setUniformRowHeights(!Grouped);
        Widget->setIndentation(Grouped ? TQtScale(FWindow)(12) : 0);
        return Widget;
    }
    if (auto* Menu = dynamic_cast<TPopupMenu*>(&Control)) {
        auto* Widget = new QMenu(Parent);
        FBinder.Bind(*Menu, Widget);
        return Widget;
    }
    if (auto* Timer = dynamic_cast<TTimer*>(&Control)) {
        // Runs while the window lives; the model decides when it acts.
        auto* Ticks = new QTimer(Parent);
        Ticks->setObjectName(QString::fromStdString(Timer->Name));
        // The callback captures the binder and not this view, so it does not depend on the view's
        // lifetime. The binder and the timer's model must last as long as Parent, whose deletion
        // ends the connection.
        TQtBinder& Binder = FBinder;
        QObject::connect(Ticks, &QTimer::timeout, Parent, [Timer, &Binder] {
            // Both are checked at each tick: the QTimer runs on while the model is disabled, and a
            // change of Enabled or OnTimer takes effect at the next tick.
            if (Timer->Enabled() && Timer->OnTimer) {
                Binder.Dispatch(Timer->OnTimer);
            }
        });
        Ticks->start(Timer->Interval);
        return nullptr;
    }
    if (dynamic_cast<TMenuItem*>(&Control)) {
        return nullptr; // an action of its menu
    }
    // A plain control: a horizontal line along the top edge of its place.
    auto* Line = new QFrame(Parent);
    Line->setFrameShape(QFrame::HLine);
    Line->setFrameShadow(QFrame::Sunken);
    FBinder.BindCommon(Control, Line);
    return Line;
}

TPlacement TQtFormView::Place(int ClientWidth, int ClientHeight) {
    // Gives the window its final style and font before anything is measured; otherwise the scale
    // could be worked out from a different font.
    FWindow.ensurePolished();
    const TQtTextMeasure Measure(FWindow, FWidgets);
    std::map<const TControl*, int> Needed;
    for (const auto& [Control, Widget] : FWidgets) {
        if (Widget->minimumWidth() > 0) {
            Needed[Control] = Widget->minimumWidth();
        }
    }
    const TPlacement Placement = PlaceControls(FControls, ClientWidth, ClientHeight,
                                               ScaleFor(FControls, Measure), Measure, Needed);
    // Fields, lists and buttons of a row share its height: their own,
    // scaled, or a drop-down list's when it cannot be as low.
    const auto InRow = [](const TControl& Control, const QWidget* Widget) {
        constexpr int RowControlHeight = 23;
        return Control.Height <= RowControlHeight &&
               (qobject_cast<const QComboBox*>(Widget) || qobject_cast<const QLineEdit*>(Widget) ||
                qobject_cast<const QAbstractSpinBox*>(Widget) ||
                qobject_cast<const QPushButton*>(Widget) ||
                qobject_cast<const QToolButton*>(Widget));
    };
    // The tallest minimum among the window's low drop-down lists, used for the whole window and
    // not row by row. Without such a list it stays 0 and the scaled heights stand.
    int RowHeight = 0;
    for (const auto& [Control, Widget] : FWidgets) {
        if (qobject_cast<QComboBox*>(Widget) && InRow(*Control, Widget)) {
            RowHeight = std::max(RowHeight, Widget->minimumSizeHint().height());
        }
    }
    const auto Parts = PartsOf(FControls);
    for (const auto& [Control, Widget] : FWidgets) {
        // A menu opens as a window of its own, so it has no place in the form.
        if (qobject_cast<QMenu*>(Widget)) {
            continue;
        }
        if (auto* Label = qobject_cast<QLabel*>(Widget)) {
            Label->setWordWrap(Placement.Wraps(*Control));
        }
        const TRect Place = Placement.PlaceOf(*Control);
        QRect Rect(Place.Left, Place.Top, Place.Width, Place.Height);
        if (const auto Part = Parts.find(Control); Part != Parts.end()) {
            // Inside a group box or a panel: from its corner.
            const TRect Box = Placement.PlaceOf(*Part->second);
            // Places are relative to the window, but a child widget is moved relative to its
            // parent. With the box at 10, 100 and the control at 20, 130, the control goes to 10,
            // 30.
            Rect.translate(-Box.Left, -Box.Top);
        }
        if (InRow(*Control, Widget)) {
            // Only ever raises the height: at a scaled height of 29 and a RowHeight of 32, the
            // edits and buttons become 32 high like the lists beside them.
            Rect.setHeight(std::max(Rect.height(), RowHeight));
        } else if (qobject_cast<QCheckBox*>(Widget)) {
            // As tall as its box needs, on the middle of its place.
            const int Extra = Widget->minimumSizeHint().height() - Rect.height();
            if (Extra > 0) {
                // Splits the extra height between top and bottom, the odd pixel going below: a box
                // that needs 22 in a place 17 high moves its top up by 2 and its bottom down by 3.
                Rect.adjust(0, -Extra / 2, 0, Extra - Extra / 2);
            }
        }
        Widget->setFixedSize(Rect.size());
        Widget->move(Rect.topLeft());
    }
    return Placement;
}

void TQtFormView::SetFocusOrder() {
    const std::vector<TControl*> Order = FocusOrder(FControls);
    // The qualified name is needed because this method hides the free function of the same name.
    // The list is copied since a vector of TControl pointers does not convert to one of const
    // pointers. On a null result the focus is left as it was.
    if (QWidget* First = zovorad::SetFocusOrder(
            FWindow, std::vector<const TControl*>(Order.begin(), Order.end()))) {
        First->setFocus();
    }
}

} // namespace zovorad
