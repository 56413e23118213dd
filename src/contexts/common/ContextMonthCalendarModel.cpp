/*
 * Turns a month, a set of day marks and the look settings into the rows the calendar draws.
 * Setters store an input, skip equal values and end in recompute, which fills the day, strip and
 * legend models and then emits changed for the computed properties. Chevron steps move the months,
 * recompute, and only then emit monthStepped, so a host may answer with setMonth. The mode and the
 * context colour are not held here: they are read from the settings store, whose change signals
 * lead back to recompute.
 */
#include "contexts/common/ContextMonthCalendarModel.h"

#include "ui/calendar/ContextCalendarLayout.h"
#include "model/settings/AppSettingsStore.h"
#include "ui/colors/HexColor.h"
#include "ui/screen/LiveRefresh.h"
#include "ui/theme/SystemPalette.h"

#include <algorithm>
#include "model/settings/LookSettings.h"

namespace tarvelo {

namespace Layout = ContextCalendarLayout;

ContextMonthCalendarModel::ContextMonthCalendarModel(QObject *parent)
    : ContextMonthCalendarModel(ScreenEnvironment {}, AppContextID::finance, parent)
{
}

ContextMonthCalendarModel::ContextMonthCalendarModel(const ScreenEnvironment &env, AppContextID context,
                                                     QObject *parent)
    : QObject(parent)
    , m_env(env)
    , m_context(context)
    , m_days(new ContextCalendarDaysModel(this))
    , m_stripMonths(new ContextCalendarMonthsModel(this))
    , m_legend(new ContextCalendarLegendModel(this))
{
    connectSettings();
    // The day turning over moves "today"; the rest follows the inputs and settings.
    auto *refresh = new LiveRefresh(m_env, {}, this);
    connect(refresh, &LiveRefresh::refreshNeeded, this, &ContextMonthCalendarModel::recompute);
    recompute();
}

ContextMonthCalendarModel::~ContextMonthCalendarModel() = default;

void ContextMonthCalendarModel::connectSettings()
{
    // The week start shifts the blank cells and the weekday labels; the accent counts because
    // contextColor falls back to it. toggleMode relies on the scroll signal connected here, as it
    // does not recompute itself.
    m_env.settingsStore().connectChanges(this, &ContextMonthCalendarModel::recompute,
                                         &LookSettings::weekStartsOnMondayChanged,
                                         &LookSettings::contextColorHexChanged, &LookSettings::accentPresetChanged,
                                         &LookSettings::calendarVerticalScrollByContextChanged);
}

void ContextMonthCalendarModel::setContext(AppContextID context)
{
    if (context == m_context)
        return;
    m_context = context;
    recompute();
}

void ContextMonthCalendarModel::setContextRaw(const QString &raw)
{
    // An unknown raw value is ignored and the current context stays.
    if (const std::optional<AppContextID> context = appContextFromRaw(raw))
        setContext(*context);
}

void ContextMonthCalendarModel::setMonth(const QDateTime &month)
{
    if (m_monthSet && month == m_month)
        return;
    m_month = month;
    // The first month is kept as given, so 15 March stays 15 March; a later 15 April becomes the
    // first of April in both months. m_month keeps the value as passed, and that is what the
    // equality check above compares.
    if (!m_monthSet) {
        m_monthSet = true;
        m_displayedMonth = month;
        m_anchorMonth = month;
    } else {
        const QDateTime first = Layout::firstOfMonth(month, m_env.calendar);
        m_displayedMonth = first;
        m_anchorMonth = first;
    }
    // Emitted before recompute: a listener sees the new months but still the old rows.
    emit monthChanged();
    recompute();
}

void ContextMonthCalendarModel::setTappable(bool tappable)
{
    if (tappable == m_tappable)
        return;
    m_tappable = tappable;
    recompute();
}

void ContextMonthCalendarModel::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    recompute();
    // By now the rows are remade with the new appearance but the old marks; a listener that hands
    // fresh ones to setMarks causes a second recompute.
    emit darkChanged();
}

void ContextMonthCalendarModel::setMarks(ContextCalendarMarks marks)
{
    if (marks == m_marks)
        return;
    m_marks = std::move(marks);
    recompute();
}

// The displayed month can lie outside the strip, since shiftDisplayedMonth leaves the anchor
// alone, so the range spans both. A month's last day is found by adding a month and taking a day:
// 2026-02-01 gives 2026-02-28.
std::pair<QDate, QDate> ContextMonthCalendarModel::shownDays() const
{
    const QDate displayed = m_env.calendar.dateOf(m_displayedMonth);
    const QDate anchor = m_env.calendar.dateOf(m_anchorMonth);
    if (!displayed.isValid() || !anchor.isValid())
        return {};
    QDate first(displayed.year(), displayed.month(), 1);
    QDate last = first.addMonths(1).addDays(-1);
    const std::vector<QDate> strip = Layout::stripMonths(anchor);
    if (!strip.empty()) {
        first = std::min(first, strip.front());
        last = std::max(last, strip.back().addMonths(1).addDays(-1));
    }
    return { first, last };
}

