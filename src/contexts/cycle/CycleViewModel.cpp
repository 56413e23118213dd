/*
 * Drives the cycle screen from settings, the clock and stored entries. recompute() derives the
 * accent, cycle day and phase, fills only the content being shown, refreshes the day sheet and
 * then emits changed(). Actions that edit marks write through CycleMarks and call recompute()
 * afterwards, so the screen is read back from the records. The day sheet joins the same loop: it
 * emits a signal, a handler here writes, and the refresh brings the new readings back to it.
 */
#include "contexts/cycle/CycleViewModel.h"

#include "contexts/common/ChartModels.h"
#include "contexts/common/ContextCalendarMarks.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/common/ContextRecords.h"
#include "contexts/common/RecentWeekWindows.h"
#include "contexts/cycle/CycleCalendarMarks.h"
#include "contexts/cycle/CycleContraception.h"
#include "contexts/cycle/CycleStatistics.h"
#include "contexts/cycle/CycleTexts.h"
#include "contexts/cycle/FlowChipListModel.h"
#include "model/ContextEntry.h"
#include "model/contexts/cycle/CycleArithmetic.h"
#include "model/contexts/cycle/CycleMarks.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/LookSettings.h"
#include "platform/feedback/FeedbackCenter.h"
#include "ui/colors/HexColor.h"
#include "ui/screen/TextStart.h"
#include "ui/theme/SystemPalette.h"

