#pragma once

#include "contexts/common/ContextDaySheet.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/common/ContextViewModel.h"
#include "contexts/dates/CountdownDialModel.h"
#include "contexts/dates/ImportantDateEditorModel.h"
#include "contexts/dates/MilestoneDaySheetModel.h"
#include "model/settings/AppTab.h"
#include "ui/screen/SheetSlot.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <unordered_map>
#include <vector>

namespace tarvelo {

class ImportantDate;
class MilestoneListModel;
struct MilestoneTiming;

/// Fixed texts of the milestones screen.
struct MilestonesLabels {
    Q_GADGET
    QML_VALUE_TYPE(milestonesLabels)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyDescription MEMBER emptyDescription CONSTANT)
    Q_PROPERTY(QString comingSoon MEMBER comingSoon CONSTANT)
    Q_PROPERTY(QString upcomingHeading MEMBER upcomingHeading CONSTANT)
    Q_PROPERTY(QString collapse MEMBER collapse CONSTANT)
    Q_PROPERTY(QString calendarHint MEMBER calendarHint CONSTANT)
    Q_PROPERTY(QString edit MEMBER edit CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)
    Q_PROPERTY(QString deleteQuestion MEMBER deleteQuestion CONSTANT)
    Q_PROPERTY(QString timersEmpty MEMBER timersEmpty CONSTANT)
    Q_PROPERTY(QString activeHeading MEMBER activeHeading CONSTANT)
    Q_PROPERTY(QString finishedHeading MEMBER finishedHeading CONSTANT)
    Q_PROPERTY(QString openOnHome MEMBER openOnHome CONSTANT)
    Q_PROPERTY(QString stopTimer MEMBER stopTimer CONSTANT)
    Q_PROPERTY(QString restartTimer MEMBER restartTimer CONSTANT)
public:
    QString emptyTitle = QStringLiteral("Нет событий");
    QString emptyDescription = QStringLiteral("Добавь важную дату с обратным отсчётом");
    QString comingSoon = QStringLiteral("Раздел в разработке");
    QString upcomingHeading = QStringLiteral("Ближайшие");
    QString collapse = QStringLiteral("Свернуть");
    QString calendarHint = QStringLiteral("Нажми день — добавить. Тап по событию — изменить.");
    QString edit = QStringLiteral("Изменить");
    QString remove = QStringLiteral("Удалить");
    QString deleteQuestion = QStringLiteral("Удалить событие?");
    QString timersEmpty = QStringLiteral("Нет таймеров");
    QString activeHeading = QStringLiteral("Активные");
    QString finishedHeading = QStringLiteral("Завершённые");
    QString openOnHome = QStringLiteral("Открыть в «Скоро»");
    QString stopTimer = QStringLiteral("Остановить таймер");
    QString restartTimer = QStringLiteral("Запустить снова");
};

/// The milestones context on its three tabs: the countdown dial of the selected upcoming date
/// ("Скоро"), the marked month and the nearest dates ("События"), and every date as a running
/// or finished timer ("Таймеры"). It owns the editor, the day sheet and the delete question,
/// keeps the selected date across tabs and offers two sample dates once per installation.
class MilestonesViewModel : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("contexts/dates/MilestoneListModel.h")
    Q_PROPERTY(tarvelo::MilestonesLabels labels READ labels CONSTANT)

    /// There is an upcoming date to show on the dial.
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    /// The dial of the selected date; a new one for another date.
    Q_PROPERTY(CountdownDialModel *dial READ dial NOTIFY dialChanged)
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY changed)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY changed)
    Q_PROPERTY(QString selectedEmoji READ selectedEmoji NOTIFY changed)
    /// "5 марта 2026 г.": the day counted down to.
    Q_PROPERTY(QString selectedDateText READ selectedDateText NOTIFY changed)
    /// "2 из 3"; empty with a single date.
    Q_PROPERTY(QString positionLabel READ positionLabel NOTIFY changed)
    /// Previous and next show (and work): more than one upcoming date.
    Q_PROPERTY(bool showsNavigation READ showsNavigation NOTIFY changed)

    /// "Ближайшие" shows.
    Q_PROPERTY(bool showsUpcoming READ showsUpcoming NOTIFY changed)
    /// The nearest dates shown there.
    Q_PROPERTY(MilestoneListModel *upcoming READ upcoming CONSTANT)
    /// They show as chips (strip calendar, collapsed), else as rows.
    Q_PROPERTY(bool upcomingAsChips READ upcomingAsChips NOTIFY changed)
    /// The "Ещё 5" / "Свернуть" button shows, and its text.
    Q_PROPERTY(bool showsMoreButton READ showsMoreButton NOTIFY changed)
    Q_PROPERTY(QString moreButtonText READ moreButtonText NOTIFY changed)

    /// The running timers, soonest first, and the stopped ones, last stopped first.
    Q_PROPERTY(MilestoneListModel *activeTimers READ activeTimers CONSTANT)
    Q_PROPERTY(MilestoneListModel *finishedTimers READ finishedTimers CONSTANT)
    /// "Нет таймеров" shows.
    Q_PROPERTY(bool showsTimersEmpty READ showsTimersEmpty NOTIFY changed)

    /// The open editor; null while none is open.
    Q_PROPERTY(ImportantDateEditorModel *editor READ editor NOTIFY editorChanged)
    /// The open day sheet; null while none is open.
    Q_PROPERTY(MilestoneDaySheetModel *daySheet READ daySheet NOTIFY daySheetChanged)
    /// "Удалить событие?" is asked.
    Q_PROPERTY(bool asksDelete READ asksDelete NOTIFY changed)

