#pragma once

#include "settings/SettingSwitchList.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// Fixed texts of the interface settings.
struct InterfaceSettingsLabels {
    Q_GADGET
    QML_VALUE_TYPE(interfaceSettingsLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString contextOrder MEMBER contextOrder CONSTANT)
    Q_PROPERTY(QString tabOrder MEMBER tabOrder CONSTANT)
    Q_PROPERTY(QString planOrder MEMBER planOrder CONSTANT)
    Q_PROPERTY(QString behaviourHeader MEMBER behaviourHeader CONSTANT)
    Q_PROPERTY(QString resetHeader MEMBER resetHeader CONSTANT)
    Q_PROPERTY(QString resetContextOrder MEMBER resetContextOrder CONSTANT)
    Q_PROPERTY(QString resetTabOrder MEMBER resetTabOrder CONSTANT)
    Q_PROPERTY(QString resetAllTabOrders MEMBER resetAllTabOrders CONSTANT)
    Q_PROPERTY(QString resetPlanOrder MEMBER resetPlanOrder CONSTANT)
public:
    QString title = QStringLiteral("Интерфейс");
    QString contextOrder = QStringLiteral("Порядок календарей");
    QString tabOrder = QStringLiteral("Порядок вкладок");
    QString planOrder = QStringLiteral("Порядок в Плане");
    QString behaviourHeader = QStringLiteral("Поведение");
    QString resetHeader = QStringLiteral("Сброс");
    QString resetContextOrder = QStringLiteral("Сбросить порядок календарей");
    QString resetTabOrder = QStringLiteral("Сбросить порядок вкладок");
    QString resetAllTabOrders = QStringLiteral("Сбросить все вкладки во всех календарях");
    QString resetPlanOrder = QStringLiteral("Сбросить порядок в Плане");
};

/// "Интерфейс": display and behaviour switches and the resets of the user's orders.
class InterfaceSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvelo::InterfaceSettingsLabels labels READ labels CONSTANT)
    /// "Компактные подписи", "Пульс недели в Обзоре", "Рассрочка в Пульсе", "Прогноз в Обзоре".
    Q_PROPERTY(tarvelo::SettingsRowListModel *displaySwitches READ displaySwitches CONSTANT)
    /// "Вибрация", "Автобэкап", "Неделя с понедельника".
    Q_PROPERTY(tarvelo::SettingsRowListModel *behaviourSwitches READ behaviourSwitches CONSTANT)

public:
    explicit InterfaceSettingsViewModel(QObject *parent = nullptr);
    explicit InterfaceSettingsViewModel(AppSettingsStore &settings, QObject *parent = nullptr);

    [[nodiscard]] InterfaceSettingsLabels labels() const { return {}; }
    [[nodiscard]] SettingsRowListModel *displaySwitches() const { return m_display; }
    [[nodiscard]] SettingsRowListModel *behaviourSwitches() const { return m_behaviour; }

    /// A switch of either section.
    Q_INVOKABLE void setSwitch(const QString &key, bool on);
    /// All eight contexts in their first order.
    Q_INVOKABLE void resetContextOrder();
    /// The active context's tabs in their first order; other contexts keep theirs.
    Q_INVOKABLE void resetTabOrder();
    /// Every context's tabs in their first order; hidden tabs stay hidden.
    Q_INVOKABLE void resetAllTabOrders();
    /// The plan sections in their first order.
    Q_INVOKABLE void resetPlanOrder();
    /// Reads the settings again.
    void recompute();

private:

    AppSettingsStore &m_settings;
    SettingSwitchList *m_display;
    SettingSwitchList *m_behaviour;
};

} // namespace tarvelo
