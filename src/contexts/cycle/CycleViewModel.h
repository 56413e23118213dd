#pragma once

#include "contexts/common/ContextDaySheet.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextViewModel.h"
#include "contexts/cycle/CycleDaySheetModel.h"
#include "model/contexts/cycle/CycleContraceptiveKind.h"
#include "model/settings/AppTab.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace tarvelo {

class ContextEntry;
class FlowChipListModel;
class MiniBarChartModel;
enum class CycleDayTone;

/// Fixed texts of the cycle screen.
struct CycleLabels {
    Q_GADGET
    QML_VALUE_TYPE(cycleLabels)
    Q_PROPERTY(QString phaseTitle MEMBER phaseTitle CONSTANT)
    Q_PROPERTY(QString infoSymbol MEMBER infoSymbol CONSTANT)
    Q_PROPERTY(QString quickMarkSymbol MEMBER quickMarkSymbol CONSTANT)
    Q_PROPERTY(QString symptomsTitle MEMBER symptomsTitle CONSTANT)
    Q_PROPERTY(QString dischargeTitle MEMBER dischargeTitle CONSTANT)
    Q_PROPERTY(QString contraceptionTitle MEMBER contraceptionTitle CONSTANT)
    Q_PROPERTY(QString moodPrompt MEMBER moodPrompt CONSTANT)
    Q_PROPERTY(QString moodSymbol MEMBER moodSymbol CONSTANT)
    Q_PROPERTY(QString lengthTitle MEMBER lengthTitle CONSTANT)
    Q_PROPERTY(QString nextPeriodTitle MEMBER nextPeriodTitle CONSTANT)
    Q_PROPERTY(QString nextPeriodDetail MEMBER nextPeriodDetail CONSTANT)
    Q_PROPERTY(QString chartTitle MEMBER chartTitle CONSTANT)
    Q_PROPERTY(QString comingSoon MEMBER comingSoon CONSTANT)
    Q_PROPERTY(QString phaseSheetTitle MEMBER phaseSheetTitle CONSTANT)
    Q_PROPERTY(QString done MEMBER done CONSTANT)
public:
    QString phaseTitle = QStringLiteral("Фаза");
    QString infoSymbol = QStringLiteral("info.circle.fill");
    QString quickMarkSymbol = QStringLiteral("drop.fill");
    QString symptomsTitle = QStringLiteral("Симптомы");
    QString dischargeTitle = QStringLiteral("Выделения");
    QString contraceptionTitle = QStringLiteral("Контрацепция");
    QString moodPrompt = QStringLiteral("Как настроение?");
    QString moodSymbol = QStringLiteral("face.smiling");
    QString lengthTitle = QStringLiteral("Средняя длина");
    QString nextPeriodTitle = QStringLiteral("След. менструация");
    QString nextPeriodDetail = QStringLiteral("прогноз");
    QString chartTitle = QStringLiteral("Отметки менструации за 8 нед.");
    QString comingSoon = QStringLiteral("Раздел в разработке");
    QString phaseSheetTitle = QStringLiteral("Фазы цикла");
    QString done = QStringLiteral("Готово");
};

