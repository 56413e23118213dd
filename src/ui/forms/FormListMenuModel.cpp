/*
 * Computes rows from the two bounds and the unit instead of storing them: a row is the number's
 * distance from the first one. The setters go through change(), which resets the model, since a
 * new bound or unit can alter every row or label. The bounds may be set one after the other, as a
 * range that is briefly reversed just counts as empty.
 */
#include "ui/forms/FormListMenuModel.h"

namespace tarvelo {

QString FormListMenuModel::label(int value, const QString &unit)
{
    // An ending ("-е") belongs to the number; a word ("дн.") stands apart from it.
    if (unit.isEmpty() || unit.startsWith(u'-'))
        return QString::number(value) + unit;
    return QString::number(value) + u' ' + unit;
}

int FormListMenuModel::rowOf(int value) const
{
    // In a range of 5 to 10, 7 is row 2 and 11 gives -1. A reversed range holds no number, so it
    // gives -1 too.
    return value >= m_from && value <= m_to ? value - m_from : -1;
}

template <class T> void FormListMenuModel::change(T &field, const T &value)
{
    if (field == value)
        return;
    beginResetModel();
    field = value;
    endResetModel();
    // Sent after the reset has ended, so a handler that asks for rows already gets the new ones.
    emit rangeChanged();
}

void FormListMenuModel::setFrom(int from) { change(m_from, from); }
void FormListMenuModel::setTo(int to) { change(m_to, to); }
void FormListMenuModel::setUnit(const QString &unit) { change(m_unit, unit); }

int FormListMenuModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || m_to < m_from)
        return 0;
    return m_to - m_from + 1;
}

QVariant FormListMenuModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int value = m_from + index.row();
    switch (role) {
    case ValueRole:
        return value;
    case LabelRole:
    case Qt::DisplayRole:
        return label(value, m_unit);
    default:
        return {};
    }
}

QHash<int, QByteArray> FormListMenuModel::roleNames() const
{
    return { { ValueRole, "value" }, { LabelRole, "label" } };
}

} // namespace tarvelo
