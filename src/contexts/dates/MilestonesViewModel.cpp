/*
 * Keeps the milestones screen in step with the stored dates. recompute() leads from records to
 * view: it works out the timings at a single moment and from them rebuilds the order, the
 * selection, the dial, the calendar marks, the lists and the day sheet, ending in changed(). User
 * actions alter a record, a setting or a flag and then call it again. Edits and deletions look the
 * record up by key, while m_upcoming and m_selected hold plain pointers, so a removal must be
 * followed by recompute() before either is read.
 */
#include "contexts/dates/MilestonesViewModel.h"

#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextRecords.h"
#include "contexts/dates/CountdownDialModel.h"
#include "contexts/dates/DayHolidays.h"
#include "contexts/dates/ImportantDateEditorModel.h"
#include "contexts/dates/MilestoneDaySheetModel.h"
#include "contexts/dates/MilestoneListModel.h"
#include "model/contexts/dates/HolidayDefinition.h"
#include "model/contexts/RecordSorts.h"
#include "model/ImportantDate.h"
#include "model/MilestoneRecurrence.h"
#include "model/PushScheduler.h"
#include "model/RussianWords.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/DatesSettings.h"
#include "model/settings/LookSettings.h"
#include "platform/store/ModelContext.h"
#include "ui/colors/HexColor.h"
#include "ui/screen/TextStart.h"

#include <QTimer>

#include <algorithm>

namespace tarvelo {

namespace {

bool isOnce(const ImportantDate &date)
{
    return readMilestoneRecurrence(date.recurrenceRaw()) == MilestoneRecurrence::once;
}

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(opacity);
    return colour;
}

} // namespace

MilestonesViewModel::MilestonesViewModel(QObject *parent)
    : MilestonesViewModel(ScreenEnvironment {}, AppTab::home, nullptr, parent)
{
}

MilestonesViewModel::MilestonesViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame,
                                         QObject *parent)
    : ContextViewModel(env, { RecordKind::ImportantDate }, AppContextID::milestones, tab, frame,
                       // The plus button adds a date on every tab it shows on.
                       { { AppTab::home, ContextAddAction::newRecord },
                         { AppTab::calendar, ContextAddAction::dayEntry },
                         { AppTab::overview, ContextAddAction::newRecord } },
                       parent),
      m_upcomingList(new MilestoneListModel(this)), m_activeTimers(new MilestoneListModel(this)),
      m_finishedTimers(new MilestoneListModel(this)),
      m_daySheet(this, &MilestonesViewModel::daySheetChanged,
                 [this](MilestoneDaySheetModel &sheet, const QDateTime &day) { fillDaySheet(sheet, day); })
{
    // These settings feed the marks, their colour and the chip strip. The saved selection is not
    // among them: selectIndex() and openOnHome() recompute on their own after writing it.
    m_env.settingsStore().connectChanges(this, &MilestonesViewModel::recompute,
                                         &DatesSettings::holidaysMasterEnabledChanged,
                                         &DatesSettings::disabledHolidayIdsChanged,
                                         &LookSettings::calendarVerticalScrollByContextChanged,
                                         &LookSettings::contextColorHexChanged, &LookSettings::accentPresetChanged);
    attach();
}

MilestonesViewModel::~MilestonesViewModel() = default;

void MilestonesViewModel::leaveStore()
{
    closeEditor();
    closeDaySheet();
    cancelDelete();
}

void MilestonesViewModel::enterStore()
{
    seedSampleDates();
    m_appeared = true;
    m_lastDateCount = -1; // restores the selection on the first pass
    recompute();
}

ImportantDate *MilestonesViewModel::record(const QString &key) const
{
    return ContextRecords::find<ImportantDate>(m_env, key);
}