/// The cycle context on its tabs: today's card, the phase, the quick period mark, today's
/// symptom and discharge chips, the contraception card and the mood prompt on home; the month
/// calendar of predicted and marked days; the cycle length, the next period and the weekly
/// bleeding marks on overview. A calendar day or the plus button opens the day sheet; the
/// phase card's info button the phase sheet. The cycle figures come from the settings' anchor
/// and lengths, never from the marks.
class CycleViewModel : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("contexts/cycle/FlowChipListModel.h")
    Q_MOC_INCLUDE("contexts/common/ChartModels.h")
    Q_PROPERTY(tarvelo::CycleLabels labels READ labels CONSTANT)
    /// The cycle colour: the context colour, else the accent.
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)

    /// Today card: "До цикла 3 дня", "Сегодня 5 марта", "День 12 из 28" (empty without a cycle day).
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString todayLine READ todayLine NOTIFY changed)
    Q_PROPERTY(QString dayCaption READ dayCaption NOTIFY changed)
    /// Phase card, shown while today has a cycle day.
    Q_PROPERTY(bool showsPhaseCard READ showsPhaseCard NOTIFY changed)
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY changed)
    Q_PROPERTY(QString cycleDayText READ cycleDayText NOTIFY changed)
    /// The day number's pink in the scheme.
    Q_PROPERTY(QColor dayNumberColor READ dayNumberColor NOTIFY changed)
    /// The quick period mark: its label and its tint's opacity (0.75 once today bleeds).
    Q_PROPERTY(QString quickMarkText READ quickMarkText NOTIFY changed)
    Q_PROPERTY(double quickMarkOpacity READ quickMarkOpacity NOTIFY changed)
    /// Today's symptom and discharge chips.
    Q_PROPERTY(tarvelo::FlowChipListModel *symptoms READ symptoms CONSTANT)
    Q_PROPERTY(tarvelo::FlowChipListModel *discharge READ discharge CONSTANT)
    /// The contraception card, for a pill, patch or ring.
    Q_PROPERTY(bool showsContraception READ showsContraception NOTIFY changed)
    Q_PROPERTY(QString contraceptionSubtitle READ contraceptionSubtitle NOTIFY changed)
    Q_PROPERTY(QString contraceptionAdvice READ contraceptionAdvice NOTIFY changed)
    Q_PROPERTY(bool showsPillButton READ showsPillButton NOTIFY changed)
    Q_PROPERTY(QString pillText READ pillText NOTIFY changed)
    Q_PROPERTY(QString pillSymbol READ pillSymbol NOTIFY changed)
    /// The patch or ring chips; empty for a pill.
    Q_PROPERTY(tarvelo::FlowChipListModel *contraceptionChips READ contraceptionChips CONSTANT)

    /// Overview: "28 дн." with "якорь: 5 мар." (or "якорь не задан"), the next period and
    /// the eight weekly bars.
    Q_PROPERTY(QString lengthValue READ lengthValue NOTIFY changed)
    Q_PROPERTY(QString anchorDetail READ anchorDetail NOTIFY changed)
    Q_PROPERTY(bool showsNextPeriod READ showsNextPeriod NOTIFY changed)
    Q_PROPERTY(QString nextPeriodText READ nextPeriodText NOTIFY changed)
    Q_PROPERTY(tarvelo::MiniBarChartModel *weeks READ weeks CONSTANT)

    /// The open day sheet; null while none is open.
    Q_PROPERTY(tarvelo::CycleDaySheetModel *daySheet READ daySheet NOTIFY daySheetChanged)
    /// The phase sheet: whether it shows, the phase it opens with, and the four phases.
    Q_PROPERTY(bool showingPhaseInfo READ showingPhaseInfo NOTIFY phaseInfoChanged)
    Q_PROPERTY(QString phaseInfoTitle READ phaseInfoTitle NOTIFY changed)
    Q_PROPERTY(QString phaseInfoText READ phaseInfoText NOTIFY changed)
    Q_PROPERTY(QStringList phaseNames READ phaseNames CONSTANT)
    Q_PROPERTY(QStringList phaseDescriptions READ phaseDescriptions CONSTANT)

