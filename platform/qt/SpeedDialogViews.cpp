#include "platform/qt/SpeedDialogViews.h"

#include "platform/qt/MeasureWindow.h"
#include "platform/qt/QtDialogFrame.h"
#include "platform/qt/QtModalHost.h"
#include "speedsources/AdaptersDlg.h"
#include "speedsources/PresetsDlg.h"
#include "speedsources/TimeDlg.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace zovorad {

namespace {

constexpr int Margin = TQtDialogFrame::Margin;
constexpr int Gap = TQtDialogFrame::Gap;

// Draws the rows of a report-style list. A cell too narrow for its text
// shows it elided, and the whole text as its tooltip: the long bus names of
// the presets, a network card's full description. In a grouped list each
// group row shows its header in bold with the subtitle on a second line, as
// grouped lists do; a header or subtitle too long for the row is shown whole
// as the tooltip too.
class TListDelegate : public QStyledItemDelegate {
public:
    TListDelegate(const TListView& Model, QObject* Parent)
        : QStyledItemDelegate(Parent), FModel(Model) {}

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
        const QRect TextRect = TextArea(Item);
        Item.text.clear(); // the background and focus only
        Style->drawControl(QStyle::CE_ItemViewItem, &Item, Painter, View);

        const auto [HeaderFont, SubtitleFont] = GroupFonts(Item.font);
        const QFontMetrics HeaderMetrics(HeaderFont);
        const QFontMetrics SubtitleMetrics(SubtitleFont);
        const int Lines = HeaderMetrics.height() + SubtitleMetrics.height();
        QRect Line = TextRect;
        Line.setTop(TextRect.top() + (TextRect.height() - Lines) / 2);
        Line.setHeight(HeaderMetrics.height());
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
            if (QFontMetrics(HeaderFont).horizontalAdvance(Header) > Width ||
                QFontMetrics(SubtitleFont).horizontalAdvance(Subtitle) > Width) {
                Tip = Header + QLatin1Char('\n') + Subtitle;
            }
        } else if (Item.fontMetrics.horizontalAdvance(Item.text) > Width) {
            Tip = Item.text;
        }
        if (Tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(Event->globalPos(), Tip, View->viewport(), Option.rect);
        }
        return true;
    }

private:
    // The group that a row stands for; nullptr for a row of items. The
    // group rows come first, in the order of the model's groups.
    const TListGroup* GroupOf(const QModelIndex& Index) const {
        if (FModel.Groups.empty() || !Index.isValid() || Index.parent().isValid() ||
            Index.column() != 0 || Index.row() >= static_cast<int>(FModel.Groups.size())) {
            return nullptr;
        }
        return &FModel.Groups[static_cast<std::size_t>(Index.row())];
    }

    // Where a cell draws its text, within the style's text margins.
    static QRect TextArea(const QStyleOptionViewItem& Item) {
        const QWidget* View = Item.widget;
        const QStyle* Style = View ? View->style() : QApplication::style();
        const int TextMargin = Style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View) + 1;
        return Style->subElementRect(QStyle::SE_ItemViewItemText, &Item, View)
            .adjusted(TextMargin, 0, -TextMargin, 0);
    }

    static std::pair<QFont, QFont> GroupFonts(const QFont& Font) {
        QFont Header = Font;
        Header.setBold(true);
        QFont Subtitle = Font;
        Subtitle.setBold(false);
        return {Header, Subtitle};
    }

    const TListView& FModel;
};

// A report-style list of Width by Height reference pixels: rows are chosen
// by whole rows, cannot be edited, and a cell too narrow for its text shows
// the whole of it as its tooltip.
QTreeWidget* ReportList(TQtDialogFrame& Frame, TListView& Model, int Width, int Height) {
    auto* Widget = new QTreeWidget(&Frame.Dialog());
    Frame.Binder().Bind(Model, Widget);
    Widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Widget->setTextElideMode(Qt::ElideRight);
    Widget->setItemDelegate(new TListDelegate(Model, Widget));
    Widget->setFixedSize(Frame.Scaled(Width), Frame.Scaled(Height));
    return Widget;
}

