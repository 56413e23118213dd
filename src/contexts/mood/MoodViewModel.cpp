/*
 * Feeds the three tabs of the mood screen from the stored entries and writes the user's choices
 * back. `recompute` is where reading starts: it asks which tab's content is shown, fills that
 * tab's texts and models, then emits `changed` and refreshes the day sheet. The recording methods
 * and the sheet's handlers go the other way, each writing through a ledger scope without touching
 * the today card, the calendar marks or the figures, which are renewed by the next `recompute`.
 * The clock, calendar, settings and store are all reached through `m_env`.
 */
#include "contexts/mood/MoodViewModel.h"

#include "contexts/common/ChartModels.h"
#include "contexts/common/ContextCalendarMarks.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/common/ContextRecords.h"
#include "contexts/mood/MoodMomentListModel.h"
#include "model/ContextEntry.h"
#include "model/contexts/ContextEntries.h"
#include "model/contexts/mood/MoodEntries.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "platform/feedback/FeedbackCenter.h"
#include "ui/colors/HexColor.h"
#include "ui/screen/TextStart.h"

#include <QLocale>

namespace tarvelo {

namespace {

const QString &calendarHint()
{
    static const QString hint = QStringLiteral("Будущее — ожидаемое. Прошлое/сегодня — моменты и итог дня.");
    return hint;
}

} // namespace

MoodViewModel::MoodViewModel(QObject *parent) : MoodViewModel(ScreenEnvironment {}, AppTab::home, nullptr, parent) {}

// Both models are children of this object, which is why plain pointers suffice. The callback given
// to `m_daySheet` is how an open sheet gets its content, on opening as well as on `refresh`.
MoodViewModel::MoodViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame, QObject *parent)
    : ContextViewModel(env, { RecordKind::ContextEntry }, AppContextID::mood, tab, frame,
                       ContextAddActions::standard(), parent),
      m_todayMoments(new MoodMomentListModel(this)), m_trend(new TrendLineChartModel(this)),
      m_daySheet(this, &MoodViewModel::daySheetChanged,
                 [this](MoodDaySheetModel &sheet, const QDateTime &day) { fillDaySheet(sheet, day); })
{
    m_trend->setMaxValue(MoodScale::chartMaxValue);
    m_trend->setMarks(MoodScale::chartMarks());
    // Day colours and the chart line are worked out in advance and handed to the models, so a
    // change of dark mode, accent or context colour has to run the computation again.
    connect(calendar(), &ContextMonthCalendarModel::darkChanged, this, &MoodViewModel::recompute);
    m_env.settingsStore().connectChanges(this, &MoodViewModel::recompute, &LookSettings::accentPresetChanged,
                                         &LookSettings::contextColorHexChanged);
    // Kept last, so that anything it sets off finds the models and connections in place.
    attach();
}

MoodViewModel::~MoodViewModel() = default;

QColor MoodViewModel::accentColor() const
{
    return m_env.settingsStore().look().accentColor();
}

QColor MoodViewModel::contextColor() const
{
    // There are two fallbacks: a missing setting gives the built-in hex text, and a text that does
    // not parse, stored or built-in, gives the accent colour.
    const QString hex = m_env.settingsStore().look().contextColorHex().value(rawValue(AppContextID::mood),
                                                                             QStringLiteral("EC4899"));
    return colorFromHex(hex).value_or(accentColor());
}

MoodScale::Palette MoodViewModel::palette() const
{
    return { .dark = calendar()->dark(), .accent = accentColor() };
}

QColor MoodViewModel::highlightColor() const
{
    QColor colour = accentColor();
    colour.setAlphaF(0.25f);
    return colour;
}

bool MoodViewModel::showsTodayMoments() const
{
    return m_todayMoments->count() > 0;
}

void MoodViewModel::setMomentNote(const QString &note)
{
    // The guard ends the loop of a two-way binding, where the text field writes back the value it
    // has just been told of.
    if (note == m_momentNote)
        return;
    m_momentNote = note;
    emit momentNoteChanged();
}

QString MoodViewModel::frequentDetail() const
{
    return MoodScale::moodTitle(m_frequent);
}

QStringList MoodViewModel::chartRanges()
{
    QStringList out;
    for (MoodChartRange range : allMoodChartRanges)
        out.append(title(range));
    return out;
}

