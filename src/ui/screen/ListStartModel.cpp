/*
 * Presents the first rows of another model, up to a limit, and fetches their data from it on
 * demand without keeping a copy. Source changes that can touch the shown rows become a full reset:
 * the source's "about to" signal opens it through beginRemake() and the matching "done" signal
 * closes it through endRemake(). The m_remaking flag ties the two halves together. Changes further
 * down only announce new counts.
 */
#include "ui/screen/ListStartModel.h"

#include "ui/controls/UiTexts.h"

#include <algorithm>

namespace tarvelo {

ListStartModel::ListStartModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ListStartModel::setSource(QAbstractItemModel *source)
{
    if (source == m_source)
        return;
    beginResetModel();
    // The former source may live on, and its signals must no longer reset this model.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_source = source;
    if (source) {
        using M = QAbstractItemModel;
        m_connections = {
            connect(source, &M::modelAboutToBeReset, this, &ListStartModel::beginRemake),
            connect(source, &M::modelReset, this, &ListStartModel::endRemake),
            connect(source, &M::layoutAboutToBeChanged, this, &ListStartModel::beginRemake),
            connect(source, &M::layoutChanged, this, &ListStartModel::endRemake),
            connect(source, &M::rowsAboutToBeInserted, this,
                    [this](const QModelIndex &, int first, int) { rowsAboutToChange(first); }),
            connect(source, &M::rowsInserted, this, &ListStartModel::rowsChanged),
            connect(source, &M::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex &, int first, int) { rowsAboutToChange(first); }),
            connect(source, &M::rowsRemoved, this, &ListStartModel::rowsChanged),
            connect(source, &M::rowsAboutToBeMoved, this,
                    [this](const QModelIndex &, int first, int, const QModelIndex &, int to) {
                        // A move affects the start if either end of it lies there: with a limit of
                        // 5, moving row 7 to 2 pulls a new row in.
                        rowsAboutToChange(std::min(first, to));
                    }),
            connect(source, &M::rowsMoved, this, &ListStartModel::rowsChanged),
            connect(source, &M::dataChanged, this, &ListStartModel::forwardDataChanged),
            connect(source, &QObject::destroyed, this, [this] {
                beginResetModel();
                // Cleared inside the reset, so total() falls to 0 and no later call reaches the
                // destroyed source.
                m_source = nullptr;
                m_connections.clear();
                endResetModel();
                emit sourceChanged();
                emit countsChanged();
            }),
        };
    }
    endResetModel();
    emit sourceChanged();
    emit countsChanged();
}

void ListStartModel::setLimit(int limit)
{
    // A negative limit counts as 0, which shows no rows.
    limit = std::max(0, limit);
    if (limit == m_limit)
        return;
    beginResetModel();
    m_limit = limit;
    endResetModel();
    emit limitChanged();
    emit countsChanged();
}

int ListStartModel::count() const
{
    return std::min(m_limit, total());
}

int ListStartModel::total() const
{
    return m_source ? m_source->rowCount() : 0;
}

QString ListStartModel::showAllText() const
{
    // Uses the source's full row count, not the number shown here.
    return UiTexts::showAll(total());
}

int ListStartModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ListStartModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_source)
        return {};
    return m_source->data(m_source->index(index.row(), 0), role);
}

QHash<int, QByteArray> ListStartModel::roleNames() const
{
    return m_source ? m_source->roleNames() : QAbstractListModel::roleNames();
}

void ListStartModel::rowsAboutToChange(int first)
{
    // Rows past the start change only the counts.
    if (first < m_limit)
        beginRemake();
}

void ListStartModel::rowsChanged()
{
    // Does nothing when the change began past the limit, as no reset was opened then; the counts
    // still have to be announced.
    endRemake();
    emit countsChanged();
}

void ListStartModel::beginRemake()
{
    // A second start before the end is ignored, so beginResetModel() and endResetModel() stay
    // paired.
    if (m_remaking)
        return;
    m_remaking = true;
    beginResetModel();
}

void ListStartModel::endRemake()
{
    if (!m_remaking)
        return;
    m_remaking = false;
    endResetModel();
    emit countsChanged();
}

void ListStartModel::forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                        const QList<int> &roles)
{
    // Clips the range to the shown rows: with 5 shown, a change of rows 3 to 8 is passed on as 3
    // to 4. With none shown, last is -1 and nothing is sent.
    const int last = std::min(bottomRight.row(), count() - 1);
    // During a reset views reread everything afterwards, so single changes need no forwarding.
    if (m_remaking || topLeft.parent().isValid() || topLeft.row() > last)
        return;
    emit dataChanged(index(topLeft.row()), index(last), roles);
}

} // namespace tarvelo
