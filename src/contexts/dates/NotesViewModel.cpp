#include "contexts/dates/NotesViewModel.h"

#include "contexts/common/ContextCalendarMarks.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/common/ContextRecords.h"
#include "contexts/dates/DayHolidays.h"
#include "contexts/dates/NoteEventListModel.h"
#include "contexts/dates/NotesDaySheetModel.h"
#include "model/contexts/RecordSorts.h"
#include "model/ImportantDate.h"
#include "model/NoteEvent.h"
#include "model/PushScheduler.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/DatesSettings.h"
#include "model/settings/LookSettings.h"
#include "platform/store/ModelContext.h"
#include "ui/screen/TextStart.h"
#include "ui/theme/SystemPalette.h"

#include <algorithm>

namespace tarvelo {

namespace {

constexpr int upcomingShown = 8;

/// The day a yearly note falls on in `year`: its month and day formed leniently, so
/// 29 February lands on 1 March in a common year.
QDate yearlyDay(const NoteEvent &note, int year, const Calendar &cal)
{
    const QDate stored = cal.dateOf(note.date());
    if (!stored.isValid())
        return {};
    return cal.dateOf(cal.date(year, stored.month(), stored.day()));
}

} // namespace

NotesViewModel::NotesViewModel(QObject *parent) : NotesViewModel(ScreenEnvironment {}, AppTab::home, nullptr, parent)
{
}

NotesViewModel::NotesViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame, QObject *parent)
    : ContextViewModel(env, { RecordKind::NoteEvent, RecordKind::ImportantDate }, AppContextID::notes, tab, frame,
                       ContextAddActions::standard(), parent),
      m_today(new NoteEventListModel(this)), m_upcoming(new NoteEventListModel(this)),
      m_daySheet(this, &NotesViewModel::daySheetChanged,
                 [this](NotesDaySheetModel &sheet, const QDateTime &day) { fillDaySheet(sheet, day); })
{
    connect(calendar(), &ContextMonthCalendarModel::darkChanged, this, &NotesViewModel::recompute);
    m_env.settingsStore().connectChanges(this, &NotesViewModel::recompute, &DatesSettings::holidaysMasterEnabledChanged,
                                         &DatesSettings::disabledHolidayIdsChanged, &LookSettings::accentPresetChanged);
    attach();
}

NotesViewModel::~NotesViewModel() = default;

QColor NotesViewModel::reminderColor(bool dark)
{
    return systemColor(SystemColor::orange, dark);
}

QColor NotesViewModel::linkedColor(bool dark)
{
    return systemColor(SystemColor::teal, dark);
}

std::vector<NoteEvent *> NotesViewModel::notesInQueryOrder() const
{
    std::vector<NoteEvent *> notes = ContextRecords::all<NoteEvent>(m_env);
    RecordSorts::sortNoteEventsByDate(notes);
    return notes;
}

bool NotesViewModel::showsEmpty() const
{
    return m_today->count() == 0;
}

std::vector<NoteEvent *> NotesViewModel::eventsOn(const std::vector<NoteEvent *> &notes, const QDateTime &day) const
{
    const Calendar &cal = m_env.calendar;
    const QDate target = cal.dateOf(day);
    std::vector<NoteEvent *> out;
    for (NoteEvent *note : notes) {
        const QDate on = note->isYearly() ? yearlyDay(*note, target.year(), cal) : cal.dateOf(note->date());
        if (on.isValid() && on == target)
            out.push_back(note);
    }
    return out;
}

std::vector<NoteEvent *> NotesViewModel::eventsOn(const QDateTime &day) const
{
    return eventsOn(notesInQueryOrder(), day);
}

std::vector<HolidayOnDate> NotesViewModel::holidaysOn(const QDateTime &day) const
{
    return DayHolidays::on(day, m_env);
}

void NotesViewModel::computeMarks(const std::vector<NoteEvent *> &notes, const std::vector<ImportantDate *> &dates,
                                  int year, QDate first, QDate last)
{
    const Calendar &cal = m_env.calendar;
    const AppSettingsStore &settings = m_env.settingsStore();
    // The marks take the calendar's appearance: the system colours differ in the dark.
    const bool dark = calendar()->dark();
    const QColor orange = systemColor(SystemColor::orange, dark);
    const QColor accent = settings.look().accentColor();
    // Later writes win: notes, then important dates, then holidays.
    m_marks.clear();
    const auto mark = [&](QDate day, const QColor &colour) {
        if (day.isValid() && day >= first && day <= last)
            m_marks[day] = colour;
    };
    DayKeyer days(cal); // the notes come in stored-date order
    for (const NoteEvent *note : notes) {
        if (note->isYearly())
            mark(yearlyDay(*note, year, cal), orange);
        else
            mark(days.dayOf(note->date()), note->isReminder() ? orange : accent);
    }
    const QColor teal = systemColor(SystemColor::teal, dark);
    DayKeyer dateDays(cal);
    for (const ImportantDate *date : dates)
        mark(dateDays.dayOf(date->date()), teal);
    if (!settings.dates().holidaysMasterEnabled())
        return;
    QColor pink = systemColor(SystemColor::pink, dark);
    pink.setAlphaF(0.7);
    const QStringList &disabled = settings.dates().disabledHolidayIds();
    for (const auto &[holiday, day] : holidaysInYear(year, QSet<QString>(disabled.begin(), disabled.end()), cal))
        mark(cal.dateOf(day), pink);
}

