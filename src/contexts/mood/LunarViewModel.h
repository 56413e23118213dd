#pragma once

#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextViewModel.h"
#include "contexts/mood/LunarNoteDaySheetModel.h"
#include "contexts/mood/LunarPhase.h"
#include "model/contexts/mood/ZodiacSign.h"
#include "model/settings/AppTab.h"
#include "ui/screen/SheetSlot.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvelo {

class HoroscopeStore;

/// The entry kind of a day's lunar note: one a day, of no job.
[[nodiscard]] const QString &lunarNoteKind();

/// Fixed texts of the lunar screen.
struct LunarLabels {
    Q_GADGET
    QML_VALUE_TYPE(lunarLabels)
    Q_PROPERTY(QString mySign MEMBER mySign CONSTANT)
    Q_PROPERTY(QString otherSigns MEMBER otherSigns CONSTANT)
    Q_PROPERTY(QString sign MEMBER sign CONSTANT)
    Q_PROPERTY(QString comingSoon MEMBER comingSoon CONSTANT)
public:
    QString mySign = QStringLiteral("Мой знак");
    QString otherSigns = QStringLiteral("Другие знаки");
    QString sign = QStringLiteral("Знак");
    QString comingSoon = QStringLiteral("Раздел в разработке");
    QString calendarHint = QStringLiteral("Цвет — фаза. Нажми день: фаза, гороскоп, заметка.");
    QString noHoroscope = QStringLiteral("Пока нет прогноза на эту дату");
};

/// The lunar context on its three tabs: the moon now with today's horoscope, the month
/// coloured by phase whose days open the note sheet, and the choice of the user's sign with
/// today's horoscope of any sign. A month's horoscopes are made when it is shown.
class LunarViewModel : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvelo::LunarLabels labels READ labels CONSTANT)

    /// The moon card: the phase's symbol, name, "Лунный день N" and "N% освещённости" now.
    Q_PROPERTY(QString moonSymbol READ moonSymbol NOTIFY changed)
    Q_PROPERTY(QString phaseTitle READ phaseTitle NOTIFY changed)
    Q_PROPERTY(QString lunarDayText READ lunarDayText NOTIFY changed)
    Q_PROPERTY(QString illuminationText READ illuminationText NOTIFY changed)
    /// "Гороскоп · Лев", the sign's glyph, and today's text for the user's sign.
    Q_PROPERTY(QString horoscopeCardTitle READ horoscopeCardTitle NOTIFY changed)
    Q_PROPERTY(QString signSymbol READ signSymbol NOTIFY changed)
    Q_PROPERTY(QString todayHoroscope READ todayHoroscope NOTIFY changed)

    /// "Мой знак": "♌ Лев" for each sign, and the user's.
    Q_PROPERTY(QStringList signEntries READ signEntries CONSTANT)
    Q_PROPERTY(int signIndex READ signIndex NOTIFY changed)
    /// "Сегодня · Лев"; its value is the phase of now.
    Q_PROPERTY(QString todayCardTitle READ todayCardTitle NOTIFY changed)
    /// "Другие знаки": the signs by name, the one browsed, and its text today.
    Q_PROPERTY(QStringList browseEntries READ browseEntries CONSTANT)
    Q_PROPERTY(int browseIndex READ browseIndex NOTIFY changed)
    Q_PROPERTY(QString browseHoroscope READ browseHoroscope NOTIFY changed)

    /// The open note sheet; null while none is open.
    Q_PROPERTY(tarvelo::LunarNoteDaySheetModel *daySheet READ daySheet NOTIFY daySheetChanged)

public:
    /// For QML: the app's clock, calendar, settings and horoscope store.
    explicit LunarViewModel(QObject *parent = nullptr);
    /// `horoscopes` null: the shared store.
    LunarViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame = nullptr,
                   HoroscopeStore *horoscopes = nullptr, QObject *parent = nullptr);
    ~LunarViewModel() override;

    [[nodiscard]] static LunarLabels labels() { return {}; }
    [[nodiscard]] QString moonSymbol() const { return m_today.symbolName; }
    [[nodiscard]] QString phaseTitle() const { return m_today.phaseTitle; }
    [[nodiscard]] QString lunarDayText() const { return m_today.lunarDayText; }
    [[nodiscard]] QString illuminationText() const { return m_today.illuminationText; }
    [[nodiscard]] QString horoscopeCardTitle() const;
    [[nodiscard]] QString signSymbol() const;
    [[nodiscard]] QString todayHoroscope() const { return m_todayHoroscope; }
    [[nodiscard]] static QStringList signEntries();
    [[nodiscard]] int signIndex() const { return static_cast<int>(m_sign); }
    [[nodiscard]] QString todayCardTitle() const;
    [[nodiscard]] static QStringList browseEntries();
    [[nodiscard]] int browseIndex() const { return static_cast<int>(m_browseSign); }
    [[nodiscard]] QString browseHoroscope() const { return m_browseHoroscope; }
    [[nodiscard]] LunarNoteDaySheetModel *daySheet() const { return m_daySheet.get(); }

    /// The moon symbol's indigo in the scheme.
    Q_INVOKABLE static QColor moonColor(bool dark);

    /// What the note sheet of `day` shows: the phase of that moment, the day's horoscope for
    /// the user's sign and the day's stored note.
    [[nodiscard]] LunarNoteSheetContent noteSheetContent(const QDateTime &day) const;

    /// Recomputes every text and the calendar's colours; on a new day (and the first time)
    /// first makes this month's horoscopes, then the shown month's.
    Q_INVOKABLE void recompute() override;
    /// "Мой знак": stores the sign (by its place in signEntries) as the user's.
    Q_INVOKABLE void chooseSign(int index);
    /// "Знак" under "Другие знаки": the sign whose text shows below.
    Q_INVOKABLE void browseSign(int index);
    Q_INVOKABLE void closeDaySheet() { m_daySheet.close(); }

signals:
    void changed();
    void daySheetChanged();

private:
    void leaveStore() override { closeDaySheet(); }
    /// The plus button and a day tap: the day's note sheet.
    void addRequested(const QDateTime &day) override { openSheet(day); }
    void dayOpened(const QDateTime &day) override { openSheet(day); }
    void monthShown() override;
    void openSheet(const QDateTime &day);
    /// Fills the months without handling the cache's change notice as a foreign fill.
    void fill(const QDateTime &month);
    [[nodiscard]] QString textOf(const QDateTime &day, ZodiacSign sign) const;
    /// The note the sheet was opened with is gone (deleted elsewhere, or by a pull).
    [[nodiscard]] bool noteVanished(const LunarNoteDaySheetModel &sheet) const;
    /// The day's note, read among the day's entries.
    [[nodiscard]] std::optional<QString> noteOn(const QDateTime &day) const;

    HoroscopeStore *m_horoscopes;
    ZodiacSign m_sign;
    ZodiacSign m_browseSign;
    LunarTodayTexts m_today;
    QString m_todayHoroscope;
    QString m_browseHoroscope;
    QDate m_filledOn; ///< the day this month's horoscopes were last made for
    bool m_filling = false;
    SheetSlot<LunarNoteDaySheetModel> m_daySheet { this, &LunarViewModel::daySheetChanged };
};

} // namespace tarvelo
