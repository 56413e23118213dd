#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The first rows of a list model, for a section that shows the start of a list growing with
/// the data (`ListStart` in QML). It follows its source: rows changed inside the start are
/// changed here, and the start is made anew only when rows come or go inside it.
class ListStartModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

    /// The whole list; null shows nothing.
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)
    /// Rows shown at most; below 0 counts as 0.
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    /// Rows shown.
    Q_PROPERTY(int count READ count NOTIFY countsChanged)
    /// Rows of the whole list.
    Q_PROPERTY(int total READ total NOTIFY countsChanged)
    /// Rows of the whole list past the start.
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY countsChanged)
    /// "Показать все (N)", N the whole list's rows.
    Q_PROPERTY(QString showAllText READ showAllText NOTIFY countsChanged)

public:
    /// What a section shows of a list before "Показать все": about a screenful of rows.
    static constexpr int defaultLimit = 10;

    explicit ListStartModel(QObject *parent = nullptr);

    [[nodiscard]] QAbstractItemModel *source() const { return m_source; }
    void setSource(QAbstractItemModel *source);
    [[nodiscard]] int limit() const { return m_limit; }
    void setLimit(int limit);

    [[nodiscard]] int count() const;
    [[nodiscard]] int total() const;
    [[nodiscard]] int hiddenCount() const { return total() - count(); }
    [[nodiscard]] QString showAllText() const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();
    void limitChanged();
    void countsChanged();

private:
    /// Rows come or go in the source from `first` on: the start is made anew when they touch it.
    void rowsAboutToChange(int first);
    void rowsChanged();
    void beginRemake();
    void endRemake();
    void forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    QPointer<QAbstractItemModel> m_source;
    int m_limit = defaultLimit;
    bool m_remaking = false;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tarvelo