void MilestonesViewModel::seedSampleDates()
{
    AppSettingsStore &settings = m_env.settingsStore();
    if (!m_env.store || settings.dates().milestoneSamplesSeeded())
        return;
    // Once per installation: deleting every date later must not bring the samples back.
    settings.dates().setMilestoneSamplesSeeded(true);
    // The flag is already set here, so a store that has dates also uses up the one chance. With no
    // store the flag stays clear and a later entry tries again.
    if (!ContextRecords::all<ImportantDate>(m_env).empty())
        return;
    const QDateTime now = m_env.now();
    auto sample = [&](const QString &title, const QString &emoji, int days) {
        const QDateTime date = m_env.calendar.addingDays(days, now);
        m_env.store->insert(ImportantDate::create({ .title = title,
                                                    .date = date.isValid() ? date : now,
                                                    .emoji = emoji,
                                                    .reminderOffsetsRaw = QStringLiteral("1440,0"),
                                                    .recurrenceRaw = QStringLiteral("yearly"),
                                                    .intervalYears = 1,
                                                    .linkedHolidayId = {} },
                                                  now));
    };
    sample(QStringLiteral("Отпуск"), QStringLiteral("\U0001F3D6\uFE0F"), 24);
    sample(QStringLiteral("День рождения"), QStringLiteral("\U0001F382"), 41);
}

// Picks the dates still ahead and sorts them by target, nearest first. A one-time date stays while
// daysUntil is 0 and drops out at -1; a repeating one stays whatever its count. isEnded() comes
// first because recompute() gives an ended date only an empty timing. Equal targets keep the order
// they came in.
void MilestonesViewModel::computeUpcoming(const std::vector<ImportantDate *> &dates, const Timings &timings)
{
    m_upcoming.clear();
    for (ImportantDate *date : dates)
        if (!date->isEnded() && (!isOnce(*date) || timings.at(date).daysUntil >= 0))
            m_upcoming.push_back(date);
    // Every target read at the same moment, so two never compare at different times.
    RecordSorts::stableSortByKey(
        m_upcoming, [&](const ImportantDate *date) { return RecordSorts::sortMs(timings.at(date).target); },
        std::less<qint64>());
}

// Finds the saved date at its present place: if an earlier date was added, the key matches one
// index further on. Without a match the old index is kept but cut to the last entry, so index 4
// among 3 dates becomes 2. With nothing upcoming the index is left alone.
void MilestonesViewModel::restoreSelection()
{
    if (m_upcoming.empty())
        return;
    if (const std::optional<QString> &key = m_env.settingsStore().dates().selectedMilestoneKey()) {
        for (std::size_t i = 0; i < m_upcoming.size(); ++i)
            if (m_upcoming[i]->identity() == *key) {
                m_selectedIndex = int(i);
                return;
            }
    }
    m_selectedIndex = std::min(m_selectedIndex, int(m_upcoming.size()) - 1);
}

// A missing entry falls back to the built-in hex, but an entry that cannot be read as a colour
// falls back to the accent colour instead.
QColor MilestonesViewModel::markerColour() const
{
    const AppSettingsStore &settings = m_env.settingsStore();
    const QString hex = settings.look().contextColorHex().value(QStringLiteral("milestones"), QStringLiteral("14B8A6"));
    return colorFromHex(hex).value_or(settings.look().accentColor());
}

