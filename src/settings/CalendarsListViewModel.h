#pragma once

#include "settings/SettingsRowListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// "Календари": a row per context in the user's context order, each leading to its settings.
class CalendarsListViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString footer READ footer CONSTANT)
    /// Every context of the order, hidden tabs or not.
    Q_PROPERTY(tarvelo::SettingsRowListModel *rows READ rows CONSTANT)
public:
    explicit CalendarsListViewModel(QObject *parent = nullptr);
    explicit CalendarsListViewModel(AppSettingsStore &settings, QObject *parent = nullptr);

    [[nodiscard]] static QString title() { return QStringLiteral("Календари"); }
    [[nodiscard]] static QString footer()
    {
        return QStringLiteral("Цвет, вкладки и настройки каждого календаря — внутри соответствующего раздела.");
    }
    [[nodiscard]] SettingsRowListModel *rows() const { return m_rows; }
    /// Reads the settings again.
    void recompute();

private:

    AppSettingsStore &m_settings;
    SettingsRowListModel *m_rows;
};

} // namespace tarvelo
