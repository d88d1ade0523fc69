// The one Qt item model over the container's record tree. An index carries
// its record's node; rows are the nodes' places among their siblings. Only
// the tree view sees children; the other views list the top level.
#include "platform/cnr/container_p.h"

#include <QItemSelectionModel>

// Answers Qt's queries straight from the node tree: an index holds its node as internal pointer,
// and its row comes from node->row, so finding a parent needs no search. The Begin and End methods
// bracket each change to the tree. They must be called in pairs, with children and row numbers
// brought up to date in between, because each Begin raises the state's syncing count and only its
// End lowers it.
CnrModel::CnrModel(CnrState* state) : state_(state) {}

CnrNode* CnrModel::NodeOf(const QModelIndex& index) { return static_cast<CnrNode*>(index.internalPointer()); }

QModelIndex CnrModel::IndexOf(CnrNode* node, int column) const {
    if (!node || node == &state_->root || !node->inserted) return QModelIndex();
    // A child has no place in the flat views, so it gets no index there even though it is
    // inserted.
    if (node->parent != &state_->root && !CnrIsTreeView(state_)) return QModelIndex();
    return createIndex(int(node->row), column, node);
}

QModelIndex CnrModel::index(int row, int column, const QModelIndex& parent) const {
    const CnrNode* p = parent.isValid() ? NodeOf(parent) : &state_->root;
    if (row < 0 || size_t(row) >= p->children.size() || column < 0 || column >= columnCount(parent))
        return QModelIndex();
    return createIndex(row, column, p->children[size_t(row)]);
}

QModelIndex CnrModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return QModelIndex();
    // For a top-level record the parent is the root node, which IndexOf turns into the invalid
    // index Qt expects.
    return IndexOf(NodeOf(child)->parent);
}

int CnrModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(state_->root.children.size());
    // By Qt's convention only column 0 of a row has children.
    if (parent.column() != 0 || !CnrIsTreeView(state_)) return 0;
    return int(NodeOf(parent)->children.size());
}

int CnrModel::columnCount(const QModelIndex&) const { return CnrIsDetails(state_) ? int(state_->fields.size()) : 1; }

bool CnrModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant CnrModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    const RECORDCORE* r = NodeOf(index)->Record();
    if (CnrIsDetails(state_)) return CnrFieldData(state_->fields[size_t(index.column())], r, role);
    if (role == Qt::DisplayRole) return QString::fromLocal8Bit(CnrRecordText(state_, r));
    if (role == Qt::DecorationRole && CnrShowsIcons(state_)) return CnrRecordIcon(state_, r);
    return QVariant();
}

QVariant CnrModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !CnrIsDetails(state_) || section < 0 ||
        size_t(section) >= state_->fields.size())
        return QVariant();
    return CnrFieldTitle(state_->fields[size_t(section)], role);
}

Qt::ItemFlags CnrModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!CnrIsTreeView(state_)) f |= Qt::ItemNeverHasChildren;
    return f;
}

void CnrModel::BeginInsert(CnrNode* parent, int first, int last) {
    // Raised before Qt is told and lowered after it has finished, because the views and the
    // selection model react inside the begin and end calls.
    ++state_->syncing;
    beginInsertRows(IndexOf(parent), first, last);
}

void CnrModel::EndInsert() {
    endInsertRows();
    --state_->syncing;
}

void CnrModel::BeginRemove(CnrNode* parent, int first, int last) {
    ++state_->syncing;
    beginRemoveRows(IndexOf(parent), first, last);
}

void CnrModel::EndRemove() {
    endRemoveRows();
    --state_->syncing;
}

void CnrModel::BeginReset() {
    ++state_->syncing;
    beginResetModel();
}

void CnrModel::EndReset() {
    endResetModel();
    --state_->syncing;
}

void CnrModel::BeginLayout() {
    ++state_->syncing;
    // Qt would keep every selected row as an index of its own across the
    // change (a million of them when everything is selected): the selection
    // goes, and is taken again from the records once they are in order.
    state_->selection->clearSelection();
    emit layoutAboutToBeChanged();
    saved_ = persistentIndexList();
    savedNodes_.clear();
    savedNodes_.reserve(size_t(saved_.size()));
    // The nodes are noted because the saved indexes keep their old row numbers after the
    // reordering.
    for (const QModelIndex& index : saved_) savedNodes_.emplace_back(NodeOf(index), index.column());
}

void CnrModel::EndLayout() {
    QModelIndexList moved;
    moved.reserve(saved_.size());
    // IndexOf reads the new node->row, so the rows must be renumbered by now. The order matches
    // saved_, since Qt pairs the two lists by position: a record sorted from row 5 to row 0 has
    // its old index replaced by one for row 0.
    for (const auto& [node, column] : savedNodes_) moved.append(IndexOf(node, column));
    changePersistentIndexList(saved_, moved);
    saved_.clear();
    savedNodes_.clear();
    emit layoutChanged();
    --state_->syncing;
}

void CnrModel::Changed(CnrNode* node) {
    QModelIndex first = IndexOf(node, 0);
    // The change covers the whole row, up to the last column in the details view.
    if (first.isValid()) emit dataChanged(first, IndexOf(node, columnCount() - 1));
}