void MilestonesViewModel::computeMarks(const std::vector<ImportantDate *> &dates, const Timings &timings)
{
    const Calendar &cal = m_env.calendar;
    const QColor colour = markerColour();
    m_marks.clear();
    for (const ImportantDate *date : dates) {
        if (date->isEnded())
            continue;
        m_marks[timings.at(date).targetDay] = colour;
        if (!isOnce(*date))
            m_marks[cal.dateOf(date->date())] = withOpacity(colour, 0.55);
    }
    const AppSettingsStore &settings = m_env.settingsStore();
    if (!settings.dates().holidaysMasterEnabled())
        return;
    const QStringList &disabled = settings.dates().disabledHolidayIds();
    const int year = cal.component(Calendar::Component::Year, calendarMonth());
    // Linked dates by holiday, found in one pass.
    std::multimap<QString, QDate> linked;
    for (const ImportantDate *date : dates)
        if (!date->linkedHolidayId().isEmpty())
            linked.emplace(date->linkedHolidayId(), cal.dateOf(date->date()));
    for (const auto &[holiday, day] : holidaysInYear(year, QSet<QString>(disabled.begin(), disabled.end()), cal)) {
        const QDate d = cal.dateOf(day);
        const auto [first, last] = linked.equal_range(holiday.id);
        // The holiday is left out if one of its linked dates, running or stopped, lies on this
        // very day. The day compared is the one stored in the date, not its current target.
        if (std::any_of(first, last, [&](const auto &entry) { return entry.second == d; }))
            continue;
        m_marks[d] = withOpacity(colour, 0.45);
    }
}

bool MilestonesViewModel::upcomingAsChips() const
{
    return m_env.settingsStore().look().calendarVerticalScroll(AppContextID::milestones) && !m_showAllUpcoming;
}

bool MilestonesViewModel::showsMoreButton() const
{
    return m_env.settingsStore().look().calendarVerticalScroll(AppContextID::milestones) && m_upcoming.size() >= 3;
}

QString MilestonesViewModel::moreButtonText() const
{
    if (m_showAllUpcoming)
        return labels().collapse;
    // The button shows from 3 dates on, so the number starts at 1; 5 dates give 3. The cast to a
    // signed type keeps the subtraction from wrapping at 0 or 1 dates.
    return QStringLiteral("Ещё %1").arg(qsizetype(m_upcoming.size()) - 2);
}

bool MilestonesViewModel::showsTimersEmpty() const
{
    return m_activeTimers->count() == 0 && m_finishedTimers->count() == 0;
}

QString MilestonesViewModel::selectedKey() const
{
    return m_selected ? m_selected->identity() : QString();
}

QString MilestonesViewModel::selectedTitle() const
{
    return m_selected ? textStart(m_selected->title()) : QString();
}

QString MilestonesViewModel::selectedEmoji() const
{
    return m_selected ? textStart(m_selected->emoji()) : QString();
}