// Works because the enum values follow the order of `allMoodChartRanges`: index 2 is `month`, and
// `int(month)` is 2 again in `chartRangeIndex`. An index outside 0 to 3 or equal to the current
// one changes nothing. On another tab the choice is merely kept, and the chart uses it once the
// overview is computed.
void MoodViewModel::setChartRangeIndex(int index)
{
    if (index < 0 || index >= int(allMoodChartRanges.size()) || index == int(m_chartRange))
        return;
    m_chartRange = allMoodChartRanges[std::size_t(index)];
    emit chartRangeChanged();
    recompute();
}

// Without a store the previous values stay and no signal goes out. Only the shown tab is computed,
// so the members of the other two may be out of date until their tab is shown and this runs again.
void MoodViewModel::recompute()
{
    if (!m_env.store)
        return;
    const QString shown = content();
    if (shown == QLatin1String("home"))
        computeHome();
    else if (shown == QLatin1String("calendar"))
        computeCalendar();
    else if (shown == QLatin1String("overview"))
        computeOverview();
    // One signal serves nearly all the properties, so it has to follow the computing: bindings
    // then read a complete set of values. It also carries a new accent to `highlightColor`, which
    // no compute method touches.
    emit changed();
    m_daySheet.refresh();
}

void MoodViewModel::computeHome()
{
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    const Calendar &cal = m_env.calendar;
    // The clock is read once, so that the date text, the entries and the daily result agree even
    // when midnight passes meanwhile.
    const QDateTime now = m_env.now();
    const QDate today = cal.dateOf(now);
    const std::vector<ContextEntry *> entries = ContextRecords::entriesOnDays(m_env, today, today);
    const ContextEntry *daily = MoodEntries::dailyEntryOfDay(entries, now, cal);
    // The picker compares whole values, so this keeps the stored value uncut, while the title
    // below shows only its `textStart`.
    m_dailySelected = daily ? daily->value() : QString();
    m_todayTitle = daily ? textStart(daily->value()) + QLatin1Char(' ') + MoodScale::moodTitle(daily->value())
                         : QStringLiteral("Как ты сегодня?");
    m_todayDateText = QStringLiteral("Сегодня ") + russian.toString(cal.dateOf(now), QStringLiteral("d MMMM"));
    const std::vector<ContextEntry *> moments = MoodEntries::momentsOfDay(entries, now, cal);
    m_momentCountText = QStringLiteral("%1 моментов за день").arg(moments.size());
    m_todayMoments->setMoments(moments, cal);
}

void MoodViewModel::computeCalendar()
{
    // The months the calendar may show: the month itself, or the strip of eight around it.
    const QDate shown = m_env.calendar.dateOf(calendarMonth());
    const QDate month(shown.year(), shown.month(), 1);
    // For July the range runs from 1 November of the year before up to 1 April of the next,
    // exclusive: eight months on either side. Counting from the 1st matters, since `addMonths`
    // shortens a day such as the 31st in a shorter month.
    const QDate first = month.addMonths(-8);
    const QDate end = month.addMonths(9);
    ContextCalendarMarks marks;
    // The two calls treat the end differently: `entriesOnDays` includes its last day, hence
    // `addDays(-1)`, while `moodMarkedDays` stops before `end`.
    marks.markedDays = MoodStatistics::moodMarkedDays(ContextRecords::entriesOnDays(m_env, first, end.addDays(-1)),
                                                      m_env.now(), m_env.calendar, palette(), first, end);
    marks.hint = calendarHint();
    calendar()->setMarks(std::move(marks));
}

void MoodViewModel::computeOverview()
{
    const Calendar &cal = m_env.calendar;
    const QDateTime now = m_env.now();
    // The streak and the most frequent mood need the whole history, whereas the chart below loads
    // just the days of its range.
    const MoodStatistics::DailyFigures figures =
        MoodStatistics::dailyFigures(ContextRecords::all<ContextEntry>(m_env), now, cal);
    m_streakText = QStringLiteral("%1 дн.").arg(figures.streakDays);
    m_frequent = textStart(figures.mostFrequent.value_or(QString()));
    m_trend->setAccent(contextColor());
    const auto days = MoodStatistics::seriesDays(m_chartRange, now, cal);
    const std::vector<ContextEntry *> shown =
        days ? ContextRecords::entriesOnDays(m_env, days->first, days->second) : std::vector<ContextEntry *>();
    m_trend->setPoints(MoodStatistics::moodSeries(m_chartRange, shown, now, cal));
}