public:
    /// For QML: the app's clock, calendar and settings; the store comes from `modelContext`.
    explicit CycleViewModel(QObject *parent = nullptr);
    CycleViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame = nullptr,
                   QObject *parent = nullptr);
    /// The home tab without a frame (benchmarks).
    CycleViewModel(const ScreenEnvironment &env, QObject *parent) : CycleViewModel(env, AppTab::home, nullptr, parent) {}
    ~CycleViewModel() override;

    [[nodiscard]] static CycleLabels labels() { return {}; }
    [[nodiscard]] QColor accent() const { return m_accent; }
    [[nodiscard]] QString headline() const { return m_headline; }
    [[nodiscard]] QString todayLine() const { return m_todayLine; }
    [[nodiscard]] QString dayCaption() const { return m_dayCaption; }
    [[nodiscard]] bool showsPhaseCard() const { return m_cycleDay.has_value(); }
    [[nodiscard]] QString phaseName() const { return m_phaseName; }
    [[nodiscard]] QString cycleDayText() const { return m_cycleDay ? QString::number(*m_cycleDay) : QString(); }
    [[nodiscard]] std::optional<int> cycleDay() const { return m_cycleDay; }
    [[nodiscard]] QColor dayNumberColor() const;
    [[nodiscard]] QString quickMarkText() const;
    [[nodiscard]] double quickMarkOpacity() const { return m_todayBleeding || m_bleedingFlash ? 0.75 : 1.0; }
    [[nodiscard]] bool todayBleeding() const { return m_todayBleeding; }
    [[nodiscard]] FlowChipListModel *symptoms() const { return m_symptoms; }
    [[nodiscard]] FlowChipListModel *discharge() const { return m_discharge; }
    [[nodiscard]] bool showsContraception() const { return m_contraceptive.has_value(); }
    [[nodiscard]] QString contraceptionSubtitle() const { return m_contraceptionSubtitle; }
    [[nodiscard]] QString contraceptionAdvice() const { return m_contraceptionAdvice; }
    [[nodiscard]] bool showsPillButton() const { return m_contraceptive == CycleContraceptiveKind::pill; }
    [[nodiscard]] bool pillTaken() const { return m_pillTaken; }
    [[nodiscard]] QString pillText() const;
    [[nodiscard]] QString pillSymbol() const;
    [[nodiscard]] FlowChipListModel *contraceptionChips() const { return m_contraceptionChips; }
    [[nodiscard]] QString lengthValue() const { return m_lengthValue; }
    [[nodiscard]] QString anchorDetail() const { return m_anchorDetail; }
    [[nodiscard]] bool showsNextPeriod() const { return !m_nextPeriodText.isEmpty(); }
    [[nodiscard]] QString nextPeriodText() const { return m_nextPeriodText; }
    [[nodiscard]] MiniBarChartModel *weeks() const { return m_weeks; }
    [[nodiscard]] const std::vector<double> &weekValues() const { return m_weekValues; }
    [[nodiscard]] CycleDaySheetModel *daySheet() const { return m_daySheet.get(); }
    [[nodiscard]] bool showingPhaseInfo() const { return m_showingPhaseInfo; }
    [[nodiscard]] QString phaseInfoTitle() const { return m_phaseInfoTitle; }
    [[nodiscard]] QString phaseInfoText() const { return m_phaseInfoText; }
    [[nodiscard]] static QStringList phaseNames();
    [[nodiscard]] static QStringList phaseDescriptions();
    /// The calendar's colour of each marked day, as drawn.
    [[nodiscard]] const QHash<QDate, QColor> &markedDays() const { return m_markedDays; }

    /// The colour of a calendar tone in the light or the dark appearance.
    [[nodiscard]] static QColor toneColor(CycleDayTone tone, bool dark);

    Q_INVOKABLE void recompute() override;
    /// The quick period mark: marks today as a bleeding day, or removes today's marks.
    Q_INVOKABLE void toggleTodayBleeding();
    /// Today's symptom and discharge chips.
    Q_INVOKABLE void toggleSymptom(const QString &symptom, bool on);
    Q_INVOKABLE void toggleDischarge(const QString &discharge, bool on);
    /// The pill button; the patch and ring chips.
    Q_INVOKABLE void togglePillTaken();
    Q_INVOKABLE void toggleContraceptionChip(const QString &chip, bool on);
    /// "Как настроение?": the mood context's home tab.
    Q_INVOKABLE void openMoodContext();
    /// The phase card's info button, and the phase sheet's "Готово".
    Q_INVOKABLE void showPhaseInfo();
    Q_INVOKABLE void closePhaseInfo();
    Q_INVOKABLE void closeDaySheet() { m_daySheet.close(); }

signals:
    void changed();
    void daySheetChanged();
    void phaseInfoChanged();

private:
    void leaveStore() override { closeDaySheet(); }
    void addRequested(const QDateTime &day) override { openDaySheet(day); }
    void dayOpened(const QDateTime &day) override { openDaySheet(day); }
    void openDaySheet(const QDateTime &day);
    void fillDaySheet(CycleDaySheetModel &sheet, const QDateTime &day) const;
    // Each tab reads the entries of the days it shows.
    void computeHome();
    void computeCalendar();
    void computeOverview();
    [[nodiscard]] std::vector<const ContextEntry *> entries() const;
    [[nodiscard]] std::vector<const ContextEntry *> entriesOnDays(QDate first, QDate last) const;

    QColor m_accent;
    QString m_headline;
    QString m_todayLine;
    QString m_dayCaption;
    std::optional<int> m_cycleDay;
    QString m_phaseName;
    bool m_todayBleeding = false;
    bool m_bleedingFlash = false;
    FlowChipListModel *m_symptoms;
    FlowChipListModel *m_discharge;
    std::optional<CycleContraceptiveKind> m_contraceptive;
    QString m_contraceptionSubtitle;
    QString m_contraceptionAdvice;
    bool m_pillTaken = false;
    FlowChipListModel *m_contraceptionChips;
    QString m_lengthValue;
    QString m_anchorDetail;
    QString m_nextPeriodText;
    MiniBarChartModel *m_weeks;
    std::vector<double> m_weekValues;
    QHash<QDate, QColor> m_markedDays;
    bool m_showingPhaseInfo = false;
    QString m_phaseInfoTitle;
    QString m_phaseInfoText;
    ContextDaySheet<CycleDaySheetModel> m_daySheet;
};

} // namespace tarvelo