// The order of the steps matters: timings before the upcoming order, that order before the
// selection, the selection before the dial. changed() goes last, when the values its listeners
// read are in place.
void MilestonesViewModel::recompute()
{
    const QDateTime now = m_env.now();
    const Calendar &cal = m_env.calendar;
    const std::vector<ImportantDate *> dates = ContextRecords::importantDates(m_env);
    const QDateTime todayStart = cal.startOfDay(now);
    Timings timings;
    timings.reserve(dates.size());
    for (const ImportantDate *date : dates)
        timings.emplace(date, date->isEnded() ? MilestoneTiming {} : date->timing(now, todayStart, cal));
    computeUpcoming(dates, timings);
    // The saved selection is looked up only when the number of stored dates changes, or on entry,
    // where -1 matches no count. Stopping a timer leaves the count as it is, so the index stays
    // and may then point at another date.
    if (int(dates.size()) != m_lastDateCount) {
        m_lastDateCount = int(dates.size());
        restoreSelection();
    }

    // The dial.
    const int n = int(m_upcoming.size());
    // The index may lie past the end and is cut for reading only. With index 2 of three dates,
    // stopping the third leaves n = 2, so the second is chosen and the label reads "2 из 2".
    m_selected = n == 0 ? nullptr : m_upcoming[std::size_t(std::clamp(m_selectedIndex, 0, n - 1))];
    const QDateTime target = m_selected ? timings.at(m_selected).target : QDateTime();
    m_selectedDateText = m_selected ? RussianWords::longDate(timings.at(m_selected).targetDay) : QString();
    m_positionLabel = n >= 2 ? QStringLiteral("%1 из %2").arg(std::clamp(m_selectedIndex, 0, n - 1) + 1).arg(n)
                             : QString();
    const QString key = selectedKey();
    if (key != m_dialKey) {
        // Another date gets a dial of its own, turned back to the start.
        CountdownDialModel *old = m_dial;
        m_dial = m_selected ? new CountdownDialModel(m_env, target, this) : nullptr;
        m_dialKey = key;
        emit dialChanged();
        // The old dial is destroyed after the signal and only on a later turn of the event loop,
        // so views can switch to the new one first.
        if (old)
            old->deleteLater();
    } else if (m_dial) {
        m_dial->setTargetDate(target);
    }

    // "Ближайшие".
    computeMarks(dates, timings);
    ContextCalendarMarks calendarMarks;
    for (const auto &[day, colour] : m_marks)
        calendarMarks.markedDays.insert(day, colour);
    calendarMarks.hint = labels().calendarHint;
    calendar()->setMarks(std::move(calendarMarks));
    const bool strip = m_env.settingsStore().look().calendarVerticalScroll(AppContextID::milestones);
    // Seven dates with the strip collapsed put 2 rows in the nearest list; expanded, or without
    // the strip, 5. The active timers get all 7 either way.
    const int limit = !strip || m_showAllUpcoming ? 5 : 2;
    std::vector<MilestoneRow> nearest;
    std::vector<MilestoneRow> active;
    for (int i = 0; i < n; ++i) {
        const ImportantDate &date = *m_upcoming[std::size_t(i)];
        MilestoneRow row = MilestoneRow::of(date, now, timings.at(&date), cal, i);
        // The row is copied before it is moved into the other list; in the reverse order the copy
        // would be of a moved-from row.
        if (i < limit)
            nearest.push_back(row);
        active.push_back(std::move(row));
    }
    m_upcomingList->setRows(std::move(nearest));
    m_activeTimers->setRows(std::move(active));

    // Finished timers: the last stopped first; one without a stop time by its date.
    std::vector<ImportantDate *> finished;
    for (ImportantDate *date : dates)
        if (date->isEnded())
            finished.push_back(date);
    RecordSorts::sortFinishedMilestones(finished);
    std::vector<MilestoneRow> finishedRows;
    for (const ImportantDate *date : finished)
        finishedRows.push_back(MilestoneRow::of(*date, now, timings.at(date), cal));
    m_finishedTimers->setRows(std::move(finishedRows));

    m_daySheet.refresh();
    emit changed();
}

void MilestonesViewModel::fillDaySheet(MilestoneDaySheetModel &sheet, const QDateTime &day) const
{
    const Calendar &cal = m_env.calendar;
    const QDateTime now = m_env.now();
    std::vector<ImportantDate *> events;
    // A date belongs to the day it was entered for and, when it repeats, also to the day of its
    // present target. A yearly date is therefore listed on those two days, not on the same day of
    // the years between. Stopped dates are not filtered out.
    for (ImportantDate *date : ContextRecords::importantDates(m_env))
        if (cal.isSameDay(date->date(), day) || (!isOnce(*date) && cal.isSameDay(date->targetDate(now, cal), day)))
            events.push_back(date);
    sheet.setContent(day, events, DayHolidays::on(day, m_env));
}

// An index outside the list is kept but saves no key, and recompute() cuts it when reading. The
// key is what gets saved because positions shift as dates come and go.
void MilestonesViewModel::selectIndex(int index)
{
    m_selectedIndex = index;
    if (index >= 0 && index < int(m_upcoming.size()))
        m_env.settingsStore().dates().setSelectedMilestoneKey(m_upcoming[std::size_t(index)]->identity());
    recompute();
}

void MilestonesViewModel::previous()
{
    const int n = int(m_upcoming.size());
    if (n <= 1)
        return;
    // n is added because the remainder of a negative number is negative in C++: from index 0 of 3
    // this gives (0 - 1 + 3) % 3 = 2, the last date.
    selectIndex((m_selectedIndex - 1 + n) % n);
}