// Connects on every call, which relies on `open` handing out a new sheet each time; a reused one
// would write twice for one tap. The handlers take their day from `calendarAddDate` when a signal
// arrives, not from `day`, so the two must name the same day.
void MoodViewModel::openSheet(const QDateTime &day)
{
    MoodDaySheetModel *sheet = m_daySheet.open(day, m_env);
    // Called inside each handler, so a write gets the scope of its own moment rather than the one
    // from when the sheet was opened.
    const auto scope = [this] { return m_env.ledgerScope(); };
    connect(sheet, &MoodDaySheetModel::expectedChosen, this, [this, scope](const QString &emoji) {
        ContextEntries::upsertDayEntry(AppContextID::mood, MoodEntries::expectedKind, emoji, calendarAddDate(),
                                       scope());
    });
    connect(sheet, &MoodDaySheetModel::expectedCleared, this, [this, scope] {
        ContextEntries::removeDayEntries(AppContextID::mood, MoodEntries::expectedKind, calendarAddDate(), scope());
    });
    connect(sheet, &MoodDaySheetModel::momentAdded, this, [this, scope](const QString &emoji, const QString &note) {
        // The chosen day at the current hour and minute.
        const Calendar &cal = m_env.calendar;
        const QDate day = cal.dateOf(calendarAddDate());
        const QTime time = cal.local(m_env.now()).time();
        // A sheet for 3 July used at 14:05:37 gives 3 July 14:05, the seconds dropped. When the
        // calendar cannot place that time on that day, the sheet's own date is used and the moment
        // is still saved.
        QDateTime moment = cal.date(day.year(), day.month(), day.day(), time.hour(), time.minute());
        if (!moment.isValid())
            moment = calendarAddDate();
        MoodEntries::addMoodMoment(emoji, note, moment, scope());
    });
    connect(sheet, &MoodDaySheetModel::dailyChosen, this,
            [this, scope](const QString &emoji) { MoodEntries::saveDailyMood(emoji, calendarAddDate(), scope()); });
    connect(sheet, &MoodDaySheetModel::momentDeleteRequested, this,
            [scope](const QString &key) { ContextEntries::deleteContextEntry(key, scope()); });
}

// Loads the entries of the one day once and takes the moments, the expected mood and the daily
// result from that list. A missing daily result is passed as `nullopt`, distinct from a result
// with an empty value.
void MoodViewModel::fillDaySheet(MoodDaySheetModel &sheet, const QDateTime &day) const
{
    const Calendar &cal = m_env.calendar;
    const QDate date = cal.dateOf(day);
    const std::vector<ContextEntry *> entries = ContextRecords::entriesOnDays(m_env, date, date);
    const ContextEntry *daily = MoodEntries::dailyEntryOfDay(entries, day, cal);
    sheet.setContent(day, MoodEntries::momentsOfDay(entries, day, cal),
                     ContextEntries::dayEntryValue(entries, AppContextID::mood, MoodEntries::expectedKind, day, cal),
                     daily ? std::optional<QString>(daily->value()) : std::nullopt, highlightColor());
}

void MoodViewModel::recordMoment(const QString &emoji)
{
    if (!m_env.store)
        return;
    MoodEntries::addMoodMoment(emoji, m_momentNote, m_env.now(), m_env.ledgerScope());
    // Emptied only after the write above, which reads `m_momentNote`; the other way round the note
    // would be lost.
    setMomentNote(QString());
    confirm(QStringLiteral("Момент сохранён"));
}

void MoodViewModel::saveDaily(const QString &emoji)
{
    if (!m_env.store)
        return;
    MoodEntries::saveDailyMood(emoji, m_env.now(), m_env.ledgerScope());
    confirm(QStringLiteral("Итог дня сохранён"));
}

void MoodViewModel::deleteMoment(const QString &key)
{
    if (m_env.store)
        ContextEntries::deleteContextEntry(key, m_env.ledgerScope());
}

// The haptics setting silences just the feedback signal; the toast appears either way.
void MoodViewModel::confirm(const QString &toast)
{
    if (m_env.settingsStore().look().hapticsEnabled())
        emit successFeedback();
    FeedbackCenter::shared()->showToast(toast);
}

} // namespace tarvelo