void NotesViewModel::feedCalendar()
{
    ContextCalendarMarks marks;
    for (const auto &[day, colour] : m_marks)
        marks.markedDays.insert(day, colour);
    marks.hint = labels().calendarHint;
    calendar()->setMarks(std::move(marks));
}

QVariantMap NotesViewModel::markedDays() const
{
    QVariantMap out;
    for (const auto &[day, colour] : m_marks)
        out.insert(day.toString(Qt::ISODate), colour);
    return out;
}

void NotesViewModel::recompute()
{
    const QDateTime now = m_env.now();
    const Calendar &cal = m_env.calendar;
    // Today's bounds once; every note is then two comparisons of milliseconds.
    const qint64 startMs = cal.startOfDay(now).toMSecsSinceEpoch();
    const qint64 endMs = cal.startOfDay(cal.dateOf(now).addDays(1)).toMSecsSinceEpoch();
    const auto isToday = [&](qint64 ms) { return ms >= startMs && ms < endMs; };
    // The marked days: those of the shown month's year, in which yearly notes and holidays are
    // marked, and the others the calendar can show. Marks of other days are never drawn.
    auto [first, last] = calendar()->shownDays();
    const int year = cal.component(Calendar::Component::Year, calendarMonth());
    const bool shows = first.isValid() && last.isValid();
    if (shows) {
        first = std::min(first, QDate(year, 1, 1));
        last = std::max(last, QDate(year, 12, 31));
    }
    const qint64 shownFromMs = shows ? cal.startOfDay(first).toMSecsSinceEpoch() : 0;
    const qint64 shownEndMs = shows ? cal.startOfDay(last.addDays(1)).toMSecsSinceEpoch() : 0;
    const auto isShown = [&](qint64 ms) { return shows && ms >= shownFromMs && ms < shownEndMs; };

    // One walk over years of notes in store order keeps today's, the upcoming and the shown
    // ones; only those are put in stored-date order, which a stable sort of a part gives as the
    // sort of the whole would.
    std::vector<NoteEvent *> todays;
    std::vector<NoteEvent *> upcoming;
    std::vector<NoteEvent *> shown;
    for (NoteEvent *note : ContextRecords::all<NoteEvent>(m_env)) {
        const qint64 dateMs = RecordSorts::sortMs(note->date());
        // A one-off note's next occurrence is its date.
        const qint64 nextMs = note->isYearly() ? RecordSorts::sortMs(note->nextOccurrence(now, cal)) : dateMs;
        if (isToday(dateMs) || isToday(nextMs))
            todays.push_back(note);
        if (nextMs >= startMs)
            upcoming.push_back(note);
        // A yearly note is marked in the shown month's year, whatever its date.
        if (note->isYearly() || isShown(dateMs))
            shown.push_back(note);
    }

    // Today's notes keep the stored-date order: yearly ones of earlier years come first.
    RecordSorts::sortNoteEventsByDate(todays);
    std::vector<NoteEventRow> todayRows;
    todayRows.reserve(todays.size());
    for (const NoteEvent *note : todays)
        todayRows.push_back(NoteEventRow::of(*note, now, cal));
    m_today->setRows(std::move(todayRows));

    RecordSorts::sortNoteEventsByDate(upcoming);
    RecordSorts::sortNoteEventsByNextOccurrence(upcoming, now, cal);
    m_upcomingCount = int(upcoming.size());
    m_upcomingDetail = upcoming.empty() ? QStringLiteral("добавь первое событие")
                                        : QStringLiteral("ближайшее: ") + textStart(upcoming.front()->title());
    std::vector<NoteEventRow> upcomingRows;
    for (std::size_t i = 0; i < upcoming.size() && i < std::size_t(upcomingShown); ++i)
        upcomingRows.push_back(NoteEventRow::of(*upcoming[i], now, cal));
    m_upcoming->setRows(std::move(upcomingRows));

    RecordSorts::sortNoteEventsByDate(shown);
    std::vector<ImportantDate *> dates = ContextRecords::all<ImportantDate>(m_env);
    std::erase_if(dates, [&](const ImportantDate *date) { return !isShown(RecordSorts::sortMs(date->date())); });
    computeMarks(shown, dates, year, first, last);
    feedCalendar();
    m_daySheet.refresh();
    emit changed();
}

void NotesViewModel::fillDaySheet(NotesDaySheetModel &sheet, const QDateTime &day) const
{
    std::vector<ImportantDate *> dayDates;
    for (ImportantDate *date : ContextRecords::importantDates(m_env))
        if (m_env.calendar.isSameDay(date->date(), day))
            dayDates.push_back(date);
    sheet.setContent(eventsOn(day), holidaysOn(day), dayDates);
}

void NotesViewModel::openSheet(const QDateTime &day, const QString &editing)
{
    setCalendarAddDate(day);
    m_daySheet.open(day, m_env, day, editing);
}

void NotesViewModel::openEditor(const QString &key)
{
    // A yearly note opens on the day it was stored for, not on this year's.
    if (NoteEvent *note = ContextRecords::find<NoteEvent>(m_env, key))
        openSheet(note->date(), key);
}

void NotesViewModel::deleteNote(const QString &key)
{
    NoteEvent *note = ContextRecords::find<NoteEvent>(m_env, key);
    if (!note)
        return;
    m_env.store->remove(note);
    m_env.pushScheduler().schedulePush(*m_env.store);
    recompute();
}

} // namespace tarvelo