public:
    /// For QML: the app's clock, calendar and settings; the store comes from `modelContext`.
    explicit MilestonesViewModel(QObject *parent = nullptr);
    MilestonesViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame = nullptr,
                        QObject *parent = nullptr);
    /// The "Скоро" tab without a frame (benchmarks).
    MilestonesViewModel(const ScreenEnvironment &env, QObject *parent)
        : MilestonesViewModel(env, AppTab::home, nullptr, parent)
    {
    }
    ~MilestonesViewModel() override;

    [[nodiscard]] static MilestonesLabels labels() { return {}; }

    [[nodiscard]] bool hasSelection() const { return m_selected != nullptr; }
    [[nodiscard]] CountdownDialModel *dial() const { return m_dial; }
    [[nodiscard]] QString selectedKey() const;
    [[nodiscard]] QString selectedTitle() const;
    [[nodiscard]] QString selectedEmoji() const;
    [[nodiscard]] QString selectedDateText() const { return m_selectedDateText; }
    [[nodiscard]] QString positionLabel() const { return m_positionLabel; }
    [[nodiscard]] bool showsNavigation() const { return m_upcoming.size() > 1; }
    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    /// The upcoming dates, soonest target first.
    [[nodiscard]] const std::vector<ImportantDate *> &upcomingDates() const { return m_upcoming; }

    /// The marks by day, as the calendar draws them.
    [[nodiscard]] const std::map<QDate, QColor> &marks() const { return m_marks; }
    [[nodiscard]] bool showsUpcoming() const { return !m_upcoming.empty(); }
    [[nodiscard]] MilestoneListModel *upcoming() const { return m_upcomingList; }
    [[nodiscard]] bool upcomingAsChips() const;
    [[nodiscard]] bool showsMoreButton() const;
    [[nodiscard]] QString moreButtonText() const;
    [[nodiscard]] MilestoneListModel *activeTimers() const { return m_activeTimers; }
    [[nodiscard]] MilestoneListModel *finishedTimers() const { return m_finishedTimers; }
    [[nodiscard]] bool showsTimersEmpty() const;
    [[nodiscard]] ImportantDateEditorModel *editor() const { return m_editor.get(); }
    [[nodiscard]] MilestoneDaySheetModel *daySheet() const { return m_daySheet.get(); }
    [[nodiscard]] bool asksDelete() const { return !m_deleteKey.isEmpty(); }

    /// Recomputes everything from the store and the settings.
    Q_INVOKABLE void recompute() override;
    /// The dial's previous and next buttons; the list wraps around.
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    /// Opens the date `key` in the editor.
    Q_INVOKABLE void edit(const QString &key);
    /// Opens the editor for a new date starting at `start`.
    Q_INVOKABLE void addNew(const QDateTime &start);
    /// Asks "Удалить событие?" for the date `key`.
    Q_INVOKABLE void requestDelete(const QString &key);
    /// "Удалить" and "Отмена" of that question.
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    /// Shows the upcoming date `key` on the "Скоро" tab.
    Q_INVOKABLE void openOnHome(const QString &key);
    /// Stops or restarts the timer of the date `key`.
    Q_INVOKABLE void stopTimer(const QString &key);
    Q_INVOKABLE void restartTimer(const QString &key);
    /// "Ещё …" / "Свернуть".
    Q_INVOKABLE void toggleShowAllUpcoming();
    Q_INVOKABLE void closeDaySheet() { m_daySheet.close(); }
    Q_INVOKABLE void closeEditor();

    /// Puts the two sample dates into the store, once per installation and only into an
    /// empty store.
    void seedSampleDates();
    /// Finds the remembered date again after the list changed.
    void restoreSelection();

signals:
    void changed();
    void dialChanged();
    void editorChanged();
    void daySheetChanged();

private:
    void leaveStore() override;
    /// Seeds the sample dates once and finds the remembered date again.
    void enterStore() override;
    /// The plus button: the editor for a new date starting on `day`.
    void addRequested(const QDateTime &day) override { addNew(day); }
    /// A tap on a calendar day: its sheet opens.
    void dayOpened(const QDateTime &day) override;
    /// Each date's timing at one moment, worked out once per recompute.
    using Timings = std::unordered_map<const ImportantDate *, MilestoneTiming>;
    void computeUpcoming(const std::vector<ImportantDate *> &dates, const Timings &timings);
    void computeMarks(const std::vector<ImportantDate *> &dates, const Timings &timings);
    void fillDaySheet(MilestoneDaySheetModel &sheet, const QDateTime &day) const;
    void selectIndex(int index);
    void openEditor(const QString &identity, const QDateTime &start);
    void deleteNow(ImportantDate *record);
    [[nodiscard]] ImportantDate *record(const QString &key) const;
    [[nodiscard]] QColor markerColour() const;

    bool m_appeared = false;
    int m_lastDateCount = -1;

    std::vector<ImportantDate *> m_upcoming;
    int m_selectedIndex = 0;
    ImportantDate *m_selected = nullptr;
    QPointer<CountdownDialModel> m_dial;
    QString m_dialKey;
    QString m_selectedDateText;
    QString m_positionLabel;

    std::map<QDate, QColor> m_marks;
    bool m_showAllUpcoming = false;
    MilestoneListModel *m_upcomingList;
    MilestoneListModel *m_activeTimers;
    MilestoneListModel *m_finishedTimers;

    SheetSlot<ImportantDateEditorModel> m_editor { this, &MilestonesViewModel::editorChanged };
    ContextDaySheet<MilestoneDaySheetModel> m_daySheet;
    QString m_deleteKey;
};

} // namespace tarvelo
