#pragma once

#include "contexts/common/ContextDaySheet.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextViewModel.h"
#include "contexts/cycle/IntimateDaySheetModel.h"
#include "contexts/cycle/IntimateStatistics.h"
#include "model/settings/AppTab.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

class ContextEntry;
class IntimateEntryListModel;
class MiniBarChartModel;

/// Fixed texts of the intimate screen.
struct IntimateLabels {
    Q_GADGET
    QML_VALUE_TYPE(intimateLabels)
    Q_PROPERTY(QString monthCardTitle MEMBER monthCardTitle CONSTANT)
    Q_PROPERTY(QString monthCardDetail MEMBER monthCardDetail CONSTANT)
    Q_PROPERTY(QString addEntry MEMBER addEntry CONSTANT)
    Q_PROPERTY(QString mostPerDayTitle MEMBER mostPerDayTitle CONSTANT)
    Q_PROPERTY(QString mostPerDayDetail MEMBER mostPerDayDetail CONSTANT)
    Q_PROPERTY(QString dailyStreakTitle MEMBER dailyStreakTitle CONSTANT)
    Q_PROPERTY(QString dailyStreakDetail MEMBER dailyStreakDetail CONSTANT)
    Q_PROPERTY(QString weeklyStreakTitle MEMBER weeklyStreakTitle CONSTANT)
    Q_PROPERTY(QString weeklyStreakDetail MEMBER weeklyStreakDetail CONSTANT)
    Q_PROPERTY(QString monthListTitle MEMBER monthListTitle CONSTANT)
    Q_PROPERTY(QString weeksTitle MEMBER weeksTitle CONSTANT)
    Q_PROPERTY(QString calendarHint MEMBER calendarHint CONSTANT)
    Q_PROPERTY(QString comingSoon MEMBER comingSoon CONSTANT)
public:
    QString monthCardTitle = QStringLiteral("Записей");
    QString monthCardDetail = QStringLiteral("в этом месяце");
    QString addEntry = QStringLiteral("Добавить запись");
    QString mostPerDayTitle = QStringLiteral("Макс. за день");
    QString mostPerDayDetail = QStringLiteral("за всё время");
    QString dailyStreakTitle = QStringLiteral("Дневной стрик");
    QString dailyStreakDetail = QStringLiteral("дней подряд");
    QString weeklyStreakTitle = QStringLiteral("Недельный стрик");
    QString weeklyStreakDetail = QStringLiteral("неделя засчитывается при ≥3 днях");
    QString monthListTitle = QStringLiteral("Этот месяц");
    QString weeksTitle = QStringLiteral("Записи по неделям");
    QString calendarHint = QStringLiteral("Нажми день — записи с типом и заметкой");
    QString comingSoon = QStringLiteral("Раздел в разработке");
};

/// The intimate context on its three tabs: the displayed month's count, the add button, the
/// statistics and the month's entries; the month calendar with every day that has an entry
/// marked; the statistics and the entries of the last six weeks. The day sheet lists, adds
/// and deletes the entries of one day.
class IntimateViewModel : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("contexts/common/ChartModels.h")
    Q_MOC_INCLUDE("contexts/cycle/IntimateEntryListModel.h")
    Q_PROPERTY(tarvelo::IntimateLabels labels READ labels CONSTANT)
    /// The context's colour (its hex, else the accent): the add button, marks and bars.
    Q_PROPERTY(QColor contextColor READ contextColor NOTIFY changed)
    /// "Записей": the entries of the displayed month, in digits.
    Q_PROPERTY(QString monthCountText READ monthCountText NOTIFY changed)
    /// The three statistic cards' values: "3", "2 / лучший 5", "1 / лучший 4".
    Q_PROPERTY(QString mostPerDayText READ mostPerDayText NOTIFY changed)
    Q_PROPERTY(QString dailyStreakText READ dailyStreakText NOTIFY changed)
    Q_PROPERTY(QString weeklyStreakText READ weeklyStreakText NOTIFY changed)
    /// The displayed month's entries, the latest first; "Этот месяц" shows only with some.
    Q_PROPERTY(IntimateEntryListModel *monthEntries READ monthEntries CONSTANT)
    Q_PROPERTY(bool showsMonthList READ showsMonthList NOTIFY changed)
    /// "Записи по неделям": six rolling weeks, the one from today last.
    Q_PROPERTY(MiniBarChartModel *weeks READ weeks CONSTANT)
    /// The open day sheet; null while none is open.
    Q_PROPERTY(IntimateDaySheetModel *daySheet READ daySheet NOTIFY daySheetChanged)
