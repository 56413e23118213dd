#pragma once

#include "model/settings/AccentPreset.h"
#include "model/settings/AppContextID.h"
#include "model/settings/AppTab.h"
#include "model/settings/ColorSchemeOption.h"
#include "model/settings/PlanSectionID.h"
#include "model/settings/SettingsJson.h"
#include "model/contexts/cycle/CycleContraceptiveKind.h"
#include "model/contexts/cycle/IntimateTypeItem.h"
#include "model/contexts/work/WorkJob.h"
#include "model/contexts/work/WorkVacation.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <set>

class QJSEngine;
class QQmlEngine;

namespace tarvelo {

class AppNotificationRemover;

/// The one store of user settings. Every assignment is written through to the user-defaults
/// store at once, also when the value is unchanged; observers hear only of real changes,
/// except that in-place changes of a collection always notify.
class AppSettingsStore final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Appearance and layout. Enumerations appear in QML as their raw values.
    /// "system", "light" or "dark".
    Q_PROPERTY(QString colorSchemeOption READ colorSchemeOptionRaw WRITE setColorSchemeOptionRaw NOTIFY colorSchemeOptionChanged)
    /// "velt", "emerald", "sunset", "ocean" or "rose".
    Q_PROPERTY(QString accentPreset READ accentPresetRaw WRITE setAccentPresetRaw NOTIFY accentPresetChanged)
    /// The colour of accentPreset.
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY accentPresetChanged)
    /// Raw value of the context on screen.
    Q_PROPERTY(QString activeContextID READ activeContextIDRaw WRITE setActiveContextIDRaw NOTIFY activeContextIDChanged)
    /// Context raw values in switcher order.
    Q_PROPERTY(QStringList contextOrder READ contextOrderRaw NOTIFY contextOrderChanged)
    /// Raw values of the contexts stored as disabled.
    Q_PROPERTY(QStringList disabledContexts READ disabledContextsRaw CONSTANT)
    /// Context raw value -> list of hidden tab raw values.
    Q_PROPERTY(QVariantMap disabledTabsByContext READ disabledTabsByContextVariant NOTIFY disabledTabsByContextChanged)
    /// Context raw value -> list of tab raw values in order.
    Q_PROPERTY(QVariantMap contextTabOrders READ contextTabOrdersVariant NOTIFY contextTabOrdersChanged)
    /// Context raw value -> remembered tab raw value.
    Q_PROPERTY(QVariantMap lastSelectedTabByContext READ lastSelectedTabByContextVariant NOTIFY lastSelectedTabByContextChanged)
    /// Plan section raw values in order.
    Q_PROPERTY(QStringList planSectionOrder READ planSectionOrderRaw NOTIFY planSectionOrderChanged)

    // Reminders.
    Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled WRITE setNotificationsEnabled NOTIFY notificationsEnabledChanged)
    Q_PROPERTY(bool notifyPayments READ notifyPayments WRITE setNotifyPayments NOTIFY notifyPaymentsChanged)
    Q_PROPERTY(bool notifyInstallments READ notifyInstallments WRITE setNotifyInstallments NOTIFY notifyInstallmentsChanged)
    Q_PROPERTY(bool notifyMilestones READ notifyMilestones WRITE setNotifyMilestones NOTIFY notifyMilestonesChanged)
    Q_PROPERTY(bool notifyCycle READ notifyCycle WRITE setNotifyCycle NOTIFY notifyCycleChanged)
    Q_PROPERTY(bool notifyMood READ notifyMood WRITE setNotifyMood NOTIFY notifyMoodChanged)
    Q_PROPERTY(bool notifyIncome READ notifyIncome WRITE setNotifyIncome NOTIFY notifyIncomeChanged)
    /// Hour of day at which dated reminders fire.
    Q_PROPERTY(int reminderHour READ reminderHour WRITE setReminderHour NOTIFY reminderHourChanged)
    Q_PROPERTY(bool notificationsPermissionAsked READ notificationsPermissionAsked WRITE setNotificationsPermissionAsked NOTIFY notificationsPermissionAskedChanged)

    // Behaviour and display.
    /// Automatic backup file; stored under "cloudSync".
    Q_PROPERTY(bool cloudSyncEnabled READ cloudSyncEnabled WRITE setCloudSyncEnabled NOTIFY cloudSyncEnabledChanged)
    /// Stored under "haptics".
    Q_PROPERTY(bool hapticsEnabled READ hapticsEnabled WRITE setHapticsEnabled NOTIFY hapticsEnabledChanged)
    Q_PROPERTY(bool compactTabBar READ compactTabBar WRITE setCompactTabBar NOTIFY compactTabBarChanged)
    /// Amounts shown without fraction digits.
    Q_PROPERTY(bool roundMoney READ roundMoney WRITE setRoundMoney NOTIFY roundMoneyChanged)
    Q_PROPERTY(bool showWeekPulse READ showWeekPulse WRITE setShowWeekPulse NOTIFY showWeekPulseChanged)
    Q_PROPERTY(bool showOverviewForecast READ showOverviewForecast WRITE setShowOverviewForecast NOTIFY showOverviewForecastChanged)
    Q_PROPERTY(bool confirmShoppingCheck READ confirmShoppingCheck WRITE setConfirmShoppingCheck NOTIFY confirmShoppingCheckChanged)
    Q_PROPERTY(bool hidePurchasedItems READ hidePurchasedItems WRITE setHidePurchasedItems NOTIFY hidePurchasedItemsChanged)
    Q_PROPERTY(bool weekStartsOnMonday READ weekStartsOnMonday WRITE setWeekStartsOnMonday NOTIFY weekStartsOnMondayChanged)
    Q_PROPERTY(bool pulseIncludeInstallments READ pulseIncludeInstallments WRITE setPulseIncludeInstallments NOTIFY pulseIncludeInstallmentsChanged)

    // Account. Optional values appear in QML as null when absent.
    /// The user has passed the welcome screen.
    Q_PROPERTY(bool veltSessionActive READ veltSessionActive WRITE setVeltSessionActive NOTIFY veltSessionActiveChanged)
    Q_PROPERTY(QVariant userName READ userNameVariant NOTIFY userNameChanged)
    Q_PROPERTY(QVariant userID READ userIDVariant NOTIFY userIDChanged)
    /// Stored under "lastBackup".
    Q_PROPERTY(QVariant lastBackupDate READ lastBackupDateVariant NOTIFY lastBackupDateChanged)

    // Cycle.
    Q_PROPERTY(int cycleLengthDays READ cycleLengthDays WRITE setCycleLengthDays NOTIFY cycleLengthDaysChanged)
    Q_PROPERTY(QVariant cyclePeriodStart READ cyclePeriodStartVariant NOTIFY cyclePeriodStartChanged)
    Q_PROPERTY(int cyclePeriodLengthDays READ cyclePeriodLengthDays WRITE setCyclePeriodLengthDays NOTIFY cyclePeriodLengthDaysChanged)

    // Per-context options.
    /// Context raw value -> the month calendar scrolls vertically.
    Q_PROPERTY(QVariantMap calendarVerticalScrollByContext READ calendarVerticalScrollByContextVariant NOTIFY calendarVerticalScrollByContextChanged)
    Q_PROPERTY(QVariant selectedMilestoneKey READ selectedMilestoneKeyVariant NOTIFY selectedMilestoneKeyChanged)
    /// The jobs as JSON-shaped maps.
    Q_PROPERTY(QVariantList workJobs READ workJobsVariant NOTIFY workJobsChanged)
    Q_PROPERTY(QVariant activeWorkJobId READ activeWorkJobIdVariant NOTIFY activeWorkJobIdChanged)
    /// Context raw value -> custom colour, six hexadecimal digits.
    Q_PROPERTY(QVariantMap contextColorHex READ contextColorHexVariant NOTIFY contextColorHexChanged)
    /// Context raw value -> reminder switch.
    Q_PROPERTY(QVariantMap contextNotifyEnabled READ contextNotifyEnabledVariant NOTIFY contextNotifyEnabledChanged)
    Q_PROPERTY(bool notifyIntimate READ notifyIntimate WRITE setNotifyIntimate NOTIFY notifyIntimateChanged)
    Q_PROPERTY(bool notifyWorkShift READ notifyWorkShift WRITE setNotifyWorkShift NOTIFY notifyWorkShiftChanged)
    Q_PROPERTY(bool notifyNotes READ notifyNotes WRITE setNotifyNotes NOTIFY notifyNotesChanged)
    Q_PROPERTY(int moodReminderHour READ moodReminderHour WRITE setMoodReminderHour NOTIFY moodReminderHourChanged)
    /// The user's sign as a raw value; never validated.
    Q_PROPERTY(QString zodiacSignRaw READ zodiacSignRaw WRITE setZodiacSignRaw NOTIFY zodiacSignRawChanged)
    Q_PROPERTY(QStringList disabledHolidayIds READ disabledHolidayIds WRITE setDisabledHolidayIds NOTIFY disabledHolidayIdsChanged)
    Q_PROPERTY(bool holidaysMasterEnabled READ holidaysMasterEnabled WRITE setHolidaysMasterEnabled NOTIFY holidaysMasterEnabledChanged)
    /// The two sample important dates were offered once on this installation.
    Q_PROPERTY(bool milestoneSamplesSeeded READ milestoneSamplesSeeded WRITE setMilestoneSamplesSeeded NOTIFY milestoneSamplesSeededChanged)
    /// The intimate types as maps with "id", "name" and "isBuiltIn".
    Q_PROPERTY(QVariantList intimateTypes READ intimateTypesVariant NOTIFY intimateTypesChanged)
    Q_PROPERTY(QStringList cycleCustomSymptoms READ cycleCustomSymptoms WRITE setCycleCustomSymptoms NOTIFY cycleCustomSymptomsChanged)
    Q_PROPERTY(QStringList cycleCustomDischarge READ cycleCustomDischarge WRITE setCycleCustomDischarge NOTIFY cycleCustomDischargeChanged)
    Q_PROPERTY(QString cycleContraceptiveKindRaw READ cycleContraceptiveKindRaw WRITE setCycleContraceptiveKindRaw NOTIFY cycleContraceptiveKindRawChanged)
    Q_PROPERTY(int cycleContraceptiveHour READ cycleContraceptiveHour WRITE setCycleContraceptiveHour NOTIFY cycleContraceptiveHourChanged)
    Q_PROPERTY(int cycleContraceptiveMinute READ cycleContraceptiveMinute WRITE setCycleContraceptiveMinute NOTIFY cycleContraceptiveMinuteChanged)
    /// 1 = Sunday ... 7 = Saturday.
    Q_PROPERTY(int cyclePatchWeekday READ cyclePatchWeekday WRITE setCyclePatchWeekday NOTIFY cyclePatchWeekdayChanged)
    /// "HH:mm" of the contraceptive reminder.
    Q_PROPERTY(QString contraceptiveTimeText READ contraceptiveTimeText NOTIFY contraceptiveTimeTextChanged)
    /// The vacations as JSON-shaped maps.
    Q_PROPERTY(QVariantList workVacations READ workVacationsVariant NOTIFY workVacationsChanged)
    /// Minutes before an important date, largest first.
    Q_PROPERTY(QList<int> milestoneReminderOffsets READ milestoneReminderOffsets NOTIFY milestoneReminderOffsetsChanged)
    Q_PROPERTY(QVariant pendingTabSwitchRaw READ pendingTabSwitchRawVariant NOTIFY pendingTabSwitchRawChanged)
    /// Category kind raw value -> the user's own category names.
    Q_PROPERTY(QVariantMap customCategoriesByKind READ customCategoriesByKindVariant NOTIFY customCategoriesByKindChanged)

