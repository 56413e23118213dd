#pragma once

#include "model/settings/AppContextID.h"
#include "model/settings/AppTab.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// Whether a context view's tab content scrolls itself (the calendar tab of a context whose
/// calendar scrolls vertically) or sits in a vertical scroll view.
class ContextTabScrollModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// Raw values of the context and tab.
    Q_PROPERTY(QString context READ contextRaw WRITE setContextRaw NOTIFY fillsWithoutScrollChanged)
    Q_PROPERTY(QString tab READ tabRaw WRITE setTabRaw NOTIFY fillsWithoutScrollChanged)
    Q_PROPERTY(bool fillsWithoutScroll READ fillsWithoutScroll NOTIFY fillsWithoutScrollChanged)

public:
    /// Follows the shared settings store.
    explicit ContextTabScrollModel(QObject *parent = nullptr);
    explicit ContextTabScrollModel(AppSettingsStore &settings, QObject *parent = nullptr);

    [[nodiscard]] bool fillsWithoutScroll() const;
    void setContext(AppContextID context);
    void setTab(AppTab tab);

signals:
    void fillsWithoutScrollChanged();

private:
    [[nodiscard]] QString contextRaw() const { return rawValue(m_context); }
    void setContextRaw(const QString &raw);
    [[nodiscard]] QString tabRaw() const { return rawValue(m_tab); }
    void setTabRaw(const QString &raw);

    AppSettingsStore &m_settings;
    AppContextID m_context = AppContextID::finance;
    AppTab m_tab = AppTab::home;
};

} // namespace tarvelo
