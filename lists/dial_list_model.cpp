/*
 * Shows the scheduler's rows to the list view, with only the check state as data. Check toggles go
 * out as a signal instead of being written. Resets and moves of the scheduler's rows are wrapped
 * in the model's notifications.
 */
#include "lists/dial_list_model.h"

DialListModel::DialListModel(PollScheduler& poll, QObject* parent)
    : QAbstractListModel(parent), poll_(poll) {}

int DialListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : poll_.RowCount();
}

QVariant DialListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= poll_.RowCount()) return {};
    if (role == Qt::CheckStateRole) {
        return poll_.RowAt(index.row()).checked ? Qt::Checked : Qt::Unchecked;
    }
    return {};
}

Qt::ItemFlags DialListModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= poll_.RowCount()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Disabled rows stay selectable but cannot be checked by the user.
    if (!poll_.RowAt(index.row()).disabled) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool DialListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid()) return false;
    // Nothing is stored here; the mark shown changes only if the scheduler changes the row.
    emit CheckToggled(index.row(), value.toInt() == Qt::Checked);
    return true;
}

void DialListModel::Reload(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
}

void DialListModel::BeforeRowMove(int from) {
    // The row moves to the end: a destination of RowCount() means after the last row.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), poll_.RowCount());
}

void DialListModel::AfterRowMove() { endMoveRows(); }
