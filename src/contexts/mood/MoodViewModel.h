#pragma once

#include "contexts/common/ContextDaySheet.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextViewModel.h"
#include "contexts/mood/MoodDaySheetModel.h"
#include "contexts/mood/MoodStatistics.h"
#include "model/settings/AppTab.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

class ContextEntry;
class MoodMomentListModel;
class TrendLineChartModel;

/// Fixed texts of the mood screen.
struct MoodLabels {
    Q_GADGET
    QML_VALUE_TYPE(moodLabels)
    Q_PROPERTY(QString now MEMBER now CONSTANT)
    Q_PROPERTY(QString notePlaceholder MEMBER notePlaceholder CONSTANT)
    Q_PROPERTY(QString todayHeading MEMBER todayHeading CONSTANT)
    Q_PROPERTY(QString dailyHeading MEMBER dailyHeading CONSTANT)
    Q_PROPERTY(QString streakTitle MEMBER streakTitle CONSTANT)
    Q_PROPERTY(QString streakDetail MEMBER streakDetail CONSTANT)
    Q_PROPERTY(QString frequentTitle MEMBER frequentTitle CONSTANT)
    Q_PROPERTY(QString chartScale MEMBER chartScale CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)
    Q_PROPERTY(QString comingSoon MEMBER comingSoon CONSTANT)
public:
    QString now = QStringLiteral("Сейчас");
    QString notePlaceholder = QStringLiteral("Что произошло (необязательно)");
    QString todayHeading = QStringLiteral("Сегодня");
    QString dailyHeading = QStringLiteral("Ощущение за весь день");
    QString streakTitle = QStringLiteral("Серия");
    QString streakDetail = QStringLiteral("итогов");
    QString frequentTitle = QStringLiteral("Чаще");
    QString chartScale = QStringLiteral("Масштаб");
    QString remove = QStringLiteral("Удалить");
    QString comingSoon = QStringLiteral("Раздел в разработке");
};

/// The mood context on its three tabs: moments and the day's result recorded on the home tab,
/// the month coloured by mood on the calendar tab, the streak, the most frequent mood and the
/// chart on the overview. A calendar day, or the plus button, opens the day sheet.
class MoodViewModel : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("contexts/mood/MoodMomentListModel.h")
    Q_MOC_INCLUDE("contexts/common/ChartModels.h")
    Q_PROPERTY(tarvelo::MoodLabels labels READ labels CONSTANT)
    /// The five emoji of the pickers, worst first.
    Q_PROPERTY(QStringList scale READ scale CONSTANT)
    /// The fill behind a picked emoji: the accent colour, faint.
    Q_PROPERTY(QColor highlightColor READ highlightColor NOTIFY changed)

    /// The today card: "😄 Отлично" (or "Как ты сегодня?"), "Сегодня 15 июля", "2 моментов за день".
    Q_PROPERTY(QString todayTitle READ todayTitle NOTIFY changed)
    Q_PROPERTY(QString todayDateText READ todayDateText NOTIFY changed)
    Q_PROPERTY(QString momentCountText READ momentCountText NOTIFY changed)
    /// Today's moments by creation, and whether their list shows.
    Q_PROPERTY(MoodMomentListModel *todayMoments READ todayMoments CONSTANT)
    Q_PROPERTY(bool showsTodayMoments READ showsTodayMoments NOTIFY changed)
    /// Today's result, highlighted in the daily picker; "" for none.
    Q_PROPERTY(QString dailySelected READ dailySelected NOTIFY changed)
    /// The note typed for the next moment.
    Q_PROPERTY(QString momentNote READ momentNote WRITE setMomentNote NOTIFY momentNoteChanged)

    /// "Серия": "3 дн."; "Чаще": whether it shows, the emoji and its label.
    Q_PROPERTY(QString streakText READ streakText NOTIFY changed)
    Q_PROPERTY(bool showsFrequent READ showsFrequent NOTIFY changed)
    Q_PROPERTY(QString frequentValue READ frequentValue NOTIFY changed)
    Q_PROPERTY(QString frequentDetail READ frequentDetail NOTIFY changed)
    /// The chart's scales ("День" … "Год") and the chosen one (week at first).
    Q_PROPERTY(QStringList chartRanges READ chartRanges CONSTANT)
    Q_PROPERTY(int chartRangeIndex READ chartRangeIndex WRITE setChartRangeIndex NOTIFY chartRangeChanged)
    Q_PROPERTY(TrendLineChartModel *trend READ trend CONSTANT)

    /// The open day sheet; null while none is open.
    Q_PROPERTY(MoodDaySheetModel *daySheet READ daySheet NOTIFY daySheetChanged)

