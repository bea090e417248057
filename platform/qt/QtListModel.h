// The rows of a list view model (TListView) as a Qt item model, for a
// QTreeView in report style.
//
// Without groups every item is a top-level row. With groups, the groups come
// first as top-level rows (their header, with the subtitle after a dash, in
// bold; not selectable) with their items as children in list order; an item
// of no known group follows them as a top-level row. Columns are the list's
// columns: the caption, then one sub-item each.
#pragma once

#include "forms/Controls.h"

#include <QAbstractItemModel>
#include <vector>

namespace zovorad {

class TQtListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    TQtListModel(const TListView& List, QObject* Parent = nullptr);

    // Takes the list's rows anew. When the groups and the number of rows in
    // each are as before, only the texts are redrawn (expanded groups,
    // selection and scroll position stay); otherwise the model is reset and
    // true returned.
    bool Refresh();

    // The row of the list's item Index (invalid for -1 or no such row).
    QModelIndex IndexOfItem(int Index) const;
    // The list's item index of a row; -1 for a group row or an invalid one.
    int ItemOf(const QModelIndex& Index) const;
    // The group that a top-level row stands for, or nullptr.
    const TListGroup* GroupOf(const QModelIndex& Index) const;
    int GroupCount() const { return static_cast<int>(FGroups.size()); }

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Index) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
    struct TGroupRows {
        int GroupID = 0;
        std::vector<int> Items; // the list's item indices
    };
    // The rows as last taken from the list.
    std::vector<TGroupRows> FGroups;
    std::vector<int> FLoose; // items of no known group
    int FColumns = 1;

    const TListView& FList;
};

} // namespace zovorad
