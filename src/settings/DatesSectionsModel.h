#pragma once

#include "settings/SettingSwitchList.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// Fixed texts of the lunar, notes and milestones sections.
struct DatesSectionsLabels {
    Q_GADGET
    QML_VALUE_TYPE(datesSectionsLabels)
    Q_PROPERTY(QString mySign MEMBER mySign CONSTANT)
    Q_PROPERTY(QString disableAll MEMBER disableAll CONSTANT)
    Q_PROPERTY(QString enableAll MEMBER enableAll CONSTANT)
public:
    QString mySign = QStringLiteral("Мой знак");
    QString disableAll = QStringLiteral("Выключить все");
    QString enableAll = QStringLiteral("Включить все");
};

/// The sections of a calendar's settings that pick from fixed lists: the user's zodiac sign
/// (lunar), the built-in holidays (notes) and the default reminder lead times (milestones).
class DatesSectionsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvelo::DatesSectionsLabels labels READ labels CONSTANT)
    /// "♈ Овен" ... "♓ Рыбы".
    Q_PROPERTY(QStringList signOptions READ signOptions CONSTANT)
    /// The stored sign's entry; a text that names no sign shows "Лев".
    Q_PROPERTY(int signIndex READ signIndex NOTIFY changed)
    /// "Показывать праздники".
    Q_PROPERTY(tarvelo::SettingsRowListModel *holidaysMaster READ holidaysMaster CONSTANT)
    /// While the master is on: the buttons and the holidays are shown.
    Q_PROPERTY(bool showsHolidays READ showsHolidays NOTIFY changed)
    /// One switch per catalogue holiday, "🎄 Новый год", on while it is shown.
    Q_PROPERTY(tarvelo::SettingsRowListModel *holidays READ holidays CONSTANT)
    /// "За месяц" ... "В момент события", on while the lead time is among the defaults.
    Q_PROPERTY(tarvelo::SettingsRowListModel *reminderOffsets READ reminderOffsets CONSTANT)

public:
    explicit DatesSectionsModel(QObject *parent = nullptr);
    explicit DatesSectionsModel(AppSettingsStore &settings, QObject *parent = nullptr);

    [[nodiscard]] DatesSectionsLabels labels() const { return {}; }
    [[nodiscard]] static QStringList signOptions();
    [[nodiscard]] int signIndex() const;
    [[nodiscard]] SettingsRowListModel *holidaysMaster() const { return m_master; }
    [[nodiscard]] bool showsHolidays() const;
    [[nodiscard]] SettingsRowListModel *holidays() const { return m_holidays; }
    [[nodiscard]] SettingsRowListModel *reminderOffsets() const { return m_offsets; }

    /// Reads the settings again.
    void recompute();
    Q_INVOKABLE void chooseSign(int index);
    Q_INVOKABLE void setHolidaysShown(bool on);
    /// A holiday's switch: off hides the holiday.
    Q_INVOKABLE void setHoliday(const QString &id, bool on);
    /// "Выключить все" (false) and "Включить все" (true).
    Q_INVOKABLE void setAllHolidays(bool on);
    /// A lead time's switch, by its minutes as key.
    Q_INVOKABLE void setReminderOffset(const QString &minutes, bool on);

signals:
    void changed();

private:
    AppSettingsStore &m_settings;
    SettingSwitchList *m_master;
    SettingsRowListModel *m_holidays;
    SettingsRowListModel *m_offsets;
};

} // namespace tarvelo
