#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The numbers a FormListMenu offers: every integer from `from` to `to`, each with its label
/// "<number> <unit>" (the bare number when the unit is empty).
class FormListMenuModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

    /// First and last number offered (ascending, both included).
    Q_PROPERTY(int from READ from WRITE setFrom NOTIFY rangeChanged)
    Q_PROPERTY(int to READ to WRITE setTo NOTIFY rangeChanged)
    /// Unit word after the number; may be empty.
    Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY rangeChanged)

public:
    enum Role {
        ValueRole = Qt::UserRole + 1, ///< the number
        LabelRole,                    ///< its label
    };

    using QAbstractListModel::QAbstractListModel;

    /// "21 дн.", "15-е" or "21": the label of a number with a unit word or an ending.
    [[nodiscard]] static QString label(int value, const QString &unit);
    /// The label of a number with this model's unit (also for numbers outside the range).
    Q_INVOKABLE QString labelFor(int value) const { return label(value, m_unit); }
    /// Row of a number, or -1 when it is outside the range.
    Q_INVOKABLE int rowOf(int value) const;

    [[nodiscard]] int from() const { return m_from; }
    void setFrom(int from);
    [[nodiscard]] int to() const { return m_to; }
    void setTo(int to);
    [[nodiscard]] QString unit() const { return m_unit; }
    void setUnit(const QString &unit);

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void rangeChanged();

private:
    template <class T> void change(T &field, const T &value);

    int m_from = 1;
    int m_to = 0;
    QString m_unit;
};

} // namespace tarvelo
