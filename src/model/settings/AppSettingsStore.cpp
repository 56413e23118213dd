#include "model/settings/AppSettingsStore.h"

#include "model/settings/SettingsLoaders.h"
#include "model/settings/AppNotificationRemover.h"
#include "platform/RawEnum.h"

#include <QJSEngine>
#include <QQmlEngine>

#include <limits>

namespace tarvelo {

namespace {

AppSettingsStore *&sharedSlot()
{
    static AppSettingsStore *store = nullptr;
    return store;
}

// Keys that differ from their property's name, and the keys the start-up reads besides them.
const QString colorSchemeKey = QStringLiteral("colorScheme");
const QString cloudSyncKey = QStringLiteral("cloudSync");
const QString hapticsKey = QStringLiteral("haptics");
const QString lastBackupKey = QStringLiteral("lastBackup");
const QString migrationDoneKey = QStringLiteral("financeContextMigrationDone");
const QString legacyTabOrderKey = QStringLiteral("tabOrder");
const QString legacyVerticalScrollKey = QStringLiteral("calendarVerticalScroll");

} // namespace

AppSettingsStore::AppSettingsStore(Defaults &defaults, const Clock &clock, Calendar calendar, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock), m_calendar(std::move(calendar))
{
    m_contextOrder = { allAppContexts.begin(), allAppContexts.end() };
    m_planSectionOrder = { allPlanSections.begin(), allPlanSections.end() };
    for (AppContextID context : allAppContexts)
        m_contextTabOrders.insert(context, defaultTabOrder(context));
    m_intimateTypes = IntimateTypeItem::builtIns();
    load();
}

AppSettingsStore::~AppSettingsStore()
{
    if (sharedSlot() == this)
        sharedSlot() = nullptr;
}

AppSettingsStore &AppSettingsStore::shared()
{
    if (AppSettingsStore *installed = sharedSlot())
        return *installed;
    // Created once, on first use, and kept for the whole process.
    static AppSettingsStore *standard = new AppSettingsStore(Defaults::standard());
    return *standard;
}

void AppSettingsStore::setShared(AppSettingsStore *store)
{
    sharedSlot() = store;
}

AppSettingsStore *AppSettingsStore::create(QQmlEngine *, QJSEngine *)
{
    AppSettingsStore *store = &shared();
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void AppSettingsStore::load()
{
    Defaults &d = m_defaults;
    const auto readBool = [&d](const QString &key, bool fallback) { return d.boolValue(key).value_or(fallback); };
    const auto readInt = [&d](const QString &key, int fallback) {
        const auto v = d.integerValue(key);
        if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
            return fallback;
        return static_cast<int>(*v);
    };

    // Appearance and plan order.
    m_colorSchemeOption = colorSchemeOptionFromRaw(d.string(colorSchemeKey).value_or(QString()))
                              .value_or(ColorSchemeOption::system);
    m_accentPreset = accentPresetFromRaw(d.string(QStringLiteral("accentPreset")).value_or(QString()))
                         .value_or(AccentPreset::velt);
    if (auto sections = settingsjson::decodeCases(d.data(QStringLiteral("planSectionOrder")), allPlanSections);
        sections && !sections->isEmpty())
        m_planSectionOrder = *sections;

    // Contexts and tabs.
    QList<AppContextID> contextOrder = loadContextOrder(d);
    m_disabledContexts = loadDisabledContexts(d);
    m_disabledTabsByContext = loadDisabledTabsByContext(d);
    m_lastSelectedTabByContext = loadLastSelectedTabByContext(d);
    ContextTabOrders tabOrders = loadContextTabOrders(d);
    if (tabOrders.isEmpty()) {
        const auto legacy = settingsjson::decodeCases(d.data(legacyTabOrderKey), allAppTabs);
        if (legacy && !legacy->isEmpty())
            tabOrders.insert(AppContextID::finance, *legacy);
        for (AppContextID context : allAppContexts)
            if (!tabOrders.contains(context))
                tabOrders.insert(context, defaultTabOrder(context));
        d.setData(QStringLiteral("contextTabOrders"), settingsjson::encodeContextTabOrders(tabOrders));
    }
    AppContextID active = AppContextID::finance;
    if (d.boolForKey(migrationDoneKey)) {
        active = appContextFromRaw(d.string(QStringLiteral("activeContextID")).value_or(QString()))
                     .value_or(AppContextID::finance);
    } else {
        migrateFinanceContext(d, tabOrders, contextOrder, active);
        d.setBool(migrationDoneKey, true);
    }
    m_contextOrder = contextOrder;
    m_activeContextID = active;
    m_contextTabOrders = tabOrders;

    // Single values.
    m_notificationsEnabled = readBool(QStringLiteral("notificationsEnabled"), m_notificationsEnabled);
    m_notifyPayments = readBool(QStringLiteral("notifyPayments"), m_notifyPayments);
    m_notifyInstallments = readBool(QStringLiteral("notifyInstallments"), m_notifyInstallments);
    m_notifyMilestones = readBool(QStringLiteral("notifyMilestones"), m_notifyMilestones);
    m_notifyCycle = readBool(QStringLiteral("notifyCycle"), m_notifyCycle);
    m_notifyMood = readBool(QStringLiteral("notifyMood"), m_notifyMood);
    m_notifyIncome = readBool(QStringLiteral("notifyIncome"), m_notifyIncome);
    m_reminderHour = readInt(QStringLiteral("reminderHour"), m_reminderHour);
    m_notificationsPermissionAsked = d.boolForKey(QStringLiteral("notificationsPermissionAsked"));
    m_cloudSyncEnabled = d.boolForKey(cloudSyncKey);
    m_hapticsEnabled = readBool(hapticsKey, m_hapticsEnabled);
    m_compactTabBar = readBool(QStringLiteral("compactTabBar"), m_compactTabBar);
    m_roundMoney = readBool(QStringLiteral("roundMoney"), m_roundMoney);
    m_showWeekPulse = readBool(QStringLiteral("showWeekPulse"), m_showWeekPulse);
    m_showOverviewForecast = readBool(QStringLiteral("showOverviewForecast"), m_showOverviewForecast);
    m_confirmShoppingCheck = readBool(QStringLiteral("confirmShoppingCheck"), m_confirmShoppingCheck);
    m_hidePurchasedItems = readBool(QStringLiteral("hidePurchasedItems"), m_hidePurchasedItems);
    m_weekStartsOnMonday = readBool(QStringLiteral("weekStartsOnMonday"), m_weekStartsOnMonday);
    m_pulseIncludeInstallments = readBool(QStringLiteral("pulseIncludeInstallments"), m_pulseIncludeInstallments);
    m_veltSessionActive = d.boolForKey(QStringLiteral("veltSessionActive"));
    m_userName = d.string(QStringLiteral("userName"));
    m_userID = d.string(QStringLiteral("userID"));
    m_lastBackupDate = d.date(lastBackupKey);
    m_cycleLengthDays = readInt(QStringLiteral("cycleLengthDays"), m_cycleLengthDays);
    m_cyclePeriodStart = d.date(QStringLiteral("cyclePeriodStart"));
    m_cyclePeriodLengthDays = readInt(QStringLiteral("cyclePeriodLengthDays"), m_cyclePeriodLengthDays);
    m_selectedMilestoneKey = d.string(QStringLiteral("selectedMilestoneKey"));

    // Vertical calendar scrolling, carried over once from the old single switch.
    if (auto scroll = settingsjson::decodeFlagMap(d.data(QStringLiteral("calendarVerticalScrollByContext")))) {
        m_calendarVerticalScrollByContext = *scroll;
    } else if (d.boolValue(legacyVerticalScrollKey) == true) {
        for (AppContextID context : allAppContexts)
            if (context != AppContextID::finance)
                m_calendarVerticalScrollByContext.insert(rawValue(context), true);
        d.setData(QStringLiteral("calendarVerticalScrollByContext"),
                  settingsjson::encodeFlagMap(m_calendarVerticalScrollByContext));
        d.remove(legacyVerticalScrollKey);
    }

    // Life trackers.
    m_notifyIntimate = readBool(QStringLiteral("notifyIntimate"), m_notifyIntimate);
    m_notifyWorkShift = readBool(QStringLiteral("notifyWorkShift"), m_notifyWorkShift);
    m_notifyNotes = readBool(QStringLiteral("notifyNotes"), m_notifyNotes);
    m_moodReminderHour = readInt(QStringLiteral("moodReminderHour"), m_moodReminderHour);
    m_zodiacSignRaw = d.string(QStringLiteral("zodiacSignRaw")).value_or(m_zodiacSignRaw);
    m_disabledHolidayIds = d.stringArray(QStringLiteral("disabledHolidayIds")).value_or(QStringList());
    m_holidaysMasterEnabled = readBool(QStringLiteral("holidaysMasterEnabled"), m_holidaysMasterEnabled);
    m_milestoneSamplesSeeded = readBool(QStringLiteral("milestoneSamplesSeeded"), m_milestoneSamplesSeeded);
    if (auto types = settingsjson::decodeRecords<IntimateTypeItem>(d.data(QStringLiteral("intimateTypes")),
                                                                   IntimateTypeItem::fromJson);
        types && !types->isEmpty())
        m_intimateTypes = *types;
    m_cycleCustomSymptoms = d.stringArray(QStringLiteral("cycleCustomSymptoms")).value_or(QStringList());
    m_cycleCustomDischarge = d.stringArray(QStringLiteral("cycleCustomDischarge")).value_or(QStringList());
    m_cycleContraceptiveKindRaw = d.string(QStringLiteral("cycleContraceptiveKindRaw")).value_or(m_cycleContraceptiveKindRaw);
    m_cycleContraceptiveHour = readInt(QStringLiteral("cycleContraceptiveHour"), m_cycleContraceptiveHour);
    m_cycleContraceptiveMinute = readInt(QStringLiteral("cycleContraceptiveMinute"), m_cycleContraceptiveMinute);
    m_cyclePatchWeekday = readInt(QStringLiteral("cyclePatchWeekday"), m_cyclePatchWeekday);
    if (auto vacations = settingsjson::decodeRecords<WorkVacation>(d.data(QStringLiteral("workVacations")),
                                                                   WorkVacation::fromJson))
        m_workVacations = *vacations;
    // A stored empty list is the user's choice; only a missing or malformed one gives the default.
    if (auto offsets = d.array(QStringLiteral("milestoneReminderOffsets"))) {
        QList<int> list;
        bool valid = true;
        for (const QVariant &element : *offsets) {
            const qlonglong n = element.toLongLong();
            if (element.typeId() != QMetaType::LongLong || n < std::numeric_limits<int>::min()
                || n > std::numeric_limits<int>::max()) {
                valid = false;
                break;
            }
            list.append(static_cast<int>(n));
        }
        if (valid)
            m_milestoneReminderOffsets = list;
    }
    m_pendingTabSwitchRaw = d.string(QStringLiteral("pendingTabSwitchRaw"));
    const auto readJob = [this](const QJsonObject &o) { return WorkJob::fromJson(o, m_calendar); };
    if (auto jobs = settingsjson::decodeRecords<WorkJob>(d.data(QStringLiteral("workJobs")), readJob);
        jobs && !jobs->isEmpty()) {
        m_workJobs = *jobs;
    } else {
        // Written at once, so the active job id stored below names a job on the next launch.
        m_workJobs = { WorkJob::makeDefault(m_clock, m_calendar) };
        writeWorkJobs();
    }

    // From here on through the setters, with their write-through.
    const std::optional<QString> storedActiveJob = d.string(QStringLiteral("activeWorkJobId"));
    setActiveWorkJobId(storedActiveJob ? storedActiveJob : std::optional<QString>(m_workJobs.first().id));
    if (auto colors = settingsjson::decodeTextMap(d.data(QStringLiteral("contextColorHex"))))
        setContextColorHexMap(*colors);
    if (auto flags = settingsjson::decodeFlagMap(d.data(QStringLiteral("contextNotifyEnabled"))))
        setContextNotifyEnabledMap(*flags);
    if (auto categories = settingsjson::decodeTextListMap(d.data(QStringLiteral("customCategoriesByKind"))))
        setCustomCategoriesByKind(*categories);
}

// ---------------------------------------------------------------------------------------------
// Assignment and write-through

template <typename T, typename Write>
void AppSettingsStore::assign(T &field, const T &value, Signal changed, Write write)
{
    if (field == value) {
        write();
        return;
    }
    field = value;
    write();
    emit(this->*changed)();
}

void AppSettingsStore::writeBool(const QString &key, bool value)
{
    m_defaults.setBool(key, value);
}

void AppSettingsStore::writeInteger(const QString &key, int value)
{
    m_defaults.setInteger(key, value);
}

void AppSettingsStore::writeText(const QString &key, const QString &value)
{
    m_defaults.setString(key, value);
}

void AppSettingsStore::writeOptionalText(const QString &key, const std::optional<QString> &value)
{
    if (value)
        m_defaults.setString(key, *value);
    else
        m_defaults.remove(key);
}

void AppSettingsStore::writeOptionalDate(const QString &key, const std::optional<QDateTime> &value)
{
    if (value)
        m_defaults.setDate(key, *value);
    else
        m_defaults.remove(key);
}

void AppSettingsStore::writeContextOrder()
{
    m_defaults.setData(QStringLiteral("contextOrder"), settingsjson::compact(settingsjson::rawArray(m_contextOrder)));
}

void AppSettingsStore::writeDisabledTabs()
{
    m_defaults.setData(QStringLiteral("disabledTabsByContext"), settingsjson::encodeDisabledTabs(m_disabledTabsByContext));
}

void AppSettingsStore::writeContextTabOrders()
{
    m_defaults.setData(QStringLiteral("contextTabOrders"), settingsjson::encodeContextTabOrders(m_contextTabOrders));
}

void AppSettingsStore::writeLastSelectedTabs()
{
    m_defaults.setData(QStringLiteral("lastSelectedTabByContext"),
                       settingsjson::encodeLastSelectedTabs(m_lastSelectedTabByContext));
}

void AppSettingsStore::writePlanSectionOrder()
{
    m_defaults.setData(QStringLiteral("planSectionOrder"),
                       settingsjson::compact(settingsjson::rawArray(m_planSectionOrder)));
}

void AppSettingsStore::writeContextColorHex()
{
    m_defaults.setData(QStringLiteral("contextColorHex"), settingsjson::encodeTextMap(m_contextColorHex));
}

void AppSettingsStore::writeContextNotifyEnabled()
{
    m_defaults.setData(QStringLiteral("contextNotifyEnabled"), settingsjson::encodeFlagMap(m_contextNotifyEnabled));
}

void AppSettingsStore::writeWorkJobs()
{
    // A value that cannot be encoded leaves the earlier stored value in place.
    const auto readJob = [this](const QJsonObject &o) { return WorkJob::fromJson(o, m_calendar); };
    if (const auto data = settingsjson::encodeRecords(m_workJobs, m_defaults.data(QStringLiteral("workJobs")), readJob))
        m_defaults.setData(QStringLiteral("workJobs"), *data);
}

void AppSettingsStore::writeWorkVacations()
{
    if (const auto data = settingsjson::encodeRecords(m_workVacations, m_defaults.data(QStringLiteral("workVacations")),
                                                      WorkVacation::fromJson))
        m_defaults.setData(QStringLiteral("workVacations"), *data);
}

void AppSettingsStore::writeIntimateTypes()
{
    if (const auto data = settingsjson::encodeRecords(m_intimateTypes, m_defaults.data(QStringLiteral("intimateTypes")),
                                                      IntimateTypeItem::fromJson))
        m_defaults.setData(QStringLiteral("intimateTypes"), *data);
}

// Plain settings: one key, one stored form.
#define TARVELO_BOOL_SETTING(Setter, member, key, signal)                                               \
    void AppSettingsStore::Setter(bool value)                                                           \
    {                                                                                                   \
        assign(member, value, &AppSettingsStore::signal, [&] { writeBool(key, member); });              \
    }
#define TARVELO_INT_SETTING(Setter, member, key, signal)                                                \
    void AppSettingsStore::Setter(int value)                                                            \
    {                                                                                                   \
        assign(member, value, &AppSettingsStore::signal, [&] { writeInteger(key, member); });           \
    }
#define TARVELO_OPTIONAL_TEXT_SETTING(Setter, member, key, signal)                                      \
    void AppSettingsStore::Setter(const std::optional<QString> &value)                                  \
    {                                                                                                   \
        assign(member, value, &AppSettingsStore::signal, [&] { writeOptionalText(key, member); });      \
    }
#define TARVELO_TEXT_LIST_SETTING(Setter, member, key, signal)                                          \
    void AppSettingsStore::Setter(const QStringList &value)                                             \
    {                                                                                                   \
        assign(member, value, &AppSettingsStore::signal, [&] { m_defaults.setStringArray(key, member); }); \
    }

TARVELO_BOOL_SETTING(setNotifyPayments, m_notifyPayments, QStringLiteral("notifyPayments"), notifyPaymentsChanged)
TARVELO_BOOL_SETTING(setNotifyInstallments, m_notifyInstallments, QStringLiteral("notifyInstallments"), notifyInstallmentsChanged)
TARVELO_BOOL_SETTING(setNotifyMilestones, m_notifyMilestones, QStringLiteral("notifyMilestones"), notifyMilestonesChanged)
TARVELO_BOOL_SETTING(setNotifyCycle, m_notifyCycle, QStringLiteral("notifyCycle"), notifyCycleChanged)
TARVELO_BOOL_SETTING(setNotifyMood, m_notifyMood, QStringLiteral("notifyMood"), notifyMoodChanged)
TARVELO_BOOL_SETTING(setNotifyIncome, m_notifyIncome, QStringLiteral("notifyIncome"), notifyIncomeChanged)
TARVELO_INT_SETTING(setReminderHour, m_reminderHour, QStringLiteral("reminderHour"), reminderHourChanged)
TARVELO_BOOL_SETTING(setNotificationsPermissionAsked, m_notificationsPermissionAsked, QStringLiteral("notificationsPermissionAsked"), notificationsPermissionAskedChanged)
TARVELO_BOOL_SETTING(setCloudSyncEnabled, m_cloudSyncEnabled, cloudSyncKey, cloudSyncEnabledChanged)
TARVELO_BOOL_SETTING(setHapticsEnabled, m_hapticsEnabled, hapticsKey, hapticsEnabledChanged)
TARVELO_BOOL_SETTING(setCompactTabBar, m_compactTabBar, QStringLiteral("compactTabBar"), compactTabBarChanged)
TARVELO_BOOL_SETTING(setRoundMoney, m_roundMoney, QStringLiteral("roundMoney"), roundMoneyChanged)
TARVELO_BOOL_SETTING(setShowWeekPulse, m_showWeekPulse, QStringLiteral("showWeekPulse"), showWeekPulseChanged)
TARVELO_BOOL_SETTING(setShowOverviewForecast, m_showOverviewForecast, QStringLiteral("showOverviewForecast"), showOverviewForecastChanged)
TARVELO_BOOL_SETTING(setConfirmShoppingCheck, m_confirmShoppingCheck, QStringLiteral("confirmShoppingCheck"), confirmShoppingCheckChanged)
TARVELO_BOOL_SETTING(setHidePurchasedItems, m_hidePurchasedItems, QStringLiteral("hidePurchasedItems"), hidePurchasedItemsChanged)
TARVELO_BOOL_SETTING(setWeekStartsOnMonday, m_weekStartsOnMonday, QStringLiteral("weekStartsOnMonday"), weekStartsOnMondayChanged)
TARVELO_BOOL_SETTING(setPulseIncludeInstallments, m_pulseIncludeInstallments, QStringLiteral("pulseIncludeInstallments"), pulseIncludeInstallmentsChanged)
TARVELO_BOOL_SETTING(setVeltSessionActive, m_veltSessionActive, QStringLiteral("veltSessionActive"), veltSessionActiveChanged)
TARVELO_OPTIONAL_TEXT_SETTING(setUserName, m_userName, QStringLiteral("userName"), userNameChanged)
TARVELO_OPTIONAL_TEXT_SETTING(setUserID, m_userID, QStringLiteral("userID"), userIDChanged)
TARVELO_INT_SETTING(setCycleLengthDays, m_cycleLengthDays, QStringLiteral("cycleLengthDays"), cycleLengthDaysChanged)
TARVELO_INT_SETTING(setCyclePeriodLengthDays, m_cyclePeriodLengthDays, QStringLiteral("cyclePeriodLengthDays"), cyclePeriodLengthDaysChanged)
TARVELO_OPTIONAL_TEXT_SETTING(setSelectedMilestoneKey, m_selectedMilestoneKey, QStringLiteral("selectedMilestoneKey"), selectedMilestoneKeyChanged)
TARVELO_OPTIONAL_TEXT_SETTING(setActiveWorkJobId, m_activeWorkJobId, QStringLiteral("activeWorkJobId"), activeWorkJobIdChanged)
TARVELO_BOOL_SETTING(setNotifyIntimate, m_notifyIntimate, QStringLiteral("notifyIntimate"), notifyIntimateChanged)
TARVELO_BOOL_SETTING(setNotifyWorkShift, m_notifyWorkShift, QStringLiteral("notifyWorkShift"), notifyWorkShiftChanged)
TARVELO_BOOL_SETTING(setNotifyNotes, m_notifyNotes, QStringLiteral("notifyNotes"), notifyNotesChanged)
TARVELO_INT_SETTING(setMoodReminderHour, m_moodReminderHour, QStringLiteral("moodReminderHour"), moodReminderHourChanged)
TARVELO_TEXT_LIST_SETTING(setDisabledHolidayIds, m_disabledHolidayIds, QStringLiteral("disabledHolidayIds"), disabledHolidayIdsChanged)
TARVELO_BOOL_SETTING(setHolidaysMasterEnabled, m_holidaysMasterEnabled, QStringLiteral("holidaysMasterEnabled"), holidaysMasterEnabledChanged)
TARVELO_BOOL_SETTING(setMilestoneSamplesSeeded, m_milestoneSamplesSeeded, QStringLiteral("milestoneSamplesSeeded"), milestoneSamplesSeededChanged)
TARVELO_TEXT_LIST_SETTING(setCycleCustomSymptoms, m_cycleCustomSymptoms, QStringLiteral("cycleCustomSymptoms"), cycleCustomSymptomsChanged)
TARVELO_TEXT_LIST_SETTING(setCycleCustomDischarge, m_cycleCustomDischarge, QStringLiteral("cycleCustomDischarge"), cycleCustomDischargeChanged)
TARVELO_INT_SETTING(setCyclePatchWeekday, m_cyclePatchWeekday, QStringLiteral("cyclePatchWeekday"), cyclePatchWeekdayChanged)
TARVELO_OPTIONAL_TEXT_SETTING(setPendingTabSwitchRaw, m_pendingTabSwitchRaw, QStringLiteral("pendingTabSwitchRaw"), pendingTabSwitchRawChanged)

#undef TARVELO_BOOL_SETTING
#undef TARVELO_INT_SETTING
#undef TARVELO_OPTIONAL_TEXT_SETTING
#undef TARVELO_TEXT_LIST_SETTING

void AppSettingsStore::setColorSchemeOption(ColorSchemeOption value)
{
    assign(m_colorSchemeOption, value, &AppSettingsStore::colorSchemeOptionChanged,
           [&] { writeText(colorSchemeKey, rawValue(m_colorSchemeOption)); });
}

void AppSettingsStore::setAccentPreset(AccentPreset value)
{
    assign(m_accentPreset, value, &AppSettingsStore::accentPresetChanged,
           [&] { writeText(QStringLiteral("accentPreset"), rawValue(m_accentPreset)); });
}

void AppSettingsStore::setActiveContextID(AppContextID value)
{
    assign(m_activeContextID, value, &AppSettingsStore::activeContextIDChanged,
           [&] { writeText(QStringLiteral("activeContextID"), rawValue(m_activeContextID)); });
}

void AppSettingsStore::setContextOrder(const QList<AppContextID> &value)
{
    assign(m_contextOrder, value, &AppSettingsStore::contextOrderChanged, [&] { writeContextOrder(); });
}

void AppSettingsStore::setDisabledTabsByContext(const DisabledTabsByContext &value)
{
    assign(m_disabledTabsByContext, value, &AppSettingsStore::disabledTabsByContextChanged, [&] { writeDisabledTabs(); });
}

void AppSettingsStore::setContextTabOrders(const ContextTabOrders &value)
{
    assign(m_contextTabOrders, value, &AppSettingsStore::contextTabOrdersChanged, [&] { writeContextTabOrders(); });
}

void AppSettingsStore::setLastSelectedTabByContext(const LastSelectedTabs &value)
{
    assign(m_lastSelectedTabByContext, value, &AppSettingsStore::lastSelectedTabByContextChanged,
           [&] { writeLastSelectedTabs(); });
}

void AppSettingsStore::setPlanSectionOrder(const QList<PlanSectionID> &value)
{
    assign(m_planSectionOrder, value, &AppSettingsStore::planSectionOrderChanged, [&] { writePlanSectionOrder(); });
}

void AppSettingsStore::setNotificationsEnabled(bool value)
{
    assign(m_notificationsEnabled, value, &AppSettingsStore::notificationsEnabledChanged,
           [&] { writeBool(QStringLiteral("notificationsEnabled"), m_notificationsEnabled); });
    // Every assignment of false clears the pending reminders, also one that changes nothing.
    if (!m_notificationsEnabled && m_remover)
        m_remover->removeAllAppNotifications();
}

void AppSettingsStore::setLastBackupDate(const std::optional<QDateTime> &value)
{
    assign(m_lastBackupDate, value, &AppSettingsStore::lastBackupDateChanged,
           [&] { writeOptionalDate(lastBackupKey, m_lastBackupDate); });
}

void AppSettingsStore::setCyclePeriodStart(const std::optional<QDateTime> &value)
{
    assign(m_cyclePeriodStart, value, &AppSettingsStore::cyclePeriodStartChanged,
           [&] { writeOptionalDate(QStringLiteral("cyclePeriodStart"), m_cyclePeriodStart); });
}

void AppSettingsStore::setCalendarVerticalScrollByContext(const QMap<QString, bool> &value)
{
    assign(m_calendarVerticalScrollByContext, value, &AppSettingsStore::calendarVerticalScrollByContextChanged, [&] {
        m_defaults.setData(QStringLiteral("calendarVerticalScrollByContext"),
                           settingsjson::encodeFlagMap(m_calendarVerticalScrollByContext));
    });
}

void AppSettingsStore::setWorkJobs(const QList<WorkJob> &value)
{
    assign(m_workJobs, value, &AppSettingsStore::workJobsChanged, [&] { writeWorkJobs(); });
}

void AppSettingsStore::setContextColorHexMap(const QMap<QString, QString> &value)
{
    assign(m_contextColorHex, value, &AppSettingsStore::contextColorHexChanged, [&] { writeContextColorHex(); });
}

void AppSettingsStore::setContextNotifyEnabledMap(const QMap<QString, bool> &value)
{
    assign(m_contextNotifyEnabled, value, &AppSettingsStore::contextNotifyEnabledChanged,
           [&] { writeContextNotifyEnabled(); });
}

void AppSettingsStore::setZodiacSignRaw(const QString &value)
{
    assign(m_zodiacSignRaw, value, &AppSettingsStore::zodiacSignRawChanged,
           [&] { writeText(QStringLiteral("zodiacSignRaw"), m_zodiacSignRaw); });
}

void AppSettingsStore::setIntimateTypes(const QList<IntimateTypeItem> &value)
{
    assign(m_intimateTypes, value, &AppSettingsStore::intimateTypesChanged, [&] { writeIntimateTypes(); });
}

void AppSettingsStore::setCycleContraceptiveKindRaw(const QString &value)
{
    assign(m_cycleContraceptiveKindRaw, value, &AppSettingsStore::cycleContraceptiveKindRawChanged,
           [&] { writeText(QStringLiteral("cycleContraceptiveKindRaw"), m_cycleContraceptiveKindRaw); });
}

void AppSettingsStore::setCycleContraceptiveHour(int value)
{
    const bool changes = value != m_cycleContraceptiveHour;
    assign(m_cycleContraceptiveHour, value, &AppSettingsStore::cycleContraceptiveHourChanged,
           [&] { writeInteger(QStringLiteral("cycleContraceptiveHour"), m_cycleContraceptiveHour); });
    if (changes)
        emit contraceptiveTimeTextChanged();
}

void AppSettingsStore::setCycleContraceptiveMinute(int value)
{
    const bool changes = value != m_cycleContraceptiveMinute;
    assign(m_cycleContraceptiveMinute, value, &AppSettingsStore::cycleContraceptiveMinuteChanged,
           [&] { writeInteger(QStringLiteral("cycleContraceptiveMinute"), m_cycleContraceptiveMinute); });
    if (changes)
        emit contraceptiveTimeTextChanged();
}

void AppSettingsStore::setWorkVacations(const QList<WorkVacation> &value)
{
    assign(m_workVacations, value, &AppSettingsStore::workVacationsChanged, [&] { writeWorkVacations(); });
}

void AppSettingsStore::setMilestoneReminderOffsets(const QList<int> &value)
{
    assign(m_milestoneReminderOffsets, value, &AppSettingsStore::milestoneReminderOffsetsChanged,
           [&] { m_defaults.setIntegerArray(QStringLiteral("milestoneReminderOffsets"), m_milestoneReminderOffsets); });
}

void AppSettingsStore::setCustomCategoriesByKind(const QMap<QString, QStringList> &value)
{
    assign(m_customCategoriesByKind, value, &AppSettingsStore::customCategoriesByKindChanged, [&] {
        m_defaults.setData(QStringLiteral("customCategoriesByKind"),
                           settingsjson::encodeTextListMap(m_customCategoriesByKind));
    });
}

CycleContraceptiveKind AppSettingsStore::cycleContraceptiveKind() const
{
    return cycleContraceptiveKindFromRaw(m_cycleContraceptiveKindRaw).value_or(CycleContraceptiveKind::none);
}

void AppSettingsStore::setCycleContraceptiveKind(CycleContraceptiveKind kind)
{
    setCycleContraceptiveKindRaw(rawValue(kind));
}

QString AppSettingsStore::contraceptiveTimeText() const
{
    return QString::asprintf("%02d:%02d", m_cycleContraceptiveHour, m_cycleContraceptiveMinute);
}

// ---------------------------------------------------------------------------------------------
// QML-facing forms

void AppSettingsStore::setColorSchemeOptionRaw(const QString &raw)
{
    if (const auto value = colorSchemeOptionFromRaw(raw))
        setColorSchemeOption(*value);
}

void AppSettingsStore::setAccentPresetRaw(const QString &raw)
{
    if (const auto value = accentPresetFromRaw(raw))
        setAccentPreset(*value);
}

void AppSettingsStore::setActiveContextIDRaw(const QString &raw)
{
    if (const auto value = appContextFromRaw(raw))
        setActiveContextID(*value);
}

namespace {

QVariant optionalVariant(const auto &value)
{
    return value ? QVariant(*value) : QVariant();
}

template <typename V>
QVariantMap variantMap(const QMap<QString, V> &map)
{
    QVariantMap result;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        result.insert(it.key(), QVariant::fromValue(it.value()));
    return result;
}

template <typename T>
QVariantList jsonVariantList(const QList<T> &records)
{
    QVariantList list;
    for (const T &record : records)
        if (const std::optional<QJsonObject> json = record.toJson())
            list.append(json->toVariantMap());
    return list;
}

} // namespace

QStringList AppSettingsStore::contextOrderRaw() const
{
    return settingsjson::rawValues(m_contextOrder);
}

QStringList AppSettingsStore::disabledContextsRaw() const
{
    return settingsjson::rawValues(m_disabledContexts);
}

QVariantMap AppSettingsStore::disabledTabsByContextVariant() const
{
    QVariantMap map;
    for (auto it = m_disabledTabsByContext.cbegin(); it != m_disabledTabsByContext.cend(); ++it)
        map.insert(rawValue(it.key()), settingsjson::rawValues(it.value()));
    return map;
}

QVariantMap AppSettingsStore::contextTabOrdersVariant() const
{
    QVariantMap map;
    for (auto it = m_contextTabOrders.cbegin(); it != m_contextTabOrders.cend(); ++it)
        map.insert(rawValue(it.key()), settingsjson::rawValues(it.value()));
    return map;
}

QVariantMap AppSettingsStore::lastSelectedTabByContextVariant() const
{
    QVariantMap map;
    for (auto it = m_lastSelectedTabByContext.cbegin(); it != m_lastSelectedTabByContext.cend(); ++it)
        map.insert(rawValue(it.key()), rawValue(it.value()));
    return map;
}

QStringList AppSettingsStore::planSectionOrderRaw() const
{
    return settingsjson::rawValues(m_planSectionOrder);
}

QVariant AppSettingsStore::userNameVariant() const
{
    return optionalVariant(m_userName);
}

QVariant AppSettingsStore::userIDVariant() const
{
    return optionalVariant(m_userID);
}

QVariant AppSettingsStore::lastBackupDateVariant() const
{
    return optionalVariant(m_lastBackupDate);
}

QVariant AppSettingsStore::cyclePeriodStartVariant() const
{
    return optionalVariant(m_cyclePeriodStart);
}

QVariantMap AppSettingsStore::calendarVerticalScrollByContextVariant() const
{
    return variantMap(m_calendarVerticalScrollByContext);
}

QVariant AppSettingsStore::selectedMilestoneKeyVariant() const
{
    return optionalVariant(m_selectedMilestoneKey);
}

QVariantList AppSettingsStore::workJobsVariant() const
{
    return jsonVariantList(m_workJobs);
}

QVariant AppSettingsStore::activeWorkJobIdVariant() const
{
    return optionalVariant(m_activeWorkJobId);
}

QVariantMap AppSettingsStore::contextColorHexVariant() const
{
    return variantMap(m_contextColorHex);
}

QVariantMap AppSettingsStore::contextNotifyEnabledVariant() const
{
    return variantMap(m_contextNotifyEnabled);
}

QVariantList AppSettingsStore::intimateTypesVariant() const
{
    return jsonVariantList(m_intimateTypes);
}

QVariantList AppSettingsStore::workVacationsVariant() const
{
    return jsonVariantList(m_workVacations);
}

QVariant AppSettingsStore::pendingTabSwitchRawVariant() const
{
    return optionalVariant(m_pendingTabSwitchRaw);
}

QVariantMap AppSettingsStore::customCategoriesByKindVariant() const
{
    return variantMap(m_customCategoriesByKind);
}

} // namespace tarvelo
