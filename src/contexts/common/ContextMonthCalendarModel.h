#pragma once

#include "contexts/common/ContextCalendarDaysModel.h"
#include "contexts/common/ContextCalendarMarks.h"
#include "model/settings/AppContextID.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <utility>
#include <vector>

namespace tarvelo {

/// Labels of the calendar's mode toggle.
struct ContextCalendarLabels {
    Q_GADGET
    QML_VALUE_TYPE(contextCalendarLabels)
    /// Accessibility label and tooltip of the toggle in each mode.
    Q_PROPERTY(QString toSingleAccessible MEMBER toSingleAccessible CONSTANT)
    Q_PROPERTY(QString toStripAccessible MEMBER toStripAccessible CONSTANT)
    Q_PROPERTY(QString toSingleTooltip MEMBER toSingleTooltip CONSTANT)
    Q_PROPERTY(QString toStripTooltip MEMBER toStripTooltip CONSTANT)
public:
    QString toSingleAccessible = QStringLiteral("Обычный календарь");
    QString toStripAccessible = QStringLiteral("Лента месяцев");
    QString toSingleTooltip = QStringLiteral("Обычный месяц");
    QString toStripTooltip = QStringLiteral("Лента месяцев");
};

/// The month calendar of a life context: one month with ±1 chevrons, or a strip of eight
/// months with ±6 chevrons, chosen per context and kept in the settings store. The screen
/// hands it the month to show and the marks of the days; the calendar reports chevron steps
/// and day taps back. Everything the QML draws is computed here.
class ContextMonthCalendarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// Raw value of the context whose colour and mode the calendar uses.
    Q_PROPERTY(QString context READ contextRaw WRITE setContextRaw NOTIFY changed)
    /// Any moment of the month to show; a new value re-aligns the calendar on that month.
    Q_PROPERTY(QDateTime month READ month WRITE setMonth NOTIFY monthChanged)
    /// Whether a day tap is reported (the screen listens); else cells are not interactive.
    Q_PROPERTY(bool tappable READ tappable WRITE setTappable NOTIFY changed)
    /// The dark appearance (the QML binds Theme.dark).
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

    /// The month shown in single-month mode and scrolled to in the strip.
    Q_PROPERTY(QDateTime displayedMonth READ displayedMonth NOTIFY changed)
    /// The month the strip is built around.
    Q_PROPERTY(QDateTime anchorMonth READ anchorMonth NOTIFY changed)
    /// The strip of months (else one month).
    Q_PROPERTY(bool stripMode READ stripMode NOTIFY changed)
    /// The colour of the header, titles and today: the context's, else the accent.
    Q_PROPERTY(QColor contextColor READ contextColor NOTIFY changed)
    /// "Март 2026" of the displayed month; "2026" of the strip's anchor.
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    Q_PROPERTY(QString stripYearTitle READ stripYearTitle NOTIFY changed)
    /// The seven weekday labels from the week's first day.
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY changed)
    /// The mode toggle: its symbol, accessibility label and tooltip.
    Q_PROPERTY(QString toggleSymbol READ toggleSymbol NOTIFY changed)
    Q_PROPERTY(QString toggleAccessibleName READ toggleAccessibleName NOTIFY changed)
    Q_PROPERTY(QString toggleTooltip READ toggleTooltip NOTIFY changed)
    /// The three stops of the vacation gradient, top-leading to bottom-trailing.
    Q_PROPERTY(QColor vacationStart READ vacationStart NOTIFY changed)
    Q_PROPERTY(QColor vacationMiddle READ vacationMiddle NOTIFY changed)
    Q_PROPERTY(QColor vacationEnd READ vacationEnd NOTIFY changed)
    /// The caption under the calendar, and whether there is one.
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool showsHint READ showsHint NOTIFY changed)
    Q_PROPERTY(bool showsLegend READ showsLegend NOTIFY changed)
    /// Cells of the displayed month (single-month mode).
    Q_PROPERTY(tarvelo::ContextCalendarDaysModel *days READ days CONSTANT)
    /// The strip's month blocks (strip mode).
    Q_PROPERTY(tarvelo::ContextCalendarMonthsModel *stripMonths READ stripMonths CONSTANT)
    /// The legend rows.
    Q_PROPERTY(tarvelo::ContextCalendarLegendModel *legend READ legend CONSTANT)
    /// The strip block the strip scrolls to (the displayed month's), or -1 when it holds none.
    Q_PROPERTY(int stripScrollIndex READ stripScrollIndex NOTIFY changed)
    Q_PROPERTY(tarvelo::ContextCalendarLabels labels READ labels CONSTANT)