// The reference places at 96 dpi (left, top, width by height), client area
// 282x210:
//   lblDataSize 8,11 48x13; edtDataSize 71,8 122x21; cbSizeUnit 199,8 75x21;
//   cbUseNewSize 71,35 203x17; GroupBox1 8,58 266x115; btnOk 118,179 75x23;
//   btnCancel 199,179 75x23.
// Within GroupBox1: Label2 "Y:" 16,23, edtYears 32,20 41x21; Label3 "M:"
//   101,23, edtMonths 119,20 41x21; Label4 "W:" 189,23, edtWeeks 209,20
//   41x21; Label5 "Days:" 16,58, edtDays 63,55 56x21; Label6 "Hours:" 144,58,
//   edtHours 194,55 56x21; Label7 "Minutes:" 16,85, edtMinutes 63,82 56x21;
//   Label8 "Seconds:" 144,85, edtSeconds 194,82 56x21.
void BuildTimeView(TTimeDialog& Form, TQtDialog& Dialog) {
    TQtDialogFrame Frame(Dialog, Gap);
    auto S = [&Frame](int Pixels) { return Frame.Scaled(Pixels); };

    // Data size, its unit and the option below them.
    auto* Size = new QGridLayout;
    Size->setHorizontalSpacing(S(Gap));
    Size->setVerticalSpacing(S(Gap));
    Size->setColumnMinimumWidth(0, S(71 - Margin - Gap));
    Size->addWidget(Frame.Label(Form.lblDataSize), 0, 0);
    Size->addWidget(Frame.Numeric(Form.edtDataSize, 122, 15), 0, 1);
    auto* Unit = new QComboBox(&Dialog);
    Frame.Binder().Bind(Form.cbSizeUnit, Unit);
    Unit->setFixedWidth(S(75));
    Size->addWidget(Unit, 0, 2);
    auto* UseNewSize = new QCheckBox(&Dialog);
    Frame.Binder().Bind(Form.cbUseNewSize, UseNewSize);
    Size->addWidget(UseNewSize, 1, 1, 1, 2);
    Frame.Root()->addLayout(Size);

    // The period, in a group box of its own.
    auto* Group = new QGroupBox(&Dialog);
    Frame.Binder().BindCommon(Form.GroupBox1, Group);
    Group->setTitle(ToQString(Form.GroupBox1.Caption));
    Group->setMinimumWidth(S(266));
    // The fields stand 16 reference pixels in from either side of the box.
    Group->ensurePolished();
    const QMargins BoxFrame = Group->contentsMargins();
    auto* Period = new QVBoxLayout(Group);
    Period->setContentsMargins(std::max(S(16) - BoxFrame.left(), 0), S(4),
                               std::max(S(16) - BoxFrame.right(), 0), S(12));
    Period->setSpacing(0);

    // Years, months and weeks side by side, right edges flush with the
    // fields below.
    auto* Longer = new QHBoxLayout;
    Longer->setSpacing(S(Gap));
    const std::initializer_list<std::pair<TLabel*, TNumericField*>> LongerFields = {
        {&Form.Label2, &Form.edtYears},
        {&Form.Label3, &Form.edtMonths},
        {&Form.Label4, &Form.edtWeeks}};
    bool First = true;
    for (const auto& [Label, Field] : LongerFields) {
        if (!First) {
            Longer->addStretch(1);
        }
        First = false;
        Longer->addWidget(Frame.Label(*Label, Group));
        Longer->addWidget(Frame.Numeric(*Field, 41, 5, Group));
    }
    Period->addLayout(Longer);
    // The reference leaves a wider gap between the two kinds of rows.
    Period->addSpacing(S(55 - 41));

    // Days to seconds in two columns of label and field.
    auto* Shorter = new QGridLayout;
    Shorter->setHorizontalSpacing(S(Gap));
    Shorter->setVerticalSpacing(S(Gap));
    Shorter->setColumnStretch(2, 1);
    Shorter->setColumnMinimumWidth(2, S(144 - 119 - 2 * Gap));
    const std::pair<TLabel*, TNumericField*> ShorterFields[2][2] = {
        {{&Form.Label5, &Form.edtDays}, {&Form.Label6, &Form.edtHours}},
        {{&Form.Label7, &Form.edtMinutes}, {&Form.Label8, &Form.edtSeconds}}};
    for (int Row = 0; Row < 2; ++Row) {
        for (int Column = 0; Column < 2; ++Column) {
            const auto& [Label, Field] = ShorterFields[Row][Column];
            Shorter->addWidget(Frame.Label(*Label, Group), Row, Column * 3);
            Shorter->addWidget(Frame.Numeric(*Field, 56, 6, Group), Row, Column * 3 + 1);
        }
    }
    Period->addLayout(Shorter);
    Frame.Root()->addWidget(Group);

    Frame.AddButtons(nullptr, {Frame.Button(Form.btnOk), Frame.Button(Form.btnCancel)});
    Frame.Finish({&Form.edtDataSize, &Form.cbSizeUnit, &Form.cbUseNewSize, &Form.edtYears,
                  &Form.edtMonths, &Form.edtWeeks, &Form.edtDays, &Form.edtHours, &Form.edtMinutes,
                  &Form.edtSeconds, &Form.btnOk, &Form.btnCancel});
}

