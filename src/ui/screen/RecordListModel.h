#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

namespace tarvelo {

/// The part of every screen list that does not depend on its row type: the row count for
/// QML, the "key" role and the role names, which come from the subclass's `Role` enum.
class RecordListModelBase : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    /// Number of rows.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    /// The role every list has, "key" in QML: the identity of the record a row stands for.
    static constexpr int KeyRole = Qt::UserRole + 1;
    /// The number of a subclass's first own role.
    static constexpr int FirstRowRole = Qt::UserRole + 2;

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const final;
    /// "key" plus one name per key of the subclass's `Role` enum, its first letter lower-cased
    /// (`SourceText` is "sourceText" in a delegate).
    [[nodiscard]] QHash<int, QByteArray> roleNames() const final;

    [[nodiscard]] virtual int count() const = 0;
    /// The row standing for the record `key`, or -1.
    [[nodiscard]] Q_INVOKABLE int indexOfKey(const QString &key) const;

signals:
    void countChanged();

protected:
    [[nodiscard]] virtual QString keyAt(int row) const = 0;
};

/// A screen list whose rows are `Row` values, replaced as a whole by the view-model on each
/// recompute. `Row` has a `QString key` (the identity of the record the row stands for, the
/// same on every recompute) and `operator==`. A subclass declares
///
///     enum Role { Title = FirstRowRole, AmountText }; ///< one `///<` line per role
///     Q_ENUM(Role)
///
/// and returns each role's value from `value()`.
template <class Row> class RecordListModel : public RecordListModelBase {
public:
    using RecordListModelBase::RecordListModelBase;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const final
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const Row &row = m_rows[std::size_t(index.row())];
        return role == KeyRole ? QVariant(row.key) : value(row, role);
    }

    [[nodiscard]] int count() const final { return int(m_rows.size()); }
    [[nodiscard]] const Row &row(int index) const { return m_rows.at(std::size_t(index)); }
    [[nodiscard]] const std::vector<Row> &rows() const { return m_rows; }
    /// The row standing for the record `key`, or null.
    [[nodiscard]] const Row *find(const QString &key) const
    {
        const int index = indexOfKey(key);
        return index < 0 ? nullptr : &m_rows[std::size_t(index)];
    }

    /// Replaces every row. When the keys are those already shown, in the same order, the
    /// changed rows are updated in place, so delegates (and a menu open on one) survive a
    /// recompute; otherwise the list is reset.
    void setRows(std::vector<Row> rows)
    {
        if (sameKeys(rows)) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i] == m_rows[i])
                    continue;
                m_rows[i] = std::move(rows[i]);
                const QModelIndex changed = index(int(i));
                emit dataChanged(changed, changed);
            }
            return;
        }
        const bool countChanges = rows.size() != m_rows.size();
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        if (countChanges)
            emit countChanged();
    }

protected:
    /// The value of one of the subclass's roles in `row`.
    [[nodiscard]] virtual QVariant value(const Row &row, int role) const = 0;
    [[nodiscard]] QString keyAt(int row) const final { return m_rows[std::size_t(row)].key; }

private:
    [[nodiscard]] bool sameKeys(const std::vector<Row> &rows) const
    {
        if (rows.size() != m_rows.size())
            return false;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key != m_rows[i].key)
                return false;
        return true;
    }

    std::vector<Row> m_rows;
};

} // namespace tarvelo
