/*
 * Drives the lunar screen: it keeps the horoscope months filled, derives today's texts and the
 * calendar marks, and opens the note sheet for a day. recompute() is the central step, reached
 * from settings, theme and cache changes and from monthShown(), and it ends by emitting changed().
 * Two signs are kept apart: m_sign follows the setting, while m_browseSign starts equal to it and
 * then moves only through browseSign(). The sheet writes nothing itself; its signals come back
 * here and become entry changes.
 */
#include "contexts/mood/LunarViewModel.h"

#include "contexts/common/ContextCalendarMarks.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/common/ContextRecords.h"
#include "contexts/mood/HoroscopeStore.h"
#include "contexts/mood/LunarCalendarMarks.h"
#include "model/ContextEntry.h"
#include "model/contexts/ContextEntries.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/MoodSettings.h"
#include "ui/theme/SystemPalette.h"

namespace tarvelo {

const QString &lunarNoteKind()
{
    static const QString kind = QStringLiteral("lunar_note");
    return kind;
}

LunarViewModel::LunarViewModel(QObject *parent)
    : LunarViewModel(ScreenEnvironment {}, AppTab::home, nullptr, nullptr, parent)
{
}

LunarViewModel::LunarViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame,
                               HoroscopeStore *horoscopes, QObject *parent)
    : ContextViewModel(env, { RecordKind::ContextEntry }, AppContextID::lunar, tab, frame,
                       ContextAddActions::standard(), parent),
      m_horoscopes(horoscopes ? horoscopes : &HoroscopeStore::shared()),
      m_sign(userZodiacSign(m_env.settingsStore().mood().zodiacSignRaw())), m_browseSign(m_sign)
{
    connect(calendar(), &ContextMonthCalendarModel::darkChanged, this, &LunarViewModel::recompute);
    m_env.settingsStore().connectChanges(this, &LunarViewModel::recompute, &MoodSettings::zodiacSignRawChanged);
    // A fill made by another lunar screen brings texts too.
    connect(m_horoscopes, &HoroscopeStore::cacheChanged, this, [this] {
        // During this screen's own fill the caller reads the texts afterwards, so reacting here
        // would run recompute() in the middle of the fill.
        if (!m_filling)
            recompute();
    });
    attach();
}

LunarViewModel::~LunarViewModel() = default;

QColor LunarViewModel::moonColor(bool dark)
{
    return systemColor(SystemColor::indigo, dark);
}

QString LunarViewModel::horoscopeCardTitle() const
{
    return QStringLiteral("Гороскоп · ") + zodiacSignTitle(m_sign);
}

QString LunarViewModel::signSymbol() const
{
    return zodiacSignSymbol(m_sign);
}

QString LunarViewModel::todayCardTitle() const
{
    return QStringLiteral("Сегодня · ") + zodiacSignTitle(m_sign);
}

QStringList LunarViewModel::signEntries()
{
    // The list follows allZodiacSigns, and chooseSign() takes a position in that same order.
    QStringList entries;
    for (const ZodiacSign sign : allZodiacSigns)
        entries << zodiacSignSymbol(sign) + QLatin1Char(' ') + zodiacSignTitle(sign);
    return entries;
}

QStringList LunarViewModel::browseEntries()
{
    QStringList entries;
    // Keep this in the order of allZodiacSigns too, since browseSign() looks its index up there.
    for (const ZodiacSign sign : allZodiacSigns)
        entries << zodiacSignTitle(sign);
    return entries;
}

QString LunarViewModel::textOf(const QDateTime &day, ZodiacSign sign) const
{
    return m_horoscopes->storedText(day, sign, m_env.calendar).value_or(labels().noHoroscope);
}

void LunarViewModel::fill(const QDateTime &month)
{
    // Silences only this object's cacheChanged handler; other lunar screens on the same store
    // still hear of the fill.
    m_filling = true;
    // The shown month first, so a fill of another month keeps its texts.
    m_horoscopes->setShownMonth(this, calendarMonth(), m_env.calendar);
    m_horoscopes->ensureMonth(month, m_env.calendar, m_env.now());
    m_filling = false;
}

