#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// A list of rows computed by a view-model, each a map from role name to value. The row
/// set is replaced as a whole on every recomputation; `key` identifies a row (a record's
/// identity where the row stands for a record).
class RowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows come from a view-model")
    /// Number of rows.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    /// A model whose rows carry the given roles, plus "key".
    explicit RowsModel(const QList<QByteArray> &roles, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    /// The whole row at `row`, for tests and callers in C++.
    [[nodiscard]] const QVariantMap &row(int row) const { return m_rows.at(row); }
    [[nodiscard]] const QList<QVariantMap> &rows() const { return m_rows; }
    /// Replaces every row.
    void setRows(QList<QVariantMap> rows);

signals:
    void countChanged();

private:
    QHash<int, QByteArray> m_roles;
    QList<QVariantMap> m_rows;
};

} // namespace tarvelo
