/*
 * Feeds the intimate screen: it reads entries from the store, computes the figures and pushes them
 * into the month list, the calendar marks, the weekly bars and the day sheet. recompute is the
 * central path and replaces all of these results in one pass. Opening a day creates a sheet whose
 * add and delete requests come back here and are written to the store. The day of a new entry is
 * not part of the request but comes from the calendar's add date, which must therefore be set
 * beforehand.
 */
#include "contexts/cycle/IntimateViewModel.h"

#include "contexts/common/ChartGeometry.h"
#include "contexts/common/ChartModels.h"
#include "contexts/common/ContextCalendarMarks.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/common/ContextRecords.h"
#include "contexts/common/RecentWeekWindows.h"
#include "contexts/cycle/IntimateEntryListModel.h"
#include "model/ContextEntry.h"
#include "model/contexts/ContextEntries.h"
#include "model/contexts/RecordSorts.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/LookSettings.h"
#include "platform/feedback/FeedbackCenter.h"

#include <algorithm>

namespace tarvelo {

IntimateViewModel::IntimateViewModel(QObject *parent)
    : IntimateViewModel(ScreenEnvironment {}, AppTab::home, nullptr, parent)
{
}

// The two models are children of this object, which deletes them. The day sheet gets its content
// through the callback to fillDaySheet.
IntimateViewModel::IntimateViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame, QObject *parent)
    : ContextViewModel(env, { RecordKind::ContextEntry }, AppContextID::intimate, tab, frame,
                       ContextAddActions::standard(), parent),
      m_monthEntries(new IntimateEntryListModel(this)), m_weeks(new MiniBarChartModel(this)),
      m_daySheet(this, &IntimateViewModel::daySheetChanged,
                 [this](IntimateDaySheetModel &sheet, const QDateTime &day) { fillDaySheet(sheet, day); })
{
    // Type names are baked into the rows and the colour into marks and bars, so a change to either
    // setting needs a full recompute.
    m_env.settingsStore().connectChanges(this, &IntimateViewModel::recompute, &CycleSettings::intimateTypesChanged,
                                         &LookSettings::contextColorHexChanged, &LookSettings::accentPresetChanged);
    m_weeks->setLabels(ChartGeometry::recentWeekLabels());
    // Attaching comes last, so that any recompute it sets off finds the models, the sheet and the
    // settings connections in place.
    attach();
}

IntimateViewModel::~IntimateViewModel() = default;

QColor IntimateViewModel::contextColor() const
{
    // The calendar model holds the colour, so the button, marks and bars all follow one source.
    return calendar()->contextColor();
}

QString IntimateViewModel::mostPerDayText() const
{
    return QString::number(m_summary.mostPerDay);
}

QString IntimateViewModel::dailyStreakText() const
{
    return QStringLiteral("%1 / лучший %2").arg(m_summary.currentDaily).arg(m_summary.bestDaily);
}

QString IntimateViewModel::weeklyStreakText() const
{
    return QStringLiteral("%1 / лучший %2").arg(m_summary.currentWeekly).arg(m_summary.bestWeekly);
}

bool IntimateViewModel::showsMonthList() const
{
    return m_monthEntries->count() > 0;
}

std::vector<const ContextEntry *> IntimateViewModel::intimateEntries() const
{
    const std::vector<ContextEntry *> all =
        ContextRecords::entriesOf(m_env, AppContextID::intimate, IntimateStatistics::intimateKind);
    return { all.begin(), all.end() };
}

std::vector<const ContextEntry *> IntimateViewModel::intimateEntriesBetween(qint64 fromMs, qint64 endMs) const
{
    std::vector<const ContextEntry *> out;
    // The time range alone does not select a context, so each entry is also checked for being an
    // intimate one.
    for (const ContextEntry *entry : ContextRecords::entriesBetween(m_env, fromMs, endMs))
        if (IntimateStatistics::isIntimateEntry(*entry))
            out.push_back(entry);
    return out;
}

