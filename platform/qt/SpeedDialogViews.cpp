#include "platform/qt/SpeedDialogViews.h"

#include "platform/qt/QtModalHost.h"
#include "platform/qt/QtViewKit.h"
#include "speedsources/AdaptersDlg.h"
#include "speedsources/PresetsDlg.h"

#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

namespace zovorad {

namespace {

// A list whose column Stretched stretches needs the width that shows this
// column's every text in full beside the other columns, up to nine tenths
// of the screen's free width; the dialog grows with it.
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
    if (const QScreen* Screen = List->screen()) {
        Needed = std::min(Needed, Screen->availableGeometry().width() * 9 / 10);
    }
    List->setMinimumWidth(Needed);
}

// The speed column keeps its width, or the width of its widest text when
// the font needs more, and the name column takes the rest of the list,
// which is wide enough for every name: no horizontal scrolling is needed.
// Only on a screen too narrow for that is a name elided and shown whole as
// a tooltip.
void TailorPresets(TPresetsDialog& Form, TQtFormView& View) {
    auto* List = View.WidgetOf<QTreeView>(Form.ListView);
    const TQtScale S(*List);
    List->resizeColumnToContents(1);
    List->setColumnWidth(1, std::max(S(Form.ListView.Columns[1].Width), List->columnWidth(1)));
    List->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    List->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    WidenForColumn(List);
}

// The description takes what the others leave; one too long for it is
// elided and shown whole as a tooltip. The names and figures keep their
// reference widths, or the width of their texts when the font needs more.
void TailorAdapters(TAdaptersDialog& Form, TQtFormView& View) {
    auto* List = View.WidgetOf<QTreeView>(Form.ListView);
    const TQtScale S(*List);
    constexpr int DescriptionColumn = TAdaptersDialog::colDescription + 1;
    List->header()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
    const QAbstractItemView* Items = List;
    for (int Column = 0; Column < static_cast<int>(Form.ListView.Columns.size()); ++Column) {
        if (Column == DescriptionColumn) {
            continue;
        }
        const int Widest =
            Column == 0
                ? Items->sizeHintForColumn(0)
                : List->fontMetrics().horizontalAdvance(Column == TAdaptersDialog::colLinkSpeed + 1
                                                            ? QStringLiteral("100 Gbps")
                                                            : QStringLiteral("999.99 KB/s")) +
                      S(12);
        List->header()->setSectionResizeMode(Column, QHeaderView::Fixed);
        List->setColumnWidth(Column, std::max(S(Form.ListView.Columns[Column].Width), Widest));
    }
    WidenForColumn(List, DescriptionColumn);
}

} // namespace

void RegisterSpeedDialogViews(TQtModalHost& Host) {
    Host.Tailor<TPresetsDialog>(TailorPresets);
    Host.Tailor<TAdaptersDialog>(TailorAdapters);
}

} // namespace zovorad
