#include "platform/qt/SpeedDialogViews.h"

#include "platform/qt/LinkDialogViews.h"
#include "platform/qt/MeasureWindow.h"
#include "platform/qt/QtDialogFrame.h"
#include "platform/qt/QtListModel.h"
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
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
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
    using QStyledItemDelegate::QStyledItemDelegate;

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
    // The group that a row's first cell stands for; nullptr for a row of
    // items.
    static const TListGroup* GroupOf(const QModelIndex& Index) {
        const auto* Rows = qobject_cast<const TQtListModel*>(Index.model());
        return Rows && Index.column() == 0 ? Rows->GroupOf(Index) : nullptr;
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
};

// A report-style list as large as its place: rows are chosen by whole rows,
// cannot be edited, and a cell too narrow for its text shows the whole of it
// as its tooltip.
QTreeView* ReportList(TQtDialogFrame& Frame, TListView& Model) {
    QTreeView* Widget = Frame.List(Model);
    Widget->setTextElideMode(Qt::ElideRight);
    Widget->setItemDelegate(new TListDelegate(Widget));
    Widget->setFixedSize(Frame.Width(Model), Frame.Scaled(Model.Height));
    return Widget;
}

// Widens a list whose first column stretches so that this column shows
// every row's text in full beside the other columns, up to nine tenths of
// the screen's free width; the dialog grows with it and keeps that size.
void WidenForColumn(QTreeView* List, int Stretched = 0) {
    List->ensurePolished();
    // The tree's own hint (indentation included), public through its base.
    const QAbstractItemView* View = List;
    int Needed = View->sizeHintForColumn(Stretched) + 2 * List->frameWidth();
    for (int Column = 0; Column < List->model()->columnCount(); ++Column) {
        Needed += Column == Stretched ? 0 : List->columnWidth(Column);
    }
    if (List->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        Needed += List->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, List);
    }
    int Limit = Needed;
    if (const QScreen* Screen = List->screen()) {
        Limit = Screen->availableGeometry().width() * 9 / 10;
    }
    List->setFixedWidth(std::max(List->width(), std::min(Needed, Limit)));
}

// The period's fields in grpTime: years, months and weeks in a row, days
// to seconds in two columns of label and field below them.
QGroupBox* PeriodBox(TQtDialogFrame& Frame, TTimeDialog& Form) {
    const TQtScale& S = Frame.Scale();
    auto* Group = new QGroupBox(&Frame.Dialog());
    Frame.Binder().BindCommon(Form.grpTime, Group);
    Group->setTitle(ToQString(Form.grpTime.Caption));
    Group->setMinimumWidth(Frame.Width(Form.grpTime));
    // The fields stand as far in from either side of the box as their
    // places give, and as far above its bottom edge.
    Group->ensurePolished();
    const QMargins BoxFrame = Group->contentsMargins();
    const int Inset = S(Form.lblYears.Left);
    const int RightInset = S(Form.grpTime.Width - (Form.edtWeeks.Left + Form.edtWeeks.Width));
    const int BottomInset =
        S(Form.grpTime.Height - (Form.edtSeconds.Top + Form.edtSeconds.Height));
    // Below the box's title, which the style draws, the first row keeps a
    // small gap of its own.
    constexpr int TitleGap = 4;
    auto* Period = new QVBoxLayout(Group);
    Period->setContentsMargins(std::max(Inset - BoxFrame.left(), 0), S(TitleGap),
                               std::max(RightInset - BoxFrame.right(), 0), BottomInset);
    Period->setSpacing(0);

    // Years, months and weeks side by side, right edges flush with the
    // fields below.
    auto* Longer = new QHBoxLayout;
    Longer->setSpacing(S(Gap));
    const std::initializer_list<std::pair<TLabel*, TNumericField*>> LongerFields = {
        {&Form.lblYears, &Form.edtYears},
        {&Form.lblMonths, &Form.edtMonths},
        {&Form.lblWeeks, &Form.edtWeeks}};
    bool First = true;
    for (const auto& [Label, Field] : LongerFields) {
        if (!First) {
            Longer->addStretch(1);
        }
        First = false;
        Longer->addWidget(Frame.Label(*Label, Group));
        Longer->addWidget(Frame.Numeric(*Field, 5, Group));
    }
    Period->addLayout(Longer);
    // The two kinds of rows stand further apart than the rows of the days
    // to the seconds.
    Period->addSpacing(Frame.Between(Form.edtYears, Form.edtDays));

    auto* Shorter = new QGridLayout;
    Shorter->setHorizontalSpacing(S(Gap));
    Shorter->setVerticalSpacing(S(Gap));
    Shorter->setColumnStretch(2, 1);
    Shorter->setColumnMinimumWidth(
        2, S(Form.lblHours.Left - (Form.edtDays.Left + Form.edtDays.Width) - 2 * Gap));
    const std::pair<TLabel*, TNumericField*> ShorterFields[2][2] = {
        {{&Form.lblDays, &Form.edtDays}, {&Form.lblHours, &Form.edtHours}},
        {{&Form.lblMinutes, &Form.edtMinutes}, {&Form.lblSeconds, &Form.edtSeconds}}};
    for (int Row = 0; Row < 2; ++Row) {
        for (int Column = 0; Column < 2; ++Column) {
            const auto& [Label, Field] = ShorterFields[Row][Column];
            Shorter->addWidget(Frame.Label(*Label, Group), Row, Column * 3);
            Shorter->addWidget(Frame.Numeric(*Field, 6, Group), Row, Column * 3 + 1);
        }
    }
    Period->addLayout(Shorter);
    return Group;
}