public:
    /// The app's services (QML).
    explicit ContextMonthCalendarModel(QObject *parent = nullptr);
    ContextMonthCalendarModel(const ScreenEnvironment &env, AppContextID context, QObject *parent = nullptr);
    ~ContextMonthCalendarModel() override;

    [[nodiscard]] AppContextID context() const { return m_context; }
    void setContext(AppContextID context);
    [[nodiscard]] const QDateTime &month() const { return m_month; }
    /// The first value starts both months as given; later ones align both on the month's
    /// first instant. Reports nothing back.
    void setMonth(const QDateTime &month);
    [[nodiscard]] bool tappable() const { return m_tappable; }
    void setTappable(bool tappable);
    [[nodiscard]] bool dark() const { return m_dark; }
    void setDark(bool dark);
    /// Replaces the day marks, legend and hint.
    void setMarks(ContextCalendarMarks marks);
    [[nodiscard]] const ContextCalendarMarks &marks() const { return m_marks; }

    [[nodiscard]] const QDateTime &displayedMonth() const { return m_displayedMonth; }
    /// The first and the last day the calendar can show in either mode: the displayed month and
    /// the strip around the anchor. Marks of other days are never drawn. Invalid dates when the
    /// months cannot be read.
    [[nodiscard]] std::pair<QDate, QDate> shownDays() const;
    [[nodiscard]] const QDateTime &anchorMonth() const { return m_anchorMonth; }
    [[nodiscard]] bool stripMode() const;
    [[nodiscard]] QColor contextColor() const;
    [[nodiscard]] QString monthTitle() const;
    [[nodiscard]] QString stripYearTitle() const;
    [[nodiscard]] QStringList weekdaySymbols() const;
    [[nodiscard]] QString toggleSymbol() const;
    [[nodiscard]] QString toggleAccessibleName() const;
    [[nodiscard]] QString toggleTooltip() const;
    [[nodiscard]] QColor vacationStart() const;
    [[nodiscard]] QColor vacationMiddle() const;
    [[nodiscard]] QColor vacationEnd() const;
    [[nodiscard]] QString hint() const { return m_marks.hint; }
    [[nodiscard]] bool showsHint() const { return !m_marks.hint.isEmpty(); }
    [[nodiscard]] bool showsLegend() const { return !m_marks.legend.empty(); }
    [[nodiscard]] ContextCalendarDaysModel *days() const { return m_days; }
    [[nodiscard]] ContextCalendarMonthsModel *stripMonths() const { return m_stripMonths; }
    [[nodiscard]] ContextCalendarLegendModel *legend() const { return m_legend; }
    [[nodiscard]] int stripScrollIndex() const { return m_stripScrollIndex; }
    [[nodiscard]] ContextCalendarLabels labels() const { return {}; }

    /// Single-month chevrons: the displayed month moves by `months` (clamping the day).
    Q_INVOKABLE void shiftDisplayedMonth(int months);
    /// Strip chevrons: the anchor, and with it the displayed month, move by `months`.
    Q_INVOKABLE void shiftStrip(int months);
    /// Switches this context's calendars between one month and the strip (persisted).
    Q_INVOKABLE void toggleMode();
    /// A tap on the cell `key` ("2026-03-05"): reports the start of that day when tappable.
    Q_INVOKABLE void tapDay(const QString &key);

    /// Recomputes every figure (the day may have turned; a setting may have changed).
    Q_INVOKABLE void recompute();

signals:
    void changed();
    /// The appearance changed: marks computed for the other one are to be made again.
    void darkChanged();
    void monthChanged();
    /// A chevron moved the calendar to the month of `month`.
    void monthStepped(const QDateTime &month);
    /// The day starting at `day` was tapped.
    void dayTapped(const QDateTime &day);
    /// The strip should scroll its block `stripScrollIndex` to the top (next turn, no animation).
    void stripScrollRequested();

private:
    void connectSettings();
    [[nodiscard]] QString contextRaw() const { return rawValue(m_context); }
    void setContextRaw(const QString &raw);
    [[nodiscard]] std::vector<ContextCalendarDayRow> cells(QDate month, QDate today) const;
    [[nodiscard]] QColor withAlpha(const QColor &color, qreal darkAlpha, qreal lightAlpha) const;

    ScreenEnvironment m_env;
    AppContextID m_context = AppContextID::finance;
    QDateTime m_month;
    QDateTime m_displayedMonth;
    QDateTime m_anchorMonth;
    bool m_monthSet = false;
    bool m_tappable = false;
    bool m_dark = false;
    ContextCalendarMarks m_marks;
    ContextCalendarDaysModel *m_days = nullptr;
    ContextCalendarMonthsModel *m_stripMonths = nullptr;
    ContextCalendarLegendModel *m_legend = nullptr;
    std::vector<ContextCalendarDaysModel *> m_stripDays; ///< one per strip block, reused
    int m_stripScrollIndex = -1;
    bool m_wasStrip = false;
    QString m_lastAnchorID;
};

} // namespace tarvelo