public:
    /// Reads every setting from the given store (with the start-up migrations and writes).
    /// `clock` and `calendar` date the default work job and answer vacation days.
    explicit AppSettingsStore(Defaults &defaults, const Clock &clock = Clock::system(),
                              Calendar calendar = Calendar::system(), QObject *parent = nullptr);
    ~AppSettingsStore() override;

    /// The one instance: the one installed with setShared, else one over Defaults::standard()
    /// created on first use.
    static AppSettingsStore &shared();
    /// Installs the instance shared() hands out; the caller keeps ownership.
    static void setShared(AppSettingsStore *store);
    /// The QML singleton: the shared instance.
    static AppSettingsStore *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// Told to drop the app's pending reminders whenever notificationsEnabled is set false.
    void setNotificationRemover(AppNotificationRemover *remover) { m_remover = remover; }

    // --- Appearance and layout ---
    [[nodiscard]] ColorSchemeOption colorSchemeOption() const { return m_colorSchemeOption; }
    void setColorSchemeOption(ColorSchemeOption value);
    [[nodiscard]] AccentPreset accentPreset() const { return m_accentPreset; }
    void setAccentPreset(AccentPreset value);
    [[nodiscard]] QColor accentColor() const { return tarvelo::accentColor(m_accentPreset); }
    [[nodiscard]] AppContextID activeContextID() const { return m_activeContextID; }
    void setActiveContextID(AppContextID value);
    [[nodiscard]] const QList<AppContextID> &contextOrder() const { return m_contextOrder; }
    void setContextOrder(const QList<AppContextID> &value);
    /// Read at start, never written.
    [[nodiscard]] const std::set<AppContextID> &disabledContexts() const { return m_disabledContexts; }
    [[nodiscard]] const DisabledTabsByContext &disabledTabsByContext() const { return m_disabledTabsByContext; }
    void setDisabledTabsByContext(const DisabledTabsByContext &value);
    [[nodiscard]] const ContextTabOrders &contextTabOrders() const { return m_contextTabOrders; }
    void setContextTabOrders(const ContextTabOrders &value);
    [[nodiscard]] const LastSelectedTabs &lastSelectedTabByContext() const { return m_lastSelectedTabByContext; }
    void setLastSelectedTabByContext(const LastSelectedTabs &value);
    [[nodiscard]] const QList<PlanSectionID> &planSectionOrder() const { return m_planSectionOrder; }
    void setPlanSectionOrder(const QList<PlanSectionID> &value);

    // --- Reminders ---
    [[nodiscard]] bool notificationsEnabled() const { return m_notificationsEnabled; }
    /// False also starts removing the app's pending reminders, every time.
    void setNotificationsEnabled(bool value);
    [[nodiscard]] bool notifyPayments() const { return m_notifyPayments; }
    void setNotifyPayments(bool value);
    [[nodiscard]] bool notifyInstallments() const { return m_notifyInstallments; }
    void setNotifyInstallments(bool value);
    [[nodiscard]] bool notifyMilestones() const { return m_notifyMilestones; }
    void setNotifyMilestones(bool value);
    [[nodiscard]] bool notifyCycle() const { return m_notifyCycle; }
    void setNotifyCycle(bool value);
    [[nodiscard]] bool notifyMood() const { return m_notifyMood; }
    void setNotifyMood(bool value);
    [[nodiscard]] bool notifyIncome() const { return m_notifyIncome; }
    void setNotifyIncome(bool value);
    [[nodiscard]] int reminderHour() const { return m_reminderHour; }
    void setReminderHour(int value);
    [[nodiscard]] bool notificationsPermissionAsked() const { return m_notificationsPermissionAsked; }
    void setNotificationsPermissionAsked(bool value);

    // --- Behaviour and display ---
    [[nodiscard]] bool cloudSyncEnabled() const { return m_cloudSyncEnabled; }
    void setCloudSyncEnabled(bool value);
    [[nodiscard]] bool hapticsEnabled() const { return m_hapticsEnabled; }
    void setHapticsEnabled(bool value);
    [[nodiscard]] bool compactTabBar() const { return m_compactTabBar; }
    void setCompactTabBar(bool value);
    [[nodiscard]] bool roundMoney() const { return m_roundMoney; }
    void setRoundMoney(bool value);
    [[nodiscard]] bool showWeekPulse() const { return m_showWeekPulse; }
    void setShowWeekPulse(bool value);
    [[nodiscard]] bool showOverviewForecast() const { return m_showOverviewForecast; }
    void setShowOverviewForecast(bool value);
    [[nodiscard]] bool confirmShoppingCheck() const { return m_confirmShoppingCheck; }
    void setConfirmShoppingCheck(bool value);
    [[nodiscard]] bool hidePurchasedItems() const { return m_hidePurchasedItems; }
    void setHidePurchasedItems(bool value);
    [[nodiscard]] bool weekStartsOnMonday() const { return m_weekStartsOnMonday; }
    void setWeekStartsOnMonday(bool value);
    [[nodiscard]] bool pulseIncludeInstallments() const { return m_pulseIncludeInstallments; }
    void setPulseIncludeInstallments(bool value);

    // --- Account ---
    [[nodiscard]] bool veltSessionActive() const { return m_veltSessionActive; }
    void setVeltSessionActive(bool value);
    [[nodiscard]] const std::optional<QString> &userName() const { return m_userName; }
    /// None removes the key.
    void setUserName(const std::optional<QString> &value);
    [[nodiscard]] const std::optional<QString> &userID() const { return m_userID; }
    void setUserID(const std::optional<QString> &value);
    [[nodiscard]] const std::optional<QDateTime> &lastBackupDate() const { return m_lastBackupDate; }
    void setLastBackupDate(const std::optional<QDateTime> &value);

    // --- Cycle ---
    [[nodiscard]] int cycleLengthDays() const { return m_cycleLengthDays; }
    void setCycleLengthDays(int value);
    [[nodiscard]] const std::optional<QDateTime> &cyclePeriodStart() const { return m_cyclePeriodStart; }
    void setCyclePeriodStart(const std::optional<QDateTime> &value);
    [[nodiscard]] int cyclePeriodLengthDays() const { return m_cyclePeriodLengthDays; }
    void setCyclePeriodLengthDays(int value);

    // --- Per-context options and life trackers ---
    [[nodiscard]] const QMap<QString, bool> &calendarVerticalScrollByContext() const { return m_calendarVerticalScrollByContext; }
    void setCalendarVerticalScrollByContext(const QMap<QString, bool> &value);
    [[nodiscard]] const std::optional<QString> &selectedMilestoneKey() const { return m_selectedMilestoneKey; }
    void setSelectedMilestoneKey(const std::optional<QString> &value);
    [[nodiscard]] const QList<WorkJob> &workJobs() const { return m_workJobs; }
    void setWorkJobs(const QList<WorkJob> &value);
    [[nodiscard]] const std::optional<QString> &activeWorkJobId() const { return m_activeWorkJobId; }
    void setActiveWorkJobId(const std::optional<QString> &value);
    [[nodiscard]] const QMap<QString, QString> &contextColorHexMap() const { return m_contextColorHex; }
    void setContextColorHexMap(const QMap<QString, QString> &value);
    [[nodiscard]] const QMap<QString, bool> &contextNotifyEnabled() const { return m_contextNotifyEnabled; }
    void setContextNotifyEnabledMap(const QMap<QString, bool> &value);
    [[nodiscard]] bool notifyIntimate() const { return m_notifyIntimate; }
    void setNotifyIntimate(bool value);
    [[nodiscard]] bool notifyWorkShift() const { return m_notifyWorkShift; }
    void setNotifyWorkShift(bool value);
    [[nodiscard]] bool notifyNotes() const { return m_notifyNotes; }
    void setNotifyNotes(bool value);
    [[nodiscard]] int moodReminderHour() const { return m_moodReminderHour; }
    void setMoodReminderHour(int value);
    [[nodiscard]] const QString &zodiacSignRaw() const { return m_zodiacSignRaw; }
    void setZodiacSignRaw(const QString &value);
    [[nodiscard]] const QStringList &disabledHolidayIds() const { return m_disabledHolidayIds; }
    void setDisabledHolidayIds(const QStringList &value);
    [[nodiscard]] bool holidaysMasterEnabled() const { return m_holidaysMasterEnabled; }
    [[nodiscard]] bool milestoneSamplesSeeded() const { return m_milestoneSamplesSeeded; }
    void setMilestoneSamplesSeeded(bool value);
    void setHolidaysMasterEnabled(bool value);
    [[nodiscard]] const QList<IntimateTypeItem> &intimateTypes() const { return m_intimateTypes; }
    void setIntimateTypes(const QList<IntimateTypeItem> &value);
    [[nodiscard]] const QStringList &cycleCustomSymptoms() const { return m_cycleCustomSymptoms; }
    void setCycleCustomSymptoms(const QStringList &value);
    [[nodiscard]] const QStringList &cycleCustomDischarge() const { return m_cycleCustomDischarge; }
    void setCycleCustomDischarge(const QStringList &value);
    [[nodiscard]] const QString &cycleContraceptiveKindRaw() const { return m_cycleContraceptiveKindRaw; }
    void setCycleContraceptiveKindRaw(const QString &value);
    [[nodiscard]] int cycleContraceptiveHour() const { return m_cycleContraceptiveHour; }
    void setCycleContraceptiveHour(int value);
    [[nodiscard]] int cycleContraceptiveMinute() const { return m_cycleContraceptiveMinute; }
    void setCycleContraceptiveMinute(int value);
    [[nodiscard]] int cyclePatchWeekday() const { return m_cyclePatchWeekday; }
    void setCyclePatchWeekday(int value);
    [[nodiscard]] const QList<WorkVacation> &workVacations() const { return m_workVacations; }
    void setWorkVacations(const QList<WorkVacation> &value);
    [[nodiscard]] const QList<int> &milestoneReminderOffsets() const { return m_milestoneReminderOffsets; }
    void setMilestoneReminderOffsets(const QList<int> &value);
    [[nodiscard]] const std::optional<QString> &pendingTabSwitchRaw() const { return m_pendingTabSwitchRaw; }
    void setPendingTabSwitchRaw(const std::optional<QString> &value);
    [[nodiscard]] const QMap<QString, QStringList> &customCategoriesByKind() const { return m_customCategoriesByKind; }
    void setCustomCategoriesByKind(const QMap<QString, QStringList> &value);

    /// The kind named by cycleContraceptiveKindRaw; none for a text that names no kind.
    [[nodiscard]] CycleContraceptiveKind cycleContraceptiveKind() const;
    /// Stores the kind's raw value in cycleContraceptiveKindRaw.
    void setCycleContraceptiveKind(CycleContraceptiveKind kind);
    /// Contraceptive reminder time, "%02d:%02d" ("21:00").
    [[nodiscard]] QString contraceptiveTimeText() const;

    // --- Tab orders ---
    /// The tab order of the active context (its stored order, else its default order).
    [[nodiscard]] QList<AppTab> activeContextTabOrder() const;
    /// Sets a context's tab order unchanged and writes the whole map; always notifies.
    void setTabOrder(const QList<AppTab> &order, AppContextID context);

    // --- Context, tab and appearance operations ---
    /// The context's order without its hidden tabs.
    [[nodiscard]] QList<AppTab> visibleTabs(AppContextID context) const;
    void setLastSelectedTab(AppTab tab, AppContextID context);
    /// Shows or hides a tab. Refused silently when hiding would leave no tab, and always for
    /// the settings tab, which must stay reachable.
    void setTab(AppTab tab, bool visible, AppContextID context);
    /// Every context back to its default tab order; hidden tabs stay hidden.
    void resetAllTabOrders();
    /// List move in a context's tab order (the active context when none is given).
    void moveTabs(const QList<int> &sourcePositions, int destination,
                  std::optional<AppContextID> context = std::nullopt);
    void moveContexts(const QList<int> &sourcePositions, int destination);
    void movePlanSections(const QList<int> &sourcePositions, int destination);
    /// The context's custom colour, else its default colour.
    [[nodiscard]] QString contextColorHex(AppContextID context) const;
    void setContextColorHex(const QString &hex, AppContextID context);
    void resetContextColorHex(AppContextID context);
    [[nodiscard]] bool hasCustomContextColor(AppContextID context) const;
    /// The colour a context has while no custom colour is stored.
    static QString defaultContextColorHex(AppContextID context);
    [[nodiscard]] bool calendarVerticalScroll(AppContextID context) const;
    void setCalendarVerticalScroll(bool enabled, AppContextID context);
    [[nodiscard]] bool isContextNotifyEnabled(AppContextID context) const;
    void setContextNotifyEnabled(bool enabled, AppContextID context);

    // --- Jobs, vacations, holidays, intimate types, cycle choices, reminder offsets ---
    /// Replaces the job with the same id in place, else appends it; a job becomes active when
    /// none is.
    void upsertWorkJob(const WorkJob &job);
    /// Removes the job; the last job is replaced by a new default job, which becomes active.
    void removeWorkJob(const QString &id);
    void upsertWorkVacation(const WorkVacation &vacation);
    void removeWorkVacation(const QString &id);
    [[nodiscard]] QList<WorkVacation> workVacationsForJob(const QString &jobId) const;
    /// The first vacation of the job whose first to last day contains the day of `date`.
    [[nodiscard]] std::optional<WorkVacation> workVacationOn(const QDateTime &date, const QString &jobId) const;
    void setHolidayDisabled(const QString &id, bool disabled);
    void setAllHolidaysDisabled(bool disabled);
    void upsertIntimateType(const IntimateTypeItem &item);
    void removeIntimateType(const QString &id);
    /// Built-in symptoms, then the user's own ones not already listed.
    [[nodiscard]] QStringList allCycleSymptoms() const;
    /// Built-in discharge kinds, then the user's own ones not already listed.
    [[nodiscard]] QStringList allCycleDischarges() const;
    /// Adds or removes one offset; the list stays sorted largest first.
    void setMilestoneReminderOffset(int minutes, bool enabled);

    static const QStringList &builtInCycleSymptoms();
    static const QStringList &builtInCycleDischarges();