bool ContextMonthCalendarModel::stripMode() const
{
    return m_env.settingsStore().look().calendarVerticalScroll(m_context);
}

QColor ContextMonthCalendarModel::contextColor() const
{
    const AppSettingsStore &settings = m_env.settingsStore();
    return colorFromHex(settings.look().contextColorHex(m_context)).value_or(settings.look().accentColor());
}

QString ContextMonthCalendarModel::monthTitle() const
{
    return Layout::monthTitle(m_env.calendar.dateOf(m_displayedMonth));
}

QString ContextMonthCalendarModel::stripYearTitle() const
{
    return Layout::stripYearTitle(m_env.calendar.dateOf(m_anchorMonth));
}

QStringList ContextMonthCalendarModel::weekdaySymbols() const
{
    return Layout::weekdaySymbols(m_env.settingsStore().look().weekStartsOnMonday());
}

QString ContextMonthCalendarModel::toggleSymbol() const
{
    return stripMode() ? QStringLiteral("rectangle.split.1x2.fill") : QStringLiteral("rectangle.split.1x2");
}

QString ContextMonthCalendarModel::toggleAccessibleName() const
{
    const ContextCalendarLabels texts;
    return stripMode() ? texts.toSingleAccessible : texts.toStripAccessible;
}

QString ContextMonthCalendarModel::toggleTooltip() const
{
    const ContextCalendarLabels texts;
    return stripMode() ? texts.toSingleTooltip : texts.toStripTooltip;
}

// Replaces the colour's alpha instead of scaling it, so a caller that wants to keep a translucent
// colour's paleness has to multiply it in, as cells does for marks.
QColor ContextMonthCalendarModel::withAlpha(const QColor &color, qreal darkAlpha, qreal lightAlpha) const
{
    QColor out = color;
    out.setAlphaF(float(m_dark ? darkAlpha : lightAlpha));
    return out;
}

QColor ContextMonthCalendarModel::vacationStart() const
{
    return withAlpha(systemColor(SystemColor::cyan, m_dark), 0.55, 0.45);
}

QColor ContextMonthCalendarModel::vacationMiddle() const
{
    return withAlpha(systemColor(SystemColor::blue, m_dark), 0.5, 0.35);
}

QColor ContextMonthCalendarModel::vacationEnd() const
{
    return withAlpha(systemColor(SystemColor::purple, m_dark), 0.45, 0.3);
}

// Builds one row per grid cell, blanks included. The ground is chosen in the order vacation, mark,
// today: a marked vacation day keeps its dot but gets the vacation ground, and a marked today
// keeps the mark's tint and gains only the ring.
std::vector<ContextCalendarDayRow> ContextMonthCalendarModel::cells(QDate month, QDate today) const
{
    const std::vector<std::optional<QDate>> grid =
        Layout::monthCells(month, m_env.settingsStore().look().weekStartsOnMonday());
    const QColor tint = contextColor();
    std::vector<ContextCalendarDayRow> rows;
    rows.reserve(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
        ContextCalendarDayRow row;
        if (!grid[i]) {
            // Blanks have no date, so the grid index keeps their keys distinct within the month.
            row.key = QStringLiteral("blank-") + QString::number(i);
            row.backgroundColor = Qt::transparent;
            row.dotColor = Qt::transparent;
            rows.push_back(std::move(row));
            continue;
        }
        const QDate day = *grid[i];
        row.key = day.toString(Qt::ISODate);
        row.isDay = true;
        row.dayNumber = QString::number(day.day());
        row.isToday = day == today;
        row.emoji = m_marks.dayEmojis.value(day);
        row.showsEmoji = !row.emoji.isEmpty();
        const auto mark = m_marks.markedDays.constFind(day);
        const bool marked = mark != m_marks.markedDays.constEnd();
        row.dotColor = marked ? *mark : QColor(Qt::transparent);
        if (m_marks.vacationDays.contains(day)) {
            row.background = DayBackground::vacation;
            row.backgroundColor = Qt::transparent;
        } else if (marked) {
            // A mark of alpha 0.5 gives a tint of 0.28 * 0.5 = 0.14 in dark and 0.09 in light.
            row.background = DayBackground::mark;
            // A paler mark (an expected day beside a marked one) keeps its paleness in the tint.
            row.backgroundColor = withAlpha(*mark, 0.28 * mark->alphaF(), 0.18 * mark->alphaF());
        } else if (row.isToday) {
            row.background = DayBackground::today;
            row.backgroundColor = Qt::transparent;
        } else {
            row.backgroundColor = Qt::transparent;
        }
        // Today is ringed whatever lies under it; its number is tinted only on the bare
        // ground, where the tint reads.
        if (row.isToday)
            row.ringColor = tint;
        row.numberTinted = row.background == DayBackground::today;
        row.tappable = m_tappable;
        rows.push_back(std::move(row));
    }
    return rows;
}