void LunarViewModel::recompute()
{
    // Without a store nothing is filled or emitted.
    if (!m_env.store)
        return;
    const QDateTime now = m_env.now();
    const Calendar &cal = m_env.calendar;
    const QDate today = cal.dateOf(now);
    // The fills run once per date, so further calls on the same day only read the cache. After
    // midnight the date differs and both months are checked again. With 7 March 2025 as today and
    // May shown, the marker ends as "2025-5".
    if (today != m_filledOn) {
        // This month first, so today's texts exist even while another month is shown; the
        // shown month last, so the month marker names it.
        m_filledOn = today;
        fill(now);
        fill(calendarMonth());
    }

    // Read again on each pass, because a change of the setting arrives here as a plain
    // notification. The browsed sign is left as the user picked it.
    m_sign = userZodiacSign(m_env.settingsStore().mood().zodiacSignRaw());
    m_today = lunarTodayTexts(now, cal);
    m_todayHoroscope = textOf(now, m_sign);
    m_browseHoroscope = textOf(now, m_browseSign);

    // The marks are built only while the calendar is the visible content.
    if (content() == QLatin1String("calendar")) {
        const bool dark = calendar()->dark();
        ContextCalendarMarks marks;
        marks.markedDays = lunarMarkedDays(calendarMonth(), now, cal, dark);
        marks.legend = lunarLegend(dark);
        marks.hint = labels().calendarHint;
        calendar()->setMarks(std::move(marks));
    }
    emit changed();
}

void LunarViewModel::monthShown()
{
    // The fill mutes the cache handler and may find the month already there, so recompute() has to
    // be called explicitly to refresh the marks.
    fill(calendarMonth());
    recompute();
}

void LunarViewModel::chooseSign(int index)
{
    if (index < 0 || index >= int(allZodiacSigns.size()))
        return;
    // Only the setting is written; its change signal leads to recompute(), which updates m_sign
    // and the texts.
    m_env.settingsStore().mood().setZodiacSignRaw(rawValue(allZodiacSigns[std::size_t(index)]));
}

void LunarViewModel::browseSign(int index)
{
    if (index < 0 || index >= int(allZodiacSigns.size()))
        return;
    m_browseSign = allZodiacSigns[std::size_t(index)];
    // Only the browsed text depends on this sign, so a full recompute() is not needed. The choice
    // is not written to the settings.
    m_browseHoroscope = textOf(m_env.now(), m_browseSign);
    emit changed();
}

std::optional<QString> LunarViewModel::noteOn(const QDateTime &day) const
{
    // The same date serves as both ends of the range, so only that day's entries are searched.
    const QDate date = m_env.calendar.dateOf(day);
    return ContextEntries::dayEntryValue(ContextRecords::entriesOnDays(m_env, date, date), AppContextID::lunar,
                                         lunarNoteKind(), day, m_env.calendar);
}

LunarNoteSheetContent LunarViewModel::noteSheetContent(const QDateTime &day) const
{
    // The phase is that of the exact moment, while the calendar colours a day by its midnight, so
    // the two can differ on a day when a new band begins.
    return {
        .phase = Moon::phase(day, m_env.calendar),
        .horoscope = m_horoscopes->storedText(day, m_sign, m_env.calendar),
        .existingNote = noteOn(day),
    };
}

bool LunarViewModel::noteVanished(const LunarNoteDaySheetModel &sheet) const
{
    // Tests for a record, not for text, so an empty note still counts as present. A sheet opened
    // without a record never counts as vanished, which lets a first note be saved.
    return sheet.openedWithNote() && !noteOn(calendarAddDate());
}

void LunarViewModel::openSheet(const QDateTime &day)
{
    if (!day.isValid() || !m_env.store)
        return;
    // The content is gathered once here; later changes to the cache or the entries do not reach
    // the open sheet.
    LunarNoteDaySheetModel *sheet = m_daySheet.open(m_env, day, noteSheetContent(day));
    // Both write the day of the add date, and not over a note that went away meanwhile.
    connect(sheet, &LunarNoteDaySheetModel::saveRequested, this, [this, sheet](const QString &note) {
        // Store and note are checked when the request arrives, not when the sheet opens. If the
        // note was removed in between, saving is skipped and does not bring it back.
        if (m_env.store && !noteVanished(*sheet))
            ContextEntries::upsertDayEntry(AppContextID::lunar, lunarNoteKind(), note, calendarAddDate(),
                                           m_env.ledgerScope());
    });
    // The captured sheet is the sender, so the connection ends with it.
    connect(sheet, &LunarNoteDaySheetModel::clearRequested, this, [this, sheet] {
        if (m_env.store && !noteVanished(*sheet))
            ContextEntries::removeDayEntries(AppContextID::lunar, lunarNoteKind(), calendarAddDate(),
                                             m_env.ledgerScope());
    });
}

} // namespace tarvelo