void IntimateViewModel::recompute()
{
    const Calendar &cal = m_env.calendar;
    const QList<IntimateTypeItem> &types = m_env.settingsStore().cycle().intimateTypes();
    const QDateTime now = m_env.now();
    // Each entry is placed on its day once: the statistics of all time and the marks read the
    // same days. The weekly bars and the month's list read the entries of their own days.
    const IntimateStatistics::PlacedDays placed = IntimateStatistics::placeEntries(intimateEntries(), cal);
    // Without a span the summary gets no entries for the bars, and all six counts stay 0; the
    // all-time figures still come from `placed`.
    const std::optional<std::pair<qint64, qint64>> weeks =
        RecentWeekWindows(IntimateStatistics::weeklyWindows, now, cal).span();
    m_summary = IntimateStatistics::summarize(
        placed, weeks ? intimateEntriesBetween(weeks->first, weeks->second) : std::vector<const ContextEntry *>(), now,
        cal);

    // Without bounds for the displayed month the list is empty and the count 0, which also hides
    // the month list.
    const std::optional<ContextEntries::MonthBounds> bounds = ContextEntries::monthBounds(calendarMonth(), cal);
    std::vector<const ContextEntry *> month =
        bounds ? intimateEntriesBetween(bounds->startMs, bounds->endMs) : std::vector<const ContextEntry *>();
    // Sorting has to precede the building of rows, which are shown in the order they are made.
    RecordSorts::sortContextEntries(month, RecordSorts::EntryDateField::date, RecordSorts::DateOrder::laterFirst);
    m_monthCount = int(month.size());
    std::vector<IntimateEntryRow> rows;
    rows.reserve(month.size());
    for (const ContextEntry *entry : month)
        rows.push_back(IntimateEntryRow::monthRow(*entry, types, cal));
    m_monthEntries->setRows(std::move(rows));

    // Every day with an entry that the calendar can show, in the one colour, whatever its types.
    const QColor colour = contextColor();
    m_marks.clear();
    const auto [first, last] = calendar()->shownDays();
    // The days are ascending, so the search jumps to the first shown day and the loop stops after
    // the last, which is included. With 1 to 31 March shown and entries on 20 February, 3 March
    // and 10 April, only 3 March is marked.
    for (auto day = std::lower_bound(placed.days.begin(), placed.days.end(), first);
         day != placed.days.end() && *day <= last; ++day)
        m_marks.insert(*day, colour);
    ContextCalendarMarks marks;
    // The calendar gets a copy; the member stays filled for marks().
    marks.markedDays = m_marks;
    marks.hint = labels().calendarHint;
    calendar()->setMarks(std::move(marks));

    m_weeks->setValues({ m_summary.weeklyCounts.begin(), m_summary.weeklyCounts.end() });
    m_weeks->setAccent(colour);

    // The sheet is refreshed and `changed` emitted only after the summary, rows, marks and bars
    // are replaced, so bindings that read again see values of one pass.
    m_daySheet.refresh();
    emit changed();
}

void IntimateViewModel::openSheet(const QDateTime &day)
{
    IntimateDaySheetModel *sheet = m_daySheet.open(day, day, m_env.now(), m_env.calendar);
    // The sheet only asks for changes; the writes to the store happen in this class.
    connect(sheet, &IntimateDaySheetModel::addRequested, this, &IntimateViewModel::addEntry);
    connect(sheet, &IntimateDaySheetModel::deleteRequested, this, &IntimateViewModel::deleteEntry);
}

void IntimateViewModel::addToday()
{
    // One reading of the clock serves both calls, so they cannot land on different sides of
    // midnight. The add date is set because addEntry takes its day from there, not from the sheet.
    const QDateTime now = m_env.now();
    setCalendarAddDate(now);
    openSheet(now);
}

void IntimateViewModel::fillDaySheet(IntimateDaySheetModel &sheet, const QDateTime &day) const
{
    const Calendar &cal = m_env.calendar;
    const QDate target = cal.dateOf(day);
    std::vector<const ContextEntry *> dayEntries;
    // The same day is passed as both ends of the range, and entries of other contexts are dropped.
    for (const ContextEntry *entry : ContextRecords::entriesOnDays(m_env, target, target))
        if (IntimateStatistics::isIntimateEntry(*entry))
            dayEntries.push_back(entry);
    // The sheet orders by creation time, while the month list orders by the entry's own date.
    RecordSorts::sortContextEntriesByCreatedAt(dayEntries);
    const QList<IntimateTypeItem> &types = m_env.settingsStore().cycle().intimateTypes();
    std::vector<IntimateEntryRow> rows;
    rows.reserve(dayEntries.size());
    for (const ContextEntry *entry : dayEntries)
        rows.push_back(IntimateEntryRow::dayRow(*entry, types, cal));
    sheet.setContent(std::move(rows), types);
}

void IntimateViewModel::addEntry(int hour, int minute, const QString &typeId, const QString &note)
{
    // Without a store nothing is written, and neither haptic nor toast claims that it was.
    if (!m_env.store)
        return;
    const Calendar &cal = m_env.calendar;
    const QDate day = cal.dateOf(calendarAddDate());
    // The add date gives the day and the sheet the time: 5 March with 14 and 30 becomes 5 March,
    // 14:30. If the calendar yields no valid moment for them, the add date is used with its own
    // time.
    QDateTime date = day.isValid() ? cal.date(day.year(), day.month(), day.day(), hour, minute) : QDateTime();
    if (!date.isValid())
        date = calendarAddDate();
    ContextEntries::insertContextEntry(AppContextID::intimate, date, IntimateStatistics::intimateKind, typeId, note,
                                       std::nullopt, m_env.ledgerScope());
    FeedbackCenter &feedback = *FeedbackCenter::shared();
    if (m_env.settingsStore().look().hapticsEnabled())
        feedback.playHaptic(Haptic::success);
    feedback.showToast(QStringLiteral("Запись добавлена"));
}

void IntimateViewModel::deleteEntry(const QString &key)
{
    // Only the store is touched here; rows, marks and figures change when recompute next runs.
    if (m_env.store)
        ContextEntries::deleteContextEntry(key, m_env.ledgerScope());
}

} // namespace tarvelo