void ContextMonthCalendarModel::recompute()
{
    const Calendar &calendar = m_env.calendar;
    const QDate today = calendar.dateOf(m_env.now());
    const bool strip = stripMode();
    bool scroll = false;
    if (!strip) {
        m_days->setRows(cells(calendar.dateOf(m_displayedMonth), today));
        m_stripMonths->setRows({});
        m_stripScrollIndex = -1;
        m_lastAnchorID.clear();
    } else {
        m_days->setRows({});
        const QDate anchor = calendar.dateOf(m_anchorMonth);
        const QDate displayed = calendar.dateOf(m_displayedMonth);
        const std::vector<QDate> months = Layout::stripMonths(anchor);
        // The pool grows to the longest strip so far and is not shrunk; the month rows point to
        // these models, so they have to stay alive between passes.
        while (m_stripDays.size() < months.size())
            m_stripDays.push_back(new ContextCalendarDaysModel(this));
        std::vector<ContextCalendarMonthRow> blocks;
        m_stripScrollIndex = -1;
        for (std::size_t i = 0; i < months.size(); ++i) {
            m_stripDays[i]->setRows(cells(months[i], today));
            blocks.push_back({ Layout::monthID(months[i]), Layout::monthTitle(months[i]), m_stripDays[i] });
            if (displayed.isValid() && months[i].year() == displayed.year() && months[i].month() == displayed.month())
                m_stripScrollIndex = int(i);
        }
        m_stripMonths->setRows(std::move(blocks));
        // The strip scrolls to the displayed month when it first shows and when its anchor moves.
        const QString anchorID = Layout::monthID(anchor);
        // m_wasStrip starts false, so the first strip pass asks for a scroll. Moving the anchor
        // from March to September does too, while new marks or colours leave the anchor ID alone
        // and so do not disturb the scroll position.
        scroll = !m_wasStrip || anchorID != m_lastAnchorID;
        m_lastAnchorID = anchorID;
    }
    m_wasStrip = strip;

    std::vector<ContextCalendarLegendRow> legend;
    for (std::size_t i = 0; i < m_marks.legend.size(); ++i)
        legend.push_back({ QStringLiteral("legend-") + QString::number(i), m_marks.legend[i].color,
                           m_marks.legend[i].title });
    m_legend->setRows(std::move(legend));
    // Goes out first, so that a listener of stripScrollRequested finds the rows and
    // stripScrollIndex already current.
    emit changed();
    if (scroll)
        emit stripScrollRequested();
}

void ContextMonthCalendarModel::shiftDisplayedMonth(int months)
{
    // Only the displayed month moves; the anchor follows when the host answers monthStepped with
    // setMonth, which aligns both.
    m_displayedMonth = Layout::shiftedMonths(m_displayedMonth, months, m_env.calendar);
    recompute();
    emit monthStepped(m_displayedMonth);
}

void ContextMonthCalendarModel::shiftStrip(int months)
{
    m_anchorMonth = Layout::shiftedMonths(m_anchorMonth, months, m_env.calendar);
    // Both months move together, so the scroll that the anchor change asks for lands on the new
    // month. A host's setMonth for that same month keeps the anchor ID and asks for no second
    // scroll.
    m_displayedMonth = m_anchorMonth;
    recompute();
    emit monthStepped(m_displayedMonth);
}

void ContextMonthCalendarModel::toggleMode()
{
    AppSettingsStore &settings = m_env.settingsStore();
    // Writes the setting only; the rows change when the settings signal reaches recompute.
    settings.look().setCalendarVerticalScroll(!settings.look().calendarVerticalScroll(m_context), m_context);
}

void ContextMonthCalendarModel::tapDay(const QString &key)
{
    if (!m_tappable)
        return;
    // Keys of blank cells, such as blank-0, do not parse as a date and end here.
    const QDate day = QDate::fromString(key, Qt::ISODate);
    if (!day.isValid())
        return;
    emit dayTapped(m_env.calendar.startOfDay(day));
}

} // namespace tarvelo
