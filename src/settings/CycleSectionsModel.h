#pragma once

#include "ui/screen/StoreViewModel.h"

#include <QStringList>

namespace tarvelo {

class NotificationCenter;
class NotificationService;
class ReminderRescheduler;

/// Fixed texts of the cycle sections.
struct CycleSectionsLabels {
    Q_GADGET
    QML_VALUE_TYPE(cycleSectionsLabels)
    Q_PROPERTY(QString cycleFooter MEMBER cycleFooter CONSTANT)
    Q_PROPERTY(QString cycleLength MEMBER cycleLength CONSTANT)
    Q_PROPERTY(QString periodLength MEMBER periodLength CONSTANT)
    Q_PROPERTY(QString daysUnit MEMBER daysUnit CONSTANT)
    Q_PROPERTY(QString anchor MEMBER anchor CONSTANT)
    Q_PROPERTY(QString contraceptionFooter MEMBER contraceptionFooter CONSTANT)
    Q_PROPERTY(QString method MEMBER method CONSTANT)
    Q_PROPERTY(QString reminderTime MEMBER reminderTime CONSTANT)
    Q_PROPERTY(QString patchDay MEMBER patchDay CONSTANT)
public:
    QString cycleFooter = QStringLiteral("Средняя длина нужна только для прогноза. Фактические дни менструации "
                                         "отмечаются в календаре и не сбрасываются.");
    QString cycleLength = QStringLiteral("Средняя длина цикла");
    QString periodLength = QStringLiteral("Средние дни менструации");
    QString daysUnit = QStringLiteral("дн.");
    QString anchor = QStringLiteral("Якорь прогноза (последнее начало)");
    QString contraceptionFooter = QStringLiteral("Таблетки — каждый день в одно время. Пластырь — раз в неделю; "
                                                 "перед циклом снимай полностью. Кольцо — после менструации до "
                                                 "следующей.");
    QString method = QStringLiteral("Метод");
    QString reminderTime = QStringLiteral("Время напоминания");
    QString patchDay = QStringLiteral("День смены пластыря");
};

/// "Цикл" and "Контрацепция" of the cycle calendar's settings: the averages, the forecast
/// anchor (which also leaves one cycle-start mark, on its day) and the contraception method.
class CycleSectionsModel : public StoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvelo::CycleSectionsLabels labels READ labels CONSTANT)
    /// "Средняя длина цикла": 21 ... 45.
    Q_PROPERTY(int cycleLength READ cycleLength NOTIFY changed)
    /// "Средние дни менструации": 2 ... 10.
    Q_PROPERTY(int periodLength READ periodLength NOTIFY changed)
    /// The anchor's day, "yyyy-MM-dd"; today while none is stored.
    Q_PROPERTY(QString anchorIso READ anchorIso NOTIFY changed)
    /// "Не использую", "Таблетки (каждый день)", ...
    Q_PROPERTY(QStringList methodOptions READ methodOptions CONSTANT)
    Q_PROPERTY(int methodIndex READ methodIndex NOTIFY changed)
    /// A method is chosen: the reminder time and the advice show.
    Q_PROPERTY(bool showsReminder READ showsReminder NOTIFY changed)
    Q_PROPERTY(int reminderHour READ reminderHour NOTIFY changed)
    Q_PROPERTY(int reminderMinute READ reminderMinute NOTIFY changed)
    /// The patch: its change day shows.
    Q_PROPERTY(bool showsPatchDay READ showsPatchDay NOTIFY changed)
    /// "Воскресенье" ... "Суббота": the calendar's weekdays 1 ... 7.
    Q_PROPERTY(QStringList weekdayOptions READ weekdayOptions CONSTANT)
    /// The stored weekday's entry; -1 for a number outside 1 ... 7.
    Q_PROPERTY(int patchDayIndex READ patchDayIndex NOTIFY changed)
    /// The method's advice; empty for none.
    Q_PROPERTY(QString advice READ advice NOTIFY changed)

public:
    explicit CycleSectionsModel(QObject *parent = nullptr);
    CycleSectionsModel(const ScreenEnvironment &env, QObject *parent);
    /// Null service or centre: the shared one.
    CycleSectionsModel(const ScreenEnvironment &env, NotificationService *service, NotificationCenter *center,
                       QObject *parent = nullptr);

    [[nodiscard]] CycleSectionsLabels labels() const { return {}; }
    [[nodiscard]] int cycleLength() const { return m_shown.cycleLength; }
    [[nodiscard]] int periodLength() const { return m_shown.periodLength; }
    [[nodiscard]] QString anchorIso() const { return m_shown.anchorIso; }
    [[nodiscard]] static QStringList methodOptions();
    [[nodiscard]] int methodIndex() const { return m_shown.methodIndex; }
    [[nodiscard]] bool showsReminder() const { return m_shown.methodIndex > 0; }
    [[nodiscard]] int reminderHour() const { return m_shown.reminderHour; }
    [[nodiscard]] int reminderMinute() const { return m_shown.reminderMinute; }
    [[nodiscard]] bool showsPatchDay() const;
    [[nodiscard]] static QStringList weekdayOptions();
    [[nodiscard]] int patchDayIndex() const { return m_shown.patchDayIndex; }
    [[nodiscard]] QString advice() const { return m_shown.advice; }

    void recompute() override;
    Q_INVOKABLE void setCycleLength(int days);
    Q_INVOKABLE void setPeriodLength(int days);
    /// A new forecast anchor: the only cycle-start mark moves to its day; bleeding marks stay.
    Q_INVOKABLE void setAnchor(const QString &isoDate);
    /// An entry of `methodOptions`.
    Q_INVOKABLE void chooseMethod(int index);
    Q_INVOKABLE void setReminderTime(int hour, int minute);
    /// An entry of `weekdayOptions`.
    Q_INVOKABLE void choosePatchDay(int index);

signals:
    void changed();

private:
    /// What the sections show, read from the settings on each recompute.
    struct Shown {
        int cycleLength = 0;
        int periodLength = 0;
        QString anchorIso;
        int methodIndex = 0;
        int reminderHour = 0;
        int reminderMinute = 0;
        int patchDayIndex = -1;
        QString advice;
    };
    Shown m_shown;
    /// The cycle reminder follows the anchor and the lengths at once.
    ReminderRescheduler *m_rescheduler;
};

} // namespace tarvelo