public:
    /// For QML: the app's clock, calendar and settings; the store comes from `modelContext`.
    explicit IntimateViewModel(QObject *parent = nullptr);
    IntimateViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame = nullptr,
                      QObject *parent = nullptr);
    /// The home tab without a frame (benchmarks).
    IntimateViewModel(const ScreenEnvironment &env, QObject *parent)
        : IntimateViewModel(env, AppTab::home, nullptr, parent)
    {
    }
    ~IntimateViewModel() override;

    [[nodiscard]] static IntimateLabels labels() { return {}; }
    [[nodiscard]] QColor contextColor() const;
    [[nodiscard]] QString monthCountText() const { return QString::number(m_monthCount); }
    [[nodiscard]] QString mostPerDayText() const;
    [[nodiscard]] QString dailyStreakText() const;
    [[nodiscard]] QString weeklyStreakText() const;
    [[nodiscard]] const IntimateStatistics::Summary &summary() const { return m_summary; }
    [[nodiscard]] IntimateEntryListModel *monthEntries() const { return m_monthEntries; }
    [[nodiscard]] bool showsMonthList() const;
    [[nodiscard]] MiniBarChartModel *weeks() const { return m_weeks; }
    [[nodiscard]] IntimateDaySheetModel *daySheet() const { return m_daySheet.get(); }
    /// The marked days the calendar can show (`ContextMonthCalendarModel::shownDays`).
    [[nodiscard]] const QHash<QDate, QColor> &marks() const { return m_marks; }

    /// Recomputes everything from the store and the settings.
    Q_INVOKABLE void recompute() override;
    /// "Добавить запись": the day sheet of today.
    Q_INVOKABLE void addToday();
    Q_INVOKABLE void closeDaySheet() { m_daySheet.close(); }

    /// Adds an entry of `typeId` on the day of the add date at `hour`:`minute`, the note as
    /// typed; asks for the push, then says "Запись добавлена" (with a haptic when allowed).
    void addEntry(int hour, int minute, const QString &typeId, const QString &note);
    /// Deletes the entry `key` at once; nothing when it is gone already.
    void deleteEntry(const QString &key);

signals:
    void changed();
    void daySheetChanged();

private:
    void leaveStore() override { closeDaySheet(); }
    void addRequested(const QDateTime &day) override { openSheet(day); }
    void dayOpened(const QDateTime &day) override { openSheet(day); }
    void openSheet(const QDateTime &day);
    void fillDaySheet(IntimateDaySheetModel &sheet, const QDateTime &day) const;
    /// The live intimate entries, in store order.
    [[nodiscard]] std::vector<const ContextEntry *> intimateEntries() const;
    /// Those dated from `fromMs` up to `endMs` (UTC ms, exclusive).
    [[nodiscard]] std::vector<const ContextEntry *> intimateEntriesBetween(qint64 fromMs, qint64 endMs) const;

    IntimateEntryListModel *m_monthEntries;
    MiniBarChartModel *m_weeks;
    int m_monthCount = 0;
    IntimateStatistics::Summary m_summary;
    QHash<QDate, QColor> m_marks;
    ContextDaySheet<IntimateDaySheetModel> m_daySheet;
};

} // namespace tarvelo