public:
    /// For QML: the app's clock, calendar and settings; the store comes from `modelContext`.
    explicit MoodViewModel(QObject *parent = nullptr);
    MoodViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame = nullptr, QObject *parent = nullptr);
    /// The home tab without a frame (benchmarks).
    MoodViewModel(const ScreenEnvironment &env, QObject *parent) : MoodViewModel(env, AppTab::home, nullptr, parent) {}
    ~MoodViewModel() override;

    [[nodiscard]] static MoodLabels labels() { return {}; }
    [[nodiscard]] static QStringList scale() { return MoodDaySheetModel::scale(); }
    [[nodiscard]] QColor highlightColor() const;
    [[nodiscard]] QString todayTitle() const { return m_todayTitle; }
    [[nodiscard]] QString todayDateText() const { return m_todayDateText; }
    [[nodiscard]] QString momentCountText() const { return m_momentCountText; }
    [[nodiscard]] MoodMomentListModel *todayMoments() const { return m_todayMoments; }
    [[nodiscard]] bool showsTodayMoments() const;
    [[nodiscard]] QString dailySelected() const { return m_dailySelected; }
    [[nodiscard]] QString momentNote() const { return m_momentNote; }
    void setMomentNote(const QString &note);
    [[nodiscard]] QString streakText() const { return m_streakText; }
    [[nodiscard]] bool showsFrequent() const { return !m_frequent.isEmpty(); }
    [[nodiscard]] QString frequentValue() const { return m_frequent; }
    [[nodiscard]] QString frequentDetail() const;
    [[nodiscard]] static QStringList chartRanges();
    [[nodiscard]] int chartRangeIndex() const { return int(m_chartRange); }
    void setChartRangeIndex(int index);
    [[nodiscard]] MoodChartRange chartRange() const { return m_chartRange; }
    [[nodiscard]] TrendLineChartModel *trend() const { return m_trend; }
    [[nodiscard]] MoodDaySheetModel *daySheet() const { return m_daySheet.get(); }

    /// Recomputes what the tab shows (and the open day sheet) from the store and the settings.
    Q_INVOKABLE void recompute() override;
    /// "Сейчас": records a moment now with the typed note, empties the note, confirms.
    Q_INVOKABLE void recordMoment(const QString &emoji);
    /// "Ощущение за весь день": records today's result, confirms.
    Q_INVOKABLE void saveDaily(const QString &emoji);
    /// The trash button of today's moment `key`: deletes it at once.
    Q_INVOKABLE void deleteMoment(const QString &key);
    Q_INVOKABLE void closeDaySheet() { m_daySheet.close(); }

signals:
    void changed();
    void momentNoteChanged();
    void chartRangeChanged();
    void daySheetChanged();
    /// A recording on the home tab succeeded and haptics are on: the success feedback.
    void successFeedback();

private:
    void leaveStore() override { closeDaySheet(); }
    /// The plus button and a day tap: the day's sheet.
    void addRequested(const QDateTime &day) override { openSheet(day); }
    void dayOpened(const QDateTime &day) override { openSheet(day); }
    void openSheet(const QDateTime &day);
    void fillDaySheet(MoodDaySheetModel &sheet, const QDateTime &day) const;
    // Each tab reads the entries of the days it shows; the overview's figures of all time read
    // every daily result.
    void computeHome();
    void computeCalendar();
    void computeOverview();
    void confirm(const QString &toast);
    /// The accent colour of the settings.
    [[nodiscard]] QColor accentColor() const;
    /// The chart's line: the mood context's colour, else the accent colour.
    [[nodiscard]] QColor contextColor() const;
    [[nodiscard]] MoodScale::Palette palette() const;

    MoodMomentListModel *m_todayMoments;
    TrendLineChartModel *m_trend;
    QString m_todayTitle;
    QString m_todayDateText;
    QString m_momentCountText;
    QString m_dailySelected;
    QString m_momentNote;
    QString m_streakText;
    QString m_frequent;
    MoodChartRange m_chartRange = MoodChartRange::week;
    ContextDaySheet<MoodDaySheetModel> m_daySheet;
};

} // namespace tarvelo
