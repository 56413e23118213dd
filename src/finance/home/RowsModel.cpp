/*
 * Serves rows, each a map from name to value, to views: the constructor numbers the roles, and
 * data() turns a role number back into the name it looks up in the row's map.
 */
#include "finance/home/RowsModel.h"

namespace tarvelo {

RowsModel::RowsModel(const QList<QByteArray> &roles, QObject *parent) : QAbstractListModel(parent)
{
    // With roles "title" and "sum", "key" gets UserRole + 1, "title" UserRole + 2 and "sum"
    // UserRole + 3.
    int role = Qt::UserRole + 1;
    m_roles.insert(role++, QByteArrayLiteral("key"));
    for (const QByteArray &name : roles)
        m_roles.insert(role++, name);
}

int RowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto name = m_roles.constFind(role);
    if (name == m_roles.constEnd())
        return {};
    return m_rows.at(index.row()).value(QString::fromLatin1(*name));
}

QHash<int, QByteArray> RowsModel::roleNames() const
{
    return m_roles;
}

void RowsModel::setRows(QList<QVariantMap> rows)
{
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

} // namespace tarvelo
