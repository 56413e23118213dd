#pragma once

#include "model/settings/AppTab.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// The buttons of the tab bar: the visible tabs of the active context, labelled with that
/// context's titles and symbols, shortened in the compact bar.
class TabBarModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

    /// Raw value of the shell's selected tab; it may be a tab without a button.
    Q_PROPERTY(QString selection READ selectionRaw WRITE setSelectionRaw NOTIFY selectionChanged)
    /// Symbol and label sizes in points: 18 and 8 in the compact bar, else 20 and 9.
    Q_PROPERTY(int symbolSize READ symbolSize NOTIFY compactChanged)
    Q_PROPERTY(int labelSize READ labelSize NOTIFY compactChanged)

public:
    enum Role { TabIdRole = Qt::UserRole + 1, TitleRole, SymbolRole, IsSelectedRole };

    /// Follows the shared settings store.
    explicit TabBarModel(QObject *parent = nullptr);
    explicit TabBarModel(AppSettingsStore &settings, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QString selectionRaw() const { return rawValue(m_selection); }
    void setSelectionRaw(const QString &raw);
    [[nodiscard]] int symbolSize() const;
    [[nodiscard]] int labelSize() const;

signals:
    void selectionChanged();
    void compactChanged();

private:
    void reload();

    AppSettingsStore &m_settings;
    QList<AppTab> m_tabs;
    AppTab m_selection = AppTab::home;
};

} // namespace tarvelo
