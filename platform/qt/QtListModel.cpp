/*
 * Presents a TListView as a two-level tree to Qt's item views. Refresh sorts the list's item
 * indices into groups and loose rows; the index, parent and row methods answer from that snapshot,
 * while data and GroupOf read texts and groups from the list itself. The two must therefore agree:
 * Refresh has to follow a change of the list's groups or items. A row's place is coded in the
 * internal id of its index, so no node objects are needed.
 */
#include "platform/qt/QtListModel.h"

#include "platform/qt/QtText.h"

#include <QFont>
#include <algorithm>
#include <map>

namespace zovorad {

namespace {

// Where a row stands: top-level rows have no parent; a group's items name
// their group by its row plus one.
constexpr quintptr TopLevel = 0;

} // namespace

// List is kept by reference and has to outlive the model. There are no rows until the first
// Refresh; a list without columns still counts as one column, so captions have a place.
TQtListModel::TQtListModel(const TListView& List, QObject* Parent)
    : QAbstractItemModel(Parent), FColumns(std::max(static_cast<int>(List.Columns.size()), 1)),
      FList(List) {}

bool TQtListModel::Refresh() {
    std::vector<TGroupRows> Groups;
    std::map<int, std::size_t> GroupRow;
    for (const TListGroup& Group : FList.Groups) {
        // emplace keeps the first entry, so with a repeated GroupID the items go to the first such
        // group and the later one stays empty.
        GroupRow.emplace(Group.GroupID, Groups.size());
        // Empty groups get a row too: GroupOf relies on row G standing for FList.Groups[G].
        Groups.push_back({Group.GroupID, {}});
    }
    std::vector<int> Loose;
    for (int I = 0; I < FList.Count(); ++I) {
        auto Found = GroupRow.find(FList.Item(I).GroupID);
        if (Found != GroupRow.end()) {
            Groups[Found->second].Items.push_back(I);
        } else {
            Loose.push_back(I);
        }
    }
    const int Columns = std::max(static_cast<int>(FList.Columns.size()), 1);

    // Only counts and group ids are compared, against the fields not yet replaced. Two items that
    // swap groups keep the shape, and redrawing the texts is enough.
    auto SameShape = [&] {
        if (Columns != FColumns || Loose.size() != FLoose.size() ||
            Groups.size() != FGroups.size()) {
            return false;
        }
        for (std::size_t G = 0; G < Groups.size(); ++G) {
            if (Groups[G].GroupID != FGroups[G].GroupID ||
                Groups[G].Items.size() != FGroups[G].Items.size()) {
                return false;
            }
        }
        return true;
    };
    if (SameShape()) {
        FGroups = std::move(Groups);
        FLoose = std::move(Loose);
        const int Rows = rowCount();
        if (Rows > 0) {
            emit dataChanged(index(0, 0), index(Rows - 1, FColumns - 1));
        }
        // dataChanged covers rows of one parent only, so each group with items needs a signal of
        // its own.
        for (int G = 0; G < static_cast<int>(FGroups.size()); ++G) {
            const int Children = static_cast<int>(FGroups[G].Items.size());
            if (Children > 0) {
                const QModelIndex Parent = index(G, 0);
                emit dataChanged(index(0, 0, Parent), index(Children - 1, FColumns - 1, Parent));
            }
        }
        return false;
    }
    // Views drop their indexes on a reset, so the rows and the column count change together
    // between the two calls.
    beginResetModel();
    FGroups = std::move(Groups);
    FLoose = std::move(Loose);
    FColumns = Columns;
    endResetModel();
    return true;
}

QModelIndex TQtListModel::IndexOfItem(int Item) const {
    if (Item < 0) {
        return {};
    }
    for (std::size_t G = 0; G < FGroups.size(); ++G) {
        const auto& Items = FGroups[G].Items;
        auto Found = std::find(Items.begin(), Items.end(), Item);
        if (Found != Items.end()) {
            return index(static_cast<int>(Found - Items.begin()), 0, index(static_cast<int>(G), 0));
        }
    }
    auto Found = std::find(FLoose.begin(), FLoose.end(), Item);
    if (Found != FLoose.end()) {
        return index(GroupCount() + static_cast<int>(Found - FLoose.begin()), 0);
    }
    return {};
}

int TQtListModel::ItemOf(const QModelIndex& Index) const {
    if (!Index.isValid()) {
        return -1;
    }
    // A child of group row 2 has internal id 3, so 3 - 1 finds its group.
    if (Index.internalId() != TopLevel) {
        return FGroups[Index.internalId() - 1].Items[static_cast<std::size_t>(Index.row())];
    }
    // Loose rows follow the groups: with 2 groups, row 1 gives -1 and row 3 gives FLoose[1].
    const int Loose = Index.row() - GroupCount();
    return Loose >= 0 ? FLoose[static_cast<std::size_t>(Loose)] : -1;
}

const TListGroup* TQtListModel::GroupOf(const QModelIndex& Index) const {
    if (!Index.isValid() || Index.internalId() != TopLevel || Index.row() >= GroupCount()) {
        return nullptr;
    }
    return &FList.Groups[static_cast<std::size_t>(Index.row())];
}

QModelIndex TQtListModel::index(int Row, int Column, const QModelIndex& Parent) const {
    // hasIndex checks against rowCount and columnCount, so the lines below need no range check.
    if (!hasIndex(Row, Column, Parent)) {
        return {};
    }
    if (!Parent.isValid()) {
        return createIndex(Row, Column, TopLevel);
    }
    return createIndex(Row, Column, static_cast<quintptr>(Parent.row()) + 1);
}

QModelIndex TQtListModel::parent(const QModelIndex& Index) const {
    if (!Index.isValid() || Index.internalId() == TopLevel) {
        return {};
    }
    // The parent is given in column 0, the only one for which rowCount reports children.
    return createIndex(static_cast<int>(Index.internalId() - 1), 0, TopLevel);
}

int TQtListModel::rowCount(const QModelIndex& Parent) const {
    if (!Parent.isValid()) {
        return GroupCount() + static_cast<int>(FLoose.size());
    }
    if (Parent.column() != 0 || Parent.internalId() != TopLevel || Parent.row() >= GroupCount()) {
        return 0;
    }
    return static_cast<int>(FGroups[static_cast<std::size_t>(Parent.row())].Items.size());
}

int TQtListModel::columnCount(const QModelIndex&) const {
    return FColumns;
}

QVariant TQtListModel::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid()) {
        return {};
    }
    if (const TListGroup* Group = GroupOf(Index)) {
        if (Index.column() != 0) {
            return {};
        }
        if (Role == Qt::DisplayRole) {
            QString Header = ToQString(Group->Header);
            if (!Group->Subtitle.empty()) {
                Header += QStringLiteral("  \u2014  ") + ToQString(Group->Subtitle);
            }
            return Header;
        }
        if (Role == Qt::FontRole) {
            QFont Bold;
            Bold.setBold(true);
            return Bold;
        }
        return {};
    }
    const int Item = ItemOf(Index);
    // The list may have become shorter since the last Refresh; such a row shows nothing.
    if (Item < 0 || Item >= FList.Count()) {
        return {};
    }
    const TListItem& Row = FList.Item(Item);
    const int Column = Index.column();
    if (Role == Qt::DisplayRole) {
        if (Column == 0) {
            return ToQString(Row.Caption);
        }
        // Column 0 is the caption, so column 1 is SubItems[0]; an item with fewer sub-items shows
        // an empty text.
        const auto Sub = static_cast<std::size_t>(Column - 1);
        return Sub < Row.SubItems.size() ? ToQString(Row.SubItems[Sub]) : QString();
    }
    if (Role == Qt::TextAlignmentRole && Column < static_cast<int>(FList.Columns.size()) &&
        FList.Columns[static_cast<std::size_t>(Column)].RightAligned) {
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant TQtListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 &&
        Section < static_cast<int>(FList.Columns.size())) {
        return ToQString(FList.Columns[static_cast<std::size_t>(Section)].Caption);
    }
    return {};
}

Qt::ItemFlags TQtListModel::flags(const QModelIndex& Index) const {
    if (!Index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (GroupOf(Index)) {
        return Qt::ItemIsEnabled;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace zovorad