// ListView 8,8 266x242; btnOk 118,256 75x23; btnCancel 199,256 75x23;
// client area 282x287.
void BuildPresetsView(TPresetsDialog& Form, TQtDialog& Dialog) {
    TQtDialogFrame Frame(Dialog, Gap);
    QTreeWidget* List = ReportList(Frame, Form.ListView, 266, 242);
    // The speed column keeps its reference width, or the width of its widest
    // text when the font needs more, and the name column takes the rest of
    // the list (about its reference 160 pixels): every speed stays in view
    // and no horizontal scrolling is needed; a label too long for its
    // column is elided and shown whole as a tooltip.
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Group rows are two lines high; item rows are indented no further than
    // the group rows' fold arrows need.
    List->setUniformRowHeights(false);
    List->setIndentation(Frame.Scaled(12));
    List->resizeColumnToContents(1);
    List->setColumnWidth(1, std::max(Frame.Scaled(85), List->columnWidth(1)));
    List->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    List->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    Frame.Root()->addWidget(List);
    Frame.AddButtons(nullptr, {Frame.Button(Form.btnOk), Frame.Button(Form.btnCancel)});
    Frame.Finish({&Form.ListView, &Form.btnOk, &Form.btnCancel});
}

// ListView 8,8 266x89; btnRefresh 8,103 75x23; btnOk 118,103 75x23;
// btnCancel 199,103 75x23; client area 282x134.
void BuildAdaptersView(TAdaptersDialog& Form, TQtDialog& Dialog) {
    TQtDialogFrame Frame(Dialog, Gap);
    QTreeWidget* List = ReportList(Frame, Form.ListView, 266, 89);
    // The one column fills the list; a description too long for it is
    // elided and shown whole as a tooltip.
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    List->setRootIsDecorated(false);
    List->setIndentation(0);
    Frame.Root()->addWidget(List);
    Frame.AddButtons(Frame.Button(Form.btnRefresh),
                     {Frame.Button(Form.btnOk), Frame.Button(Form.btnCancel)});
    Frame.Finish({&Form.ListView, &Form.btnRefresh, &Form.btnOk, &Form.btnCancel});
}

} // namespace

void RegisterSpeedDialogViews(TQtModalHost& Host) {
    Host.Register<TTimeDialog>(BuildTimeView);
    Host.Register<TPresetsDialog>(BuildPresetsView);
    Host.Register<TAdaptersDialog>(BuildAdaptersView);
    RegisterMeasureDialogView(Host);
}

} // namespace zovorad
