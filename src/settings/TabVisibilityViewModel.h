#pragma once

#include "model/settings/AppContextID.h"
#include "settings/SettingsRowListModel.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// "Вкладки · <context>": a switch per tab of the context's first tab set, in that order.
class TabVisibilityViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// Raw value of the context; set once by the screen.
    Q_PROPERTY(QString context READ contextRaw WRITE setContextRaw NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    /// The context's colour (the accent colour when it does not parse).
    Q_PROPERTY(QColor tint READ tint NOTIFY changed)
    /// One row per tab; `on` while the tab is shown.
    Q_PROPERTY(tarvelo::SettingsRowListModel *rows READ rows CONSTANT)

public:
    explicit TabVisibilityViewModel(QObject *parent = nullptr);
    TabVisibilityViewModel(AppSettingsStore &settings, AppContextID context, QObject *parent = nullptr);

    [[nodiscard]] QString contextRaw() const { return rawValue(m_context); }
    void setContextRaw(const QString &raw);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QColor tint() const;
    [[nodiscard]] SettingsRowListModel *rows() const { return m_rows; }

    /// Shows or hides the tab `key`; hiding the last shown tab is refused and the row stays on.
    Q_INVOKABLE void setVisible(const QString &key, bool visible);
    /// Reads the settings again.
    void recompute();

signals:
    void changed();

private:

    AppSettingsStore &m_settings;
    AppContextID m_context;
    SettingsRowListModel *m_rows;
};

} // namespace tarvelo