// Each view lays its form out in rows; the widths and the gaps between the
// rows come from the places of the form's controls.

void BuildTimeView(TTimeDialog& Form, TQtDialog& Dialog) {
    TQtDialogFrame Frame(Dialog, Gap);
    const TQtScale& S = Frame.Scale();

    // Data size, its unit and the option below them; the labels' column
    // reaches to the field.
    auto* Size = new QGridLayout;
    Size->setHorizontalSpacing(S(Gap));
    Size->setVerticalSpacing(S(Gap));
    Size->setColumnMinimumWidth(0, S(Form.edtDataSize.Left - Margin - Gap));
    Size->addWidget(Frame.Label(Form.lblDataSize), 0, 0);
    Size->addWidget(Frame.Numeric(Form.edtDataSize, 15), 0, 1);
    auto* Unit = new QComboBox(&Dialog);
    Frame.Binder().Bind(Form.cbSizeUnit, Unit);
    Unit->setFixedWidth(Frame.Width(Form.cbSizeUnit));
    Size->addWidget(Unit, 0, 2);
    auto* UseNewSize = new QCheckBox(&Dialog);
    Frame.Binder().Bind(Form.chkUseNewSize, UseNewSize);
    Size->addWidget(UseNewSize, 1, 1, 1, 2);
    Frame.Root()->addLayout(Size);

    Frame.Root()->addWidget(PeriodBox(Frame, Form));

    Frame.AddButtons(nullptr, {Frame.Button(Form.btnOk), Frame.Button(Form.btnCancel)});
    Frame.Finish({&Form.edtDataSize, &Form.cbSizeUnit, &Form.chkUseNewSize, &Form.edtYears,
                  &Form.edtMonths, &Form.edtWeeks, &Form.edtDays, &Form.edtHours, &Form.edtMinutes,
                  &Form.edtSeconds, &Form.btnOk, &Form.btnCancel});
}