void MilestonesViewModel::next()
{
    const int n = int(m_upcoming.size());
    if (n <= 1)
        return;
    selectIndex((m_selectedIndex + 1) % n);
}

void MilestonesViewModel::openEditor(const QString &identity, const QDateTime &start)
{
    m_editor.open(m_env, identity, start);
}

void MilestonesViewModel::edit(const QString &key)
{
    // An editor given a key it cannot find would start a new date, so a vanished record is turned
    // away here.
    if (record(key))
        openEditor(key, m_env.now());
}

void MilestonesViewModel::addNew(const QDateTime &start)
{
    setCalendarAddDate(start);
    openEditor({}, start);
}

void MilestonesViewModel::closeEditor()
{
    m_editor.close();
}

// Holds the key and not the record while the question is open; confirmDelete() looks it up again
// and so copes with one that vanished meanwhile.
void MilestonesViewModel::requestDelete(const QString &key)
{
    if (!record(key))
        return;
    m_deleteKey = key;
    emit changed();
}

void MilestonesViewModel::cancelDelete()
{
    m_deleteKey.clear();
    emit changed();
}

void MilestonesViewModel::deleteNow(ImportantDate *date)
{
    m_env.store->remove(date);
    m_env.pushScheduler().schedulePush(*m_env.store);
    recompute();
}

void MilestonesViewModel::confirmDelete()
{
    if (ImportantDate *date = record(m_deleteKey))
        deleteNow(date);
    m_deleteKey.clear();
    // deleteNow() has already sent changed() while the key was still set. This pass sends it again
    // with the key cleared, also when the record was gone.
    recompute();
}

// Acts only on an upcoming date; for a stopped one neither the selection nor the tab changes. The
// selection is saved before the tab switch is asked for, so whatever answers that request finds it
// in place.
void MilestonesViewModel::openOnHome(const QString &key)
{
    for (std::size_t i = 0; i < m_upcoming.size(); ++i)
        if (m_upcoming[i]->identity() == key) {
            m_selectedIndex = int(i);
            AppSettingsStore &settings = m_env.settingsStore();
            settings.dates().setSelectedMilestoneKey(key);
            settings.look().setPendingTabSwitchRaw(rawValue(AppTab::home));
            recompute();
            return;
        }
}

void MilestonesViewModel::stopTimer(const QString &key)
{
    if (ImportantDate *date = record(key)) {
        date->markEnded(m_env.now());
        m_env.pushScheduler().schedulePush(*m_env.store);
        recompute();
    }
}

void MilestonesViewModel::restartTimer(const QString &key)
{
    if (ImportantDate *date = record(key)) {
        date->resume();
        m_env.pushScheduler().schedulePush(*m_env.store);
        recompute();
    }
}

void MilestonesViewModel::toggleShowAllUpcoming()
{
    m_showAllUpcoming = !m_showAllUpcoming;
    recompute();
}

void MilestonesViewModel::dayOpened(const QDateTime &day)
{
    MilestoneDaySheetModel *sheet = m_daySheet.open(day, m_env);
    // Deleting from the sheet goes straight to deleteNow(), without the question that
    // requestDelete() raises.
    connect(sheet, &MilestoneDaySheetModel::deleteRequested, this, [this](const QString &key) {
        if (ImportantDate *date = record(key))
            deleteNow(date);
    });
    // Editing and adding close the sheet first and open the editor on the next turn.
    connect(sheet, &MilestoneDaySheetModel::editRequested, this, [this](const QString &key) {
        closeDaySheet();
        // The key arrives by reference and is copied for the delayed call. With this as its
        // context, the call is dropped if the view model is destroyed first.
        QTimer::singleShot(0, this, [this, key] { edit(key); });
    });
    connect(sheet, &MilestoneDaySheetModel::addNewRequested, this, [this] {
        closeDaySheet();
        QTimer::singleShot(0, this, [this] { openEditor({}, calendarAddDate()); });
    });
}

} // namespace tarvelo