namespace tarvelo {

namespace {

// The colour is a by-value copy, so the caller's own colour keeps its opacity.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

CycleViewModel::CycleViewModel(QObject *parent) : CycleViewModel(ScreenEnvironment {}, AppTab::home, nullptr, parent)
{
}

// The chip and chart models are children of this object and are deleted with it. The sheet holder
// receives the signal for sheet changes and a callback that fills a sheet for its day.
CycleViewModel::CycleViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame, QObject *parent)
    : ContextViewModel(env, { RecordKind::ContextEntry }, AppContextID::cycle, tab, frame,
                       ContextAddActions::standard(), parent),
      m_symptoms(new FlowChipListModel(this)), m_discharge(new FlowChipListModel(this)),
      m_contraceptionChips(new FlowChipListModel(this)), m_weeks(new MiniBarChartModel(this)),
      m_daySheet(this, &CycleViewModel::daySheetChanged,
                 [this](CycleDaySheetModel &sheet, const QDateTime &day) { fillDaySheet(sheet, day); })
{
    // The captions are fixed, so they are set once; computeOverview() replaces only the bar values
    // and the accent.
    m_weeks->setLabels(weeklyBleedingLabels());
    // Tones are stored as finished colours for a light or dark calendar, so a theme change has to
    // compute them again.
    connect(calendar(), &ContextMonthCalendarModel::darkChanged, this, &CycleViewModel::recompute);
    // Each setting read by the compute functions needs its signal here, or the screen would keep
    // showing the old value until something else triggers recompute().
    m_env.settingsStore().connectChanges(
        this, &CycleViewModel::recompute, &CycleSettings::cyclePeriodStartChanged,
        &CycleSettings::cycleLengthDaysChanged, &CycleSettings::cyclePeriodLengthDaysChanged,
        &CycleSettings::cycleContraceptiveKindRawChanged, &CycleSettings::contraceptiveTimeTextChanged,
        &CycleSettings::cycleCustomSymptomsChanged, &CycleSettings::cycleCustomDischargeChanged,
        &LookSettings::contextColorHexChanged, &LookSettings::accentPresetChanged);
    // Called last, once the models, the sheet holder and the connections are in place.
    attach();
}

CycleViewModel::~CycleViewModel() = default;

// Copies pointers only, adding const to what they point at; the entries themselves are not
// duplicated, so the result must not be used after they are gone.
std::vector<const ContextEntry *> CycleViewModel::entries() const
{
    const std::vector<ContextEntry *> all = ContextRecords::all<ContextEntry>(m_env);
    return { all.begin(), all.end() };
}

std::vector<const ContextEntry *> CycleViewModel::entriesOnDays(QDate first, QDate last) const
{
    const std::vector<ContextEntry *> shown = ContextRecords::entriesOnDays(m_env, first, last);
    return { shown.begin(), shown.end() };
}

QString CycleViewModel::quickMarkText() const
{
    return m_todayBleeding ? QStringLiteral("Менструация отмечена") : QStringLiteral("Была менструация сегодня");
}

QColor CycleViewModel::dayNumberColor() const
{
    return systemColor(SystemColor::pink, calendar()->dark());
}

QString CycleViewModel::pillText() const
{
    return m_pillTaken ? QStringLiteral("Таблетка принята ✓") : QStringLiteral("Отметить приём таблетки");
}

QString CycleViewModel::pillSymbol() const
{
    return m_pillTaken ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("pills.fill");
}

QStringList CycleViewModel::phaseNames()
{
    return cyclePhaseNames();
}

// Walks the same list that phaseNames() returns, so the description at an index belongs to the
// name at that index.
QStringList CycleViewModel::phaseDescriptions()
{
    QStringList out;
    for (const QString &name : cyclePhaseNames())
        out << cyclePhaseInfo(name).description;
    return out;
}

// Three tones share pink and differ only in opacity: full for recorded bleeding, 0.55 for an
// expected period and 0.35 for a day with only a note, symptom or discharge.
QColor CycleViewModel::toneColor(CycleDayTone tone, bool dark)
{
    switch (tone) {
    case CycleDayTone::expectedPeriod: return withAlpha(systemColor(SystemColor::pink, dark), 0.55);
    case CycleDayTone::ovulation: return systemColor(SystemColor::purple, dark);
    case CycleDayTone::fertile: return withAlpha(systemColor(SystemColor::orange, dark), 0.7);
    case CycleDayTone::bleeding: return systemColor(SystemColor::pink, dark);
    case CycleDayTone::noted: return withAlpha(systemColor(SystemColor::pink, dark), 0.35);
    }
    return {};
}

void CycleViewModel::recompute()
{
    const CycleSettings &cycle = m_env.settingsStore().cycle();
    const LookSettings &look = m_env.settingsStore().look();
    const QDateTime now = m_env.now();
    const Calendar &cal = m_env.calendar;
    // A missing or unreadable context colour falls back to the general accent. This runs before
    // the sheet refresh below, which passes the accent on.
    m_accent = colorFromHex(look.contextColorHex(AppContextID::cycle)).value_or(look.accentColor());
    // The qualified name selects the free function even where a class member shares its name.
    m_cycleDay = tarvelo::cycleDay(cycle.cyclePeriodStart(), cycle.cycleLengthDays(), now, cal);
    m_phaseName = m_cycleDay ? cyclePhaseName(*m_cycleDay, cycle.cycleLengthDays()) : QString();
    // Without a cycle day the phase name stays empty, but the explanation still needs a text, so
    // it shows the follicular phase.
    const CyclePhaseInfo info = cyclePhaseInfo(m_cycleDay ? m_phaseName : QStringLiteral("Фолликулярная"));
    m_phaseInfoTitle = info.title;
    m_phaseInfoText = info.description;

    // Only the visible content is computed; fields of the others keep their last values, so code
    // that needs current marks should read the records and not those fields.
    if (content() == QLatin1String("home"))
        computeHome();
    else if (content() == QLatin1String("calendar"))
        computeCalendar();
    else if (content() == QLatin1String("overview"))
        computeOverview();
    // The sheet is refreshed whatever content is showing, because it has its own readings of the
    // day it was opened for.
    m_daySheet.refresh();
    emit changed();
}

// Relies on m_cycleDay, which recompute() sets first. The marks come from today's entries alone,
// which is all that marksOn() is asked about here.
void CycleViewModel::computeHome()
{
    const CycleSettings &cycle = m_env.settingsStore().cycle();
    const QDateTime now = m_env.now();
    const Calendar &cal = m_env.calendar;
    const int length = cycle.cycleLengthDays();
    m_headline = CycleTexts::todayHeadline(daysUntilNextCycle(cycle.cyclePeriodStart(), length, now, cal));
    m_todayLine = CycleTexts::todayLine(cal.dateOf(now));
    m_dayCaption = m_cycleDay ? cycleDayCaption(*m_cycleDay, length) : QString();

    const QDate day = cal.dateOf(now);
    const CycleMarks::DayMarks today = CycleMarks::marksOn(now, entriesOnDays(day, day), cal);
    m_todayBleeding = today.bleeding;
    m_symptoms->setOptions(cycle.allCycleSymptoms(), today.symptoms);
    m_discharge->setOptions(cycle.allCycleDischarges(), today.discharge);

    const std::optional<CycleContraceptiveKind> kind = cycleContraceptiveKindFromRaw(cycle.cycleContraceptiveKindRaw());
    // An unknown raw value and an explicit "none" both become an empty optional, which also makes
    // toggleContraceptionChip() do nothing.
    m_contraceptive = kind && *kind != CycleContraceptiveKind::none ? kind : std::nullopt;
    // The text and chip helpers take a plain kind, so an empty optional is passed to them as none.
    const CycleContraceptiveKind shown = m_contraceptive.value_or(CycleContraceptiveKind::none);
    m_contraceptionSubtitle = CycleContraception::subtitle(shown, cycle.contraceptiveTimeText());
    m_contraceptionAdvice = CycleContraception::advice(shown);
    // The pill mark is looked up directly, since pills have no chip pair and selectedChips()
    // ignores their value.
    m_pillTaken = today.contraceptives.contains(CycleContraception::pillValue);
    m_contraceptionChips->setOptions(CycleContraception::chips(shown),
                                     CycleContraception::selectedChips(shown, today.contraceptives));
}

// Loads the entries of the calendar's window, turns their tones into colours and hands them to the
// calendar with the legend and hint.
void CycleViewModel::computeCalendar()
{
    const CycleSettings &cycle = m_env.settingsStore().cycle();
    const bool dark = calendar()->dark();
    const auto window = cycleCalendarWindow(calendarMonth(), m_env.calendar);
    // With a valid month only the window's entries are loaded. Without one all entries are passed,
    // matching cycleCalendarMarks(), which then applies no date limits.
    const QHash<QDate, CycleDayTone> tones = cycleCalendarMarks(
        cycle.cyclePeriodStart(), cycle.cycleLengthDays(), cycle.cyclePeriodLengthDays(), calendarMonth(),
        window ? entriesOnDays(window->first, window->second) : entries(), m_env.calendar);
    // Indexed by the tone's enumerator value, 0 to 4, so each colour is worked out once and not
    // for every day. A new tone needs a larger array and a place in the list below.
    std::array<QColor, 5> colours {};
    for (CycleDayTone tone : { CycleDayTone::expectedPeriod, CycleDayTone::ovulation, CycleDayTone::fertile,
                               CycleDayTone::bleeding, CycleDayTone::noted })
        colours[std::size_t(tone)] = toneColor(tone, dark);
    m_markedDays.clear();
    m_markedDays.reserve(tones.size());
    for (auto it = tones.cbegin(); it != tones.cend(); ++it)
        m_markedDays.insert(it.key(), colours[std::size_t(it.value())]);
    ContextCalendarMarks marks;
    marks.markedDays = m_markedDays;
    // The legend uses the same toneColor() and theme as the days, so its swatches match them; the
    // noted tone has no legend entry.
    marks.legend = {
        { toneColor(CycleDayTone::bleeding, dark), QStringLiteral("Менструация (факт)") },
        { toneColor(CycleDayTone::expectedPeriod, dark), QStringLiteral("Ожидаемая") },
        { toneColor(CycleDayTone::fertile, dark), QStringLiteral("Фертильное окно") },
        { toneColor(CycleDayTone::ovulation, dark), QStringLiteral("Овуляция") },
    };
    marks.hint = QStringLiteral("День: менструация, симптомы, выделения, заметка. История не сбрасывается.");
    calendar()->setMarks(std::move(marks));
}

// Fills the figures and the weekly bleeding chart of the overview.
void CycleViewModel::computeOverview()
{
    const CycleSettings &cycle = m_env.settingsStore().cycle();
    const QDateTime now = m_env.now();
    const Calendar &cal = m_env.calendar;
    const std::optional<QDateTime> &anchor = cycle.cyclePeriodStart();
    m_lengthValue = CycleTexts::lengthValue(cycle.cycleLengthDays());
    m_anchorDetail = anchor ? CycleTexts::anchorCaption(cal.dateOf(*anchor)) : QStringLiteral("якорь не задан");
    const std::optional<QDate> next = nextCycleStart(anchor, cycle.cycleLengthDays(), now, cal);
    // A missing or invalid date gives an empty text, so no malformed day and month are formatted.
    m_nextPeriodText = next && next->isValid() ? CycleTexts::dayAndMonth(*next) : QString();
    // The span uses the same count, moment and calendar as weeklyBleedingCounts(), so the loaded
    // range covers exactly the windows counted there. A shorter range would lose marks from the
    // oldest bars.
    const std::optional<std::pair<qint64, qint64>> weeks = RecentWeekWindows(weeklyBleedingWindows, now, cal).span();
    std::vector<const ContextEntry *> recent;
    // Without windows the list stays empty and the eight counts come out as zero.
    if (weeks)
        for (const ContextEntry *entry : ContextRecords::entriesBetween(m_env, weeks->first, weeks->second))
            recent.push_back(entry);
    const std::array<double, 8> counts = weeklyBleedingCounts(recent, now, cal);
    m_weekValues.assign(counts.begin(), counts.end());
    m_weeks->setValues(m_weekValues);
    m_weeks->setAccent(systemColor(SystemColor::pink, calendar()->dark()));
}

// The present state is read from the records, not from m_todayBleeding, which is updated only
// while the home content is shown. One scope serves both the reading and the write, so they use
// the same moment even if midnight passes between them.
void CycleViewModel::toggleTodayBleeding()
{
    if (!m_env.store)
        return;
    const LedgerScope scope = m_env.ledgerScope();
    const bool marked = CycleMarks::marksOn(scope.now, entries(), scope.calendar).bleeding;
    CycleMarks::setBleeding(scope.now, !marked, scope);
    // Set before recompute(), so the new value is in place when changed() goes out.
    m_bleedingFlash = !marked;
    FeedbackCenter::shared()->showToast(marked ? QStringLiteral("Отметка снята") : QStringLiteral("Отмечено на сегодня"));
    recompute();
}

void CycleViewModel::toggleSymptom(const QString &symptom, bool on)
{
    if (!m_env.store)
        return;
    // The mark is written for the scope's own moment, that is today; the day sheet's handler
    // writes the same kind of mark for the day it was opened on.
    const LedgerScope scope = m_env.ledgerScope();
    CycleMarks::setMark(CycleMarks::kind::symptom, symptom, on, scope.now, scope);
    recompute();
}

void CycleViewModel::toggleDischarge(const QString &discharge, bool on)
{
    if (!m_env.store)
        return;
    const LedgerScope scope = m_env.ledgerScope();
    CycleMarks::setMark(CycleMarks::kind::discharge, discharge, on, scope.now, scope);
    recompute();
}

void CycleViewModel::togglePillTaken()
{
    if (!m_env.store)
        return;
    const LedgerScope scope = m_env.ledgerScope();
    // Copied first, so that the write and the toast describe the same change.
    const bool taken = m_pillTaken;
    CycleMarks::setMark(CycleMarks::kind::contraceptive, CycleContraception::pillValue, !taken, scope.now, scope);
    FeedbackCenter::shared()->showToast(taken ? QStringLiteral("Приём снят") : QStringLiteral("Таблетка принята"));
    recompute();
}

void CycleViewModel::toggleContraceptionChip(const QString &chip, bool on)
{
    // Without a contraceptive method there is no chip pair to translate the label with.
    if (!m_env.store || !m_contraceptive)
        return;
    // For a patch, "На коже" becomes patch_on. A pill has no chips, so its value is empty and
    // nothing is written.
    const QString value = CycleContraception::chipValue(*m_contraceptive, chip);
    if (value.isEmpty())
        return;
    const LedgerScope scope = m_env.ledgerScope();
    CycleMarks::setMark(CycleMarks::kind::contraceptive, value, on, scope.now, scope);
    recompute();
}

void CycleViewModel::openMoodContext()
{
    LookSettings &look = m_env.settingsStore().look();
    // The context is set before the tab request, so whoever reacts to the request already finds
    // mood active.
    look.setActiveContextID(AppContextID::mood);
    look.setPendingTabSwitchRaw(QStringLiteral("home"));
}

void CycleViewModel::showPhaseInfo()
{
    // The guard here and in closePhaseInfo() keeps phaseInfoChanged() to real changes of state.
    if (m_showingPhaseInfo)
        return;
    m_showingPhaseInfo = true;
    emit phaseInfoChanged();
}

void CycleViewModel::closePhaseInfo()
{
    if (!m_showingPhaseInfo)
        return;
    m_showingPhaseInfo = false;
    emit phaseInfoChanged();
}

// Opens a sheet for the day and connects its signals to writes. Each handler ends with
// recompute(), which refreshes both the screen and the open sheet.
void CycleViewModel::openDaySheet(const QDateTime &day)
{
    CycleDaySheetModel *sheet = m_daySheet.open(day);
    // The sheet hands every change here; each write reads the day the sheet was opened for.
    const auto scope = [this] { return m_env.ledgerScope(); };
    // The handlers run after this function has returned, so they hold a copy of the day and not
    // the reference. The scope is a function for the same reason: each write asks for a new one
    // instead of reusing the moment the sheet was opened.
    const QDateTime date = day;
    connect(sheet, &CycleDaySheetModel::bleedingToggled, this, [this, scope, date](bool on) {
        CycleMarks::setBleeding(date, on, scope());
        recompute();
    });
    // StartBleeding::write asks for the bleeding mark along with the start. If the switch was off,
    // startCycleHere() then sends bleedingToggled(true) as well, so a second bleeding write for
    // the same day follows this one.
    connect(sheet, &CycleDaySheetModel::periodStartRequested, this, [this, scope, date] {
        CycleMarks::markCycleStart(date, CycleMarks::StartBleeding::write, m_env.settingsStore().cycle(), scope());
        recompute();
    });
    // Takes the cycle settings as well as the day, as setting the start does, because the
    // forecast's anchor is kept in the settings and not in the entries alone.
    connect(sheet, &CycleDaySheetModel::periodStartCleared, this, [this, scope, date] {
        CycleMarks::clearCycleStart(date, m_env.settingsStore().cycle(), scope());
        recompute();
    });
    connect(sheet, &CycleDaySheetModel::ovulationToggled, this, [this, scope, date](bool on) {
        CycleMarks::setOvulation(date, on, scope());
        recompute();
    });
    connect(sheet, &CycleDaySheetModel::symptomToggled, this, [this, scope, date](const QString &text, bool on) {
        CycleMarks::setMark(CycleMarks::kind::symptom, text, on, date, scope());
        recompute();
    });
    connect(sheet, &CycleDaySheetModel::dischargeToggled, this, [this, scope, date](const QString &text, bool on) {
        CycleMarks::setMark(CycleMarks::kind::discharge, text, on, date, scope());
        recompute();
    });
    connect(sheet, &CycleDaySheetModel::noteAdded, this, [this, scope, date](const QString &text) {
        CycleMarks::addNote(date, text, scope());
        recompute();
    });
    // A note is found by its key alone, so this handler captures no date.
    connect(sheet, &CycleDaySheetModel::noteDeleted, this, [this, scope](const QString &key) {
        CycleMarks::deleteNote(key, scope());
        recompute();
    });
}

// Reads the day's records again on each refresh and passes complete readings; setReadings()
// decides which of them an already filled sheet accepts.
void CycleViewModel::fillDaySheet(CycleDaySheetModel &sheet, const QDateTime &day) const
{
    const CycleSettings &cycle = m_env.settingsStore().cycle();
    const QDate date = m_env.calendar.dateOf(day);
    const CycleMarks::DayMarks marks = CycleMarks::marksOn(day, entriesOnDays(date, date), m_env.calendar);
    CycleDayReadings readings;
    readings.day = m_env.calendar.dateOf(day);
    readings.bleeding = marks.bleeding;
    readings.periodStart = marks.periodStart;
    readings.ovulation = marks.ovulation;
    readings.symptoms = marks.symptoms;
    readings.discharge = marks.discharge;
    for (const ContextEntry *note : marks.notes)
        readings.notes.push_back(
            { note->identity(), note->note().isEmpty() ? QStringLiteral("Заметка") : textStart(note->note()) });
    readings.symptomOptions = cycle.allCycleSymptoms();
    readings.dischargeOptions = cycle.allCycleDischarges();
    readings.accent = m_accent;
    sheet.setReadings(readings);
}

} // namespace tarvelo
