#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// The chips of the context switcher bar: one per context of the settings' context order, in
/// that order, hidden or disabled ones included.
class ContextSwitcherModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

    /// Row of the active context, -1 when the order does not hold it.
    Q_PROPERTY(int activeIndex READ activeIndex NOTIFY activeIndexChanged)

public:
    enum Role { ContextIdRole = Qt::UserRole + 1, TitleRole, SymbolRole, IsActiveRole, ActiveColorRole };

    /// Follows the shared settings store.
    explicit ContextSwitcherModel(QObject *parent = nullptr);
    explicit ContextSwitcherModel(AppSettingsStore &settings, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int activeIndex() const;
    /// Makes the context (a raw value) the active one.
    Q_INVOKABLE void select(const QString &contextId);
    /// The colour of the active chip: the context's colour, else the accent colour when its
    /// text is not a colour.
    [[nodiscard]] QColor activeChipColor() const;

signals:
    void activeIndexChanged();

private:
    void refreshAll();

    AppSettingsStore &m_settings;
};

} // namespace tarvelo