signals:
    void colorSchemeOptionChanged();
    void accentPresetChanged();
    void activeContextIDChanged();
    void contextOrderChanged();
    void disabledTabsByContextChanged();
    void contextTabOrdersChanged();
    void lastSelectedTabByContextChanged();
    void planSectionOrderChanged();
    void notificationsEnabledChanged();
    void notifyPaymentsChanged();
    void notifyInstallmentsChanged();
    void notifyMilestonesChanged();
    void notifyCycleChanged();
    void notifyMoodChanged();
    void notifyIncomeChanged();
    void reminderHourChanged();
    void notificationsPermissionAskedChanged();
    void cloudSyncEnabledChanged();
    void hapticsEnabledChanged();
    void compactTabBarChanged();
    void roundMoneyChanged();
    void showWeekPulseChanged();
    void showOverviewForecastChanged();
    void confirmShoppingCheckChanged();
    void hidePurchasedItemsChanged();
    void weekStartsOnMondayChanged();
    void pulseIncludeInstallmentsChanged();
    void veltSessionActiveChanged();
    void userNameChanged();
    void userIDChanged();
    void lastBackupDateChanged();
    void cycleLengthDaysChanged();
    void cyclePeriodStartChanged();
    void cyclePeriodLengthDaysChanged();
    void calendarVerticalScrollByContextChanged();
    void selectedMilestoneKeyChanged();
    void workJobsChanged();
    void activeWorkJobIdChanged();
    void contextColorHexChanged();
    void contextNotifyEnabledChanged();
    void notifyIntimateChanged();
    void notifyWorkShiftChanged();
    void notifyNotesChanged();
    void moodReminderHourChanged();
    void zodiacSignRawChanged();
    void disabledHolidayIdsChanged();
    void holidaysMasterEnabledChanged();
    void milestoneSamplesSeededChanged();
    void intimateTypesChanged();
    void cycleCustomSymptomsChanged();
    void cycleCustomDischargeChanged();
    void cycleContraceptiveKindRawChanged();
    void cycleContraceptiveHourChanged();
    void cycleContraceptiveMinuteChanged();
    void cyclePatchWeekdayChanged();
    void contraceptiveTimeTextChanged();
    void workVacationsChanged();
    void milestoneReminderOffsetsChanged();
    void pendingTabSwitchRawChanged();
    void customCategoriesByKindChanged();

