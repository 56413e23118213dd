/*
 * Shows the zodiac sign, the holidays and the reminder lead times held in the settings, and passes
 * the user's choices back to them. The setters do not touch the holiday and lead-time rows: the
 * settings' change signals call recompute(), which rebuilds the rows from what is stored and then
 * emits changed(). The sign's index and the visibility of the holidays are not cached but read
 * from the settings on each call.
 */
#include "settings/DatesSectionsModel.h"

#include "model/contexts/dates/HolidayDefinition.h"
#include "model/contexts/mood/ZodiacSign.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/DatesSettings.h"
#include "model/settings/LookSettings.h"
#include "model/settings/MoodSettings.h"
#include "settings/SettingsRows.h"

namespace tarvelo {

namespace {

struct LeadTime {
    // The distance to the date, with a month counted as 30 days: 30 * 24 * 60 = 43200. The number
    // is also the row's key and the value looked up in the stored offsets, so changing it detaches
    // offsets already stored.
    int minutes;
    const char *title;
};

// The lead times an important date can be reminded at, longest first.
constexpr LeadTime leadTimes[] {
    { 43200, "За месяц" }, { 10080, "За неделю" }, { 1440, "За день" }, { 120, "За 2 часа" }, { 0, "В момент события" },
};

} // namespace

DatesSectionsModel::DatesSectionsModel(QObject *parent) : DatesSectionsModel(AppSettingsStore::shared(), parent) {}

// The settings are kept by reference and must outlive the model. The three row models are its
// children and are deleted with it.
DatesSectionsModel::DatesSectionsModel(AppSettingsStore &settings, QObject *parent)
    : QObject(parent), m_settings(settings),
      m_master(new SettingSwitchList({ settingSwitch("holidaysMasterEnabled", "Показывать праздники", settings.dates(),
                                                     &DatesSettings::holidaysMasterEnabled,
                                                     &DatesSettings::setHolidaysMasterEnabled) },
                                     this)),
      m_holidays(new SettingsRowListModel(this)), m_offsets(new SettingsRowListModel(this))
{
    // A setting read by recompute() or by a getter needs its signal in this list, or the screen
    // keeps the old value. The zodiac sign has no row, but signIndex depends on the changed() that
    // recompute() emits.
    m_settings.connectChanges(this, &DatesSectionsModel::recompute, &MoodSettings::zodiacSignRawChanged,
                              &DatesSettings::holidaysMasterEnabledChanged, &DatesSettings::disabledHolidayIdsChanged,
                              &DatesSettings::milestoneReminderOffsetsChanged, &LookSettings::contextColorHexChanged,
                              &LookSettings::accentPresetChanged);
    // The connections report later changes only, so the first rows are built here.
    recompute();
}

QStringList DatesSectionsModel::signOptions()
{
    // The options follow the order of allZodiacSigns, so an entry's position is the index that
    // signIndex() returns and chooseSign() takes.
    QStringList options;
    for (ZodiacSign sign : allZodiacSigns)
        options << zodiacSignSymbol(sign) + QLatin1Char(' ') + zodiacSignTitle(sign);
    return options;
}

int DatesSectionsModel::signIndex() const
{
    const ZodiacSign sign = zodiacSignFromRaw(m_settings.mood().zodiacSignRaw()).value_or(ZodiacSign::leo);
    return int(std::find(allZodiacSigns.begin(), allZodiacSigns.end(), sign) - allZodiacSigns.begin());
}

bool DatesSectionsModel::showsHolidays() const
{
    return m_settings.dates().holidaysMasterEnabled();
}

void DatesSectionsModel::recompute()
{
    const LookSettings &look = m_settings.look();
    m_master->refresh(settingsrows::contextColor(look, AppContextID::notes));

    // The settings store the disabled holidays, so the test is inverted: an id absent from the
    // list is on. A holiday newly added to the catalogue therefore starts as shown.
    const QStringList disabled = m_settings.dates().disabledHolidayIds();
    const QColor notes = settingsrows::contextColor(look, AppContextID::notes);
    std::vector<SettingsRow> holidays;
    for (const HolidayDefinition &h : HolidayDefinition::all())
        holidays.push_back({ .key = h.id, .title = h.emoji + QLatin1Char(' ') + h.title, .symbol = {}, .color = notes,
                             .on = !disabled.contains(h.id) });
    m_holidays->setRows(std::move(holidays));

    // Only the fixed lead times get a row. With 1440 and 30 stored, "За день" is on and 30 appears
    // nowhere.
    const QList<int> offsets = m_settings.dates().milestoneReminderOffsets();
    const QColor milestones = settingsrows::contextColor(look, AppContextID::milestones);
    std::vector<SettingsRow> rows;
    for (const LeadTime &t : leadTimes)
        rows.push_back({ .key = QString::number(t.minutes), .title = QString::fromUtf8(t.title), .symbol = {},
                         .color = milestones, .on = offsets.contains(t.minutes) });
    m_offsets->setRows(std::move(rows));
    emit changed();
}

void DatesSectionsModel::chooseSign(int index)
{
    // The range is checked while the index is still signed; a -1 cast to size_t first would become
    // a huge position.
    if (index >= 0 && index < int(allZodiacSigns.size()))
        m_settings.mood().setZodiacSignRaw(rawValue(allZodiacSigns[std::size_t(index)]));
}

void DatesSectionsModel::setHolidaysShown(bool on)
{
    // The key must match the one given to the master switch in the constructor.
    m_master->set(QStringLiteral("holidaysMasterEnabled"), on);
}

void DatesSectionsModel::setHoliday(const QString &id, bool on)
{
    m_settings.dates().setHolidayDisabled(id, !on);
}

void DatesSectionsModel::setAllHolidays(bool on)
{
    m_settings.dates().setAllHolidaysDisabled(!on);
}

void DatesSectionsModel::setReminderOffset(const QString &minutes, bool on)
{
    // toInt() returns 0 for text that is no number, and 0 is a real lead time ("В момент
    // события"), so only the flag tells the two apart.
    bool ok = false;
    const int value = minutes.toInt(&ok);
    if (ok)
        m_settings.dates().setMilestoneReminderOffset(value, on);
}

} // namespace tarvelo