void BuildPresetsView(TPresetsDialog& Form, TQtDialog& Dialog) {
    TQtDialogFrame Frame(Dialog, Gap);
    QTreeView* List = ReportList(Frame, Form.ListView);
    // The speed column keeps its width, or the width of its widest text when
    // the font needs more, and the name column takes the rest of the list,
    // which is wide enough for every name: no horizontal scrolling is
    // needed. Only on a screen too narrow for that is a name elided and
    // shown whole as a tooltip.
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Group rows are two lines high; item rows are indented no further than
    // the group rows' fold arrows need.
    List->setUniformRowHeights(false);
    List->setIndentation(Frame.Scaled(12));
    List->resizeColumnToContents(1);
    List->setColumnWidth(
        1, std::max(Frame.Scaled(Form.ListView.Columns[1].Width), List->columnWidth(1)));
    List->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    List->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    WidenForColumn(List);
    Frame.Root()->addWidget(List);
    Frame.AddButtons(nullptr, {Frame.Button(Form.btnOk), Frame.Button(Form.btnCancel)});
    Frame.Finish({&Form.ListView, &Form.btnOk, &Form.btnCancel});
}

void BuildAdaptersView(TAdaptersDialog& Form, TQtDialog& Dialog) {
    TQtDialogFrame Frame(Dialog, Gap);
    QTreeView* List = ReportList(Frame, Form.ListView);
    // The description takes what the others leave; one too long for it is
    // elided and shown whole as a tooltip. The names and figures keep their
    // reference widths, or the width of their texts when the font needs
    // more.
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->setRootIsDecorated(false);
    List->setIndentation(0);
    constexpr int DescriptionColumn = TAdaptersDialog::colDescription + 1;
    List->header()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
    const QAbstractItemView* View = List;
    for (int Column = 0; Column < static_cast<int>(Form.ListView.Columns.size()); ++Column) {
        if (Column == DescriptionColumn) {
            continue;
        }
        const int Widest =
            Column == 0
                ? View->sizeHintForColumn(0)
                : List->fontMetrics().horizontalAdvance(Column == TAdaptersDialog::colLinkSpeed + 1
                                                            ? QStringLiteral("100 Gbps")
                                                            : QStringLiteral("999.99 KB/s")) +
                      Frame.Scaled(12);
        List->header()->setSectionResizeMode(Column, QHeaderView::Fixed);
        List->setColumnWidth(Column,
                             std::max(Frame.Scaled(Form.ListView.Columns[Column].Width), Widest));
    }
    WidenForColumn(List, DescriptionColumn);
    Frame.Root()->addWidget(List);

    auto* Buttons = new QHBoxLayout;
    Buttons->setSpacing(Frame.Scaled(Gap));
    Buttons->addWidget(Frame.Button(Form.btnRefresh));
    Buttons->addWidget(Frame.Button(Form.btnUseRate));
    Buttons->addStretch(1);
    Buttons->addWidget(Frame.Button(Form.btnOk));
    Buttons->addWidget(Frame.Button(Form.btnCancel));
    Frame.Root()->addLayout(Buttons);

    // The cards' counters are read again every second while the dialog is
    // open.
    auto* Rates = new QTimer(&Dialog);
    Rates->setObjectName(QString::fromStdString(Form.tmrRates.Name));
    TQtBinder& Binder = Frame.Binder();
    QObject::connect(Rates, &QTimer::timeout, &Dialog, [&Form, &Binder] {
        if (Form.tmrRates.Enabled() && Form.tmrRates.OnTimer) {
            Binder.Dispatch(Form.tmrRates.OnTimer);
        }
    });
    Rates->start(Form.tmrRates.Interval);
    Frame.Finish(
        {&Form.ListView, &Form.btnRefresh, &Form.btnUseRate, &Form.btnOk, &Form.btnCancel});
}

} // namespace

void RegisterSpeedDialogViews(TQtModalHost& Host) {
    Host.Register<TTimeDialog>(BuildTimeView);
    Host.Register<TPresetsDialog>(BuildPresetsView);
    Host.Register<TAdaptersDialog>(BuildAdaptersView);
    RegisterMeasureDialogView(Host);
    RegisterLinkDialogViews(Host);
}

} // namespace zovorad
