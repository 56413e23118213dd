#pragma once

#include "contexts/common/ContextDaySheet.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextViewModel.h"
#include "contexts/dates/NotesDaySheetModel.h"
#include "model/contexts/dates/HolidayDefinition.h"
#include "model/settings/AppTab.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <vector>

namespace tarvelo {

class ImportantDate;
class NoteEvent;
class NoteEventListModel;

/// Fixed texts of the notes screen.
struct NotesLabels {
    Q_GADGET
    QML_VALUE_TYPE(notesLabels)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyDescription MEMBER emptyDescription CONSTANT)
    Q_PROPERTY(QString calendarHint MEMBER calendarHint CONSTANT)
    Q_PROPERTY(QString upcomingTitle MEMBER upcomingTitle CONSTANT)
    Q_PROPERTY(QString yearly MEMBER yearly CONSTANT)
    Q_PROPERTY(QString edit MEMBER edit CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)
    Q_PROPERTY(QString comingSoon MEMBER comingSoon CONSTANT)
public:
    QString emptyTitle = QStringLiteral("Нет событий");
    QString emptyDescription = QStringLiteral("Добавь заметку или включи праздники");
    QString calendarHint = QStringLiteral("Праздники, даты и заметки. Нажми день.");
    QString upcomingTitle = QStringLiteral("Предстоящих");
    QString yearly = QStringLiteral("каждый год");
    QString edit = QStringLiteral("Изменить");
    QString remove = QStringLiteral("Удалить");
    QString comingSoon = QStringLiteral("Раздел в разработке");
};

/// The notes context on its three tabs: today's notes ("Сегодня"), the month marked with
/// notes, important dates and holidays, and the upcoming notes. A note or a day opens the
/// day sheet, which opens the note editor.
class NotesViewModel : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("contexts/dates/NoteEventListModel.h")
    Q_PROPERTY(tarvelo::NotesLabels labels READ labels CONSTANT)

    /// Today's notes, and whether the empty state shows instead.
    Q_PROPERTY(NoteEventListModel *today READ today CONSTANT)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY changed)
    /// The overview card: the count of upcoming notes and "ближайшее: …".
    Q_PROPERTY(QString upcomingCountText READ upcomingCountText NOTIFY changed)
    Q_PROPERTY(QString upcomingDetail READ upcomingDetail NOTIFY changed)
    /// The first 8 upcoming notes.
    Q_PROPERTY(NoteEventListModel *upcoming READ upcoming CONSTANT)

    /// The marked days of the shown month's year and of the others the calendar can show:
    /// "yyyy-MM-dd" to colour.
    Q_PROPERTY(QVariantMap markedDays READ markedDays NOTIFY changed)

    /// The open day sheet; null while none is open.
    Q_PROPERTY(NotesDaySheetModel *daySheet READ daySheet NOTIFY daySheetChanged)
public:
    /// For QML: the app's clock, calendar and settings; the store comes from `modelContext`.
    explicit NotesViewModel(QObject *parent = nullptr);
    NotesViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame = nullptr,
                   QObject *parent = nullptr);
    /// The home tab without a frame (benchmarks).
    NotesViewModel(const ScreenEnvironment &env, QObject *parent) : NotesViewModel(env, AppTab::home, nullptr, parent)
    {
    }
    ~NotesViewModel() override;

    [[nodiscard]] static NotesLabels labels() { return {}; }

    [[nodiscard]] NoteEventListModel *today() const { return m_today; }
    [[nodiscard]] bool showsEmpty() const;
    [[nodiscard]] QString upcomingCountText() const { return QString::number(m_upcomingCount); }
    [[nodiscard]] int upcomingCount() const { return m_upcomingCount; }
    [[nodiscard]] QString upcomingDetail() const { return m_upcomingDetail; }
    [[nodiscard]] NoteEventListModel *upcoming() const { return m_upcoming; }
    [[nodiscard]] QVariantMap markedDays() const;
    /// The marks by day, as the calendar draws them (the days of `markedDays`).
    [[nodiscard]] const std::map<QDate, QColor> &marks() const { return m_marks; }
    [[nodiscard]] NotesDaySheetModel *daySheet() const { return m_daySheet.get(); }

    /// The notes of `day`: yearly ones by month and day (29 February on the day the calendar
    /// makes of it that year), the others by their own day; in query order.
    [[nodiscard]] std::vector<NoteEvent *> eventsOn(const QDateTime &day) const;
    /// The holidays of `day`, in catalogue order; none while holidays are off.
    [[nodiscard]] std::vector<HolidayOnDate> holidaysOn(const QDateTime &day) const;

    /// The bell of a reminder and the timer of a note sent to the dates, in the scheme.
    Q_INVOKABLE static QColor reminderColor(bool dark);
    Q_INVOKABLE static QColor linkedColor(bool dark);

    /// Recomputes everything from the store and the settings.
    Q_INVOKABLE void recompute() override;
    /// A tap on the note `key`: the day sheet of its stored day, with its editor open.
    Q_INVOKABLE void openEditor(const QString &key);
    /// "Удалить": deletes the note `key` at once.
    Q_INVOKABLE void deleteNote(const QString &key);
    Q_INVOKABLE void closeDaySheet() { m_daySheet.close(); }

signals:
    void changed();
    void daySheetChanged();

private:
    void leaveStore() override { closeDaySheet(); }
    /// The plus button and a day tap: the day sheet of the day, without an editor.
    void addRequested(const QDateTime &day) override { openSheet(day, {}); }
    void dayOpened(const QDateTime &day) override { openSheet(day, {}); }
    void openSheet(const QDateTime &day, const QString &editing);
    /// The marks of the days `first` to `last`, yearly notes and holidays in `year`: the notes
    /// in stored-date order, then the dates, then the holidays.
    void computeMarks(const std::vector<NoteEvent *> &notes, const std::vector<ImportantDate *> &dates, int year,
                      QDate first, QDate last);
    void feedCalendar();
    void fillDaySheet(NotesDaySheetModel &sheet, const QDateTime &day) const;
    [[nodiscard]] std::vector<NoteEvent *> notesInQueryOrder() const;
    [[nodiscard]] std::vector<NoteEvent *> eventsOn(const std::vector<NoteEvent *> &notes, const QDateTime &day) const;

    NoteEventListModel *m_today;
    NoteEventListModel *m_upcoming;
    int m_upcomingCount = 0;
    QString m_upcomingDetail;
    std::map<QDate, QColor> m_marks;
    ContextDaySheet<NotesDaySheetModel> m_daySheet;
};

} // namespace tarvelo