private:
    using Signal = void (AppSettingsStore::*)();

    void load();
    /// Whole-value assignment: writes always, notifies only on a difference.
    template <typename T, typename Write>
    void assign(T &field, const T &value, Signal changed, Write write);

    // QML-facing forms.
    [[nodiscard]] QString colorSchemeOptionRaw() const { return rawValue(m_colorSchemeOption); }
    void setColorSchemeOptionRaw(const QString &raw);
    [[nodiscard]] QString accentPresetRaw() const { return rawValue(m_accentPreset); }
    void setAccentPresetRaw(const QString &raw);
    [[nodiscard]] QString activeContextIDRaw() const { return rawValue(m_activeContextID); }
    void setActiveContextIDRaw(const QString &raw);
    [[nodiscard]] QStringList contextOrderRaw() const;
    [[nodiscard]] QStringList disabledContextsRaw() const;
    [[nodiscard]] QVariantMap disabledTabsByContextVariant() const;
    [[nodiscard]] QVariantMap contextTabOrdersVariant() const;
    [[nodiscard]] QVariantMap lastSelectedTabByContextVariant() const;
    [[nodiscard]] QStringList planSectionOrderRaw() const;
    [[nodiscard]] QVariant userNameVariant() const;
    [[nodiscard]] QVariant userIDVariant() const;
    [[nodiscard]] QVariant lastBackupDateVariant() const;
    [[nodiscard]] QVariant cyclePeriodStartVariant() const;
    [[nodiscard]] QVariantMap calendarVerticalScrollByContextVariant() const;
    [[nodiscard]] QVariant selectedMilestoneKeyVariant() const;
    [[nodiscard]] QVariantList workJobsVariant() const;
    [[nodiscard]] QVariant activeWorkJobIdVariant() const;
    [[nodiscard]] QVariantMap contextColorHexVariant() const;
    [[nodiscard]] QVariantMap contextNotifyEnabledVariant() const;
    [[nodiscard]] QVariantList intimateTypesVariant() const;
    [[nodiscard]] QVariantList workVacationsVariant() const;
    [[nodiscard]] QVariant pendingTabSwitchRawVariant() const;
    [[nodiscard]] QVariantMap customCategoriesByKindVariant() const;

    // Write-through of one setting in its stored form.
    void writeBool(const QString &key, bool value);
    void writeInteger(const QString &key, int value);
    void writeText(const QString &key, const QString &value);
    void writeOptionalText(const QString &key, const std::optional<QString> &value);
    void writeOptionalDate(const QString &key, const std::optional<QDateTime> &value);
    void writeContextOrder();
    void writeDisabledTabs();
    void writeContextTabOrders();
    void writeLastSelectedTabs();
    void writePlanSectionOrder();
    void writeContextColorHex();
    void writeContextNotifyEnabled();
    void writeWorkJobs();
    void writeWorkVacations();
    void writeIntimateTypes();

    Defaults &m_defaults;
    const Clock &m_clock;
    Calendar m_calendar;
    AppNotificationRemover *m_remover = nullptr;

    ColorSchemeOption m_colorSchemeOption = ColorSchemeOption::system;
    AccentPreset m_accentPreset = AccentPreset::velt;
    AppContextID m_activeContextID = AppContextID::finance;
    QList<AppContextID> m_contextOrder;
    std::set<AppContextID> m_disabledContexts;
    DisabledTabsByContext m_disabledTabsByContext;
    ContextTabOrders m_contextTabOrders;
    LastSelectedTabs m_lastSelectedTabByContext;
    QList<PlanSectionID> m_planSectionOrder;
    bool m_notificationsEnabled = true;
    bool m_notifyPayments = true;
    bool m_notifyInstallments = true;
    bool m_notifyMilestones = true;
    bool m_notifyCycle = true;
    bool m_notifyMood = false;
    bool m_notifyIncome = false;
    int m_reminderHour = 10;
    bool m_notificationsPermissionAsked = false;
    bool m_cloudSyncEnabled = false;
    bool m_hapticsEnabled = true;
    bool m_compactTabBar = true;
    bool m_roundMoney = false;
    bool m_showWeekPulse = true;
    bool m_showOverviewForecast = true;
    bool m_confirmShoppingCheck = false;
    bool m_hidePurchasedItems = false;
    bool m_weekStartsOnMonday = true;
    bool m_pulseIncludeInstallments = true;
    bool m_veltSessionActive = false;
    std::optional<QString> m_userName;
    std::optional<QString> m_userID;
    std::optional<QDateTime> m_lastBackupDate;
    int m_cycleLengthDays = 28;
    std::optional<QDateTime> m_cyclePeriodStart;
    int m_cyclePeriodLengthDays = 5;
    QMap<QString, bool> m_calendarVerticalScrollByContext;
    std::optional<QString> m_selectedMilestoneKey;
    QList<WorkJob> m_workJobs;
    std::optional<QString> m_activeWorkJobId;
    QMap<QString, QString> m_contextColorHex;
    QMap<QString, bool> m_contextNotifyEnabled;
    bool m_notifyIntimate = false;
    bool m_notifyWorkShift = false;
    bool m_notifyNotes = false;
    int m_moodReminderHour = 21;
    QString m_zodiacSignRaw = QStringLiteral("leo");
    QStringList m_disabledHolidayIds;
    bool m_holidaysMasterEnabled = true;
    bool m_milestoneSamplesSeeded = false;
    QList<IntimateTypeItem> m_intimateTypes;
    QStringList m_cycleCustomSymptoms;
    QStringList m_cycleCustomDischarge;
    QString m_cycleContraceptiveKindRaw = QStringLiteral("none");
    int m_cycleContraceptiveHour = 21;
    int m_cycleContraceptiveMinute = 0;
    int m_cyclePatchWeekday = 2;
    QList<WorkVacation> m_workVacations;
    QList<int> m_milestoneReminderOffsets { 1440, 0 };
    std::optional<QString> m_pendingTabSwitchRaw;
    QMap<QString, QStringList> m_customCategoriesByKind;
};

} // namespace tarvelo
