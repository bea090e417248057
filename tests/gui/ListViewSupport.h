// Reading a report-style list (a QTreeView over its item model) as the
// tests see it: rows by position or caption, their cells and the selection.
#pragma once

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTreeView>

namespace zovorad::test {

// Top-level row Row (a group, or an item of a list without groups).
inline QModelIndex TopRow(const QTreeView* List, int Row) {
    return List->model()->index(Row, 0);
}
inline int TopRowCount(const QTreeView* List) {
    return List->model()->rowCount();
}
// Row Row under a group row.
inline QModelIndex ChildRow(const QModelIndex& Group, int Row) {
    return Group.model()->index(Row, 0, Group);
}
inline int ChildCount(const QModelIndex& Group) {
    return Group.model()->rowCount(Group);
}
inline QString CellText(const QModelIndex& Row, int Column = 0) {
    return Row.siblingAtColumn(Column).data().toString();
}
inline int CellAlignment(const QModelIndex& Row, int Column) {
    return Row.siblingAtColumn(Column).data(Qt::TextAlignmentRole).toInt();
}
inline QString HeaderText(const QTreeView* List, int Column) {
    return List->model()->headerData(Column, Qt::Horizontal).toString();
}
// The first row, at any depth, that shows Caption in its first column.
inline QModelIndex RowOf(const QTreeView* List, const QString& Caption) {
    const QModelIndexList Found = List->model()->match(TopRow(List, 0), Qt::DisplayRole, Caption, 1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
    return Found.isEmpty() ? QModelIndex() : Found.first();
}
inline QModelIndexList SelectedRows(const QTreeView* List) {
    return List->selectionModel()->selectedRows();
}

} // namespace zovorad::test
