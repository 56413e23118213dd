#pragma once

#include "contexts/dates/DayHolidays.h"
#include "contexts/dates/NoteEventEditorModel.h"
#include "model/contexts/dates/HolidayDefinition.h"
#include "ui/screen/ScreenEnvironment.h"
#include "ui/screen/SheetSlot.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

class HolidayListModel;
class ImportantDate;
class MilestoneListModel;
class NoteEvent;
class NoteEventListModel;

/// Fixed texts of the notes day sheet.
struct NotesDaySheetLabels {
    Q_GADGET
    QML_VALUE_TYPE(notesDaySheetLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString done MEMBER done CONSTANT)
    Q_PROPERTY(QString holidaysSection MEMBER holidaysSection CONSTANT)
    Q_PROPERTY(QString inDates MEMBER inDates CONSTANT)
    Q_PROPERTY(QString toDates MEMBER toDates CONSTANT)
    Q_PROPERTY(QString datesSection MEMBER datesSection CONSTANT)
    Q_PROPERTY(QString notesSection MEMBER notesSection CONSTANT)
    Q_PROPERTY(QString emptyText MEMBER emptyText CONSTANT)
    Q_PROPERTY(QString addMore MEMBER addMore CONSTANT)
public:
    QString title = QStringLiteral("Заметки");
    QString done = QStringLiteral("Готово");
    QString holidaysSection = QStringLiteral("Праздники");
    QString inDates = QStringLiteral("В датах");
    QString toDates = QStringLiteral("В даты");
    QString datesSection = QStringLiteral("Из «Даты»");
    QString notesSection = QStringLiteral("На этот день");
    QString emptyText = QStringLiteral("Пока пусто");
    QString addMore = QStringLiteral("Добавить ещё");
};

/// "Заметки": the holidays, important dates and notes of one day, chosen by the notes
/// screen. A holiday can be copied into the dates, a date or a note deleted, and the note
/// editor opens over the sheet.
class NotesDaySheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the notes screen")
    Q_MOC_INCLUDE("contexts/dates/HolidayListModel.h")
    Q_MOC_INCLUDE("contexts/dates/MilestoneListModel.h")
    Q_MOC_INCLUDE("contexts/dates/NoteEventListModel.h")
    Q_PROPERTY(tarvelo::NotesDaySheetLabels labels READ labels CONSTANT)
    /// "5 марта 2026 г.".
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    /// "Праздники" shows.
    Q_PROPERTY(bool showsHolidays READ showsHolidays NOTIFY changed)
    Q_PROPERTY(HolidayListModel *holidays READ holidays CONSTANT)
    /// "Из «Даты»" shows.
    Q_PROPERTY(bool showsDates READ showsDates NOTIFY changed)
    Q_PROPERTY(MilestoneListModel *dates READ dates CONSTANT)
    /// The notes of the day ("Пока пусто" while empty).
    Q_PROPERTY(NoteEventListModel *notes READ notes CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    /// The open note editor; null while none is open.
    Q_PROPERTY(NoteEventEditorModel *editor READ editor NOTIFY editorChanged)
public:
    /// A sheet of `day`; with `editing`, the editor of that note opens at once.
    NotesDaySheetModel(const ScreenEnvironment &env, const QDateTime &day, const QString &editing,
                       QObject *parent = nullptr);

    /// Shows the day's notes, holidays and dates, in the caller's order.
    void setContent(const std::vector<NoteEvent *> &notes, std::vector<HolidayOnDate> holidays,
                    const std::vector<ImportantDate *> &dates);

    [[nodiscard]] static NotesDaySheetLabels labels() { return {}; }
    [[nodiscard]] QDateTime day() const { return m_day; }
    [[nodiscard]] QString dateText() const { return m_dateText; }
    [[nodiscard]] bool showsHolidays() const { return !m_dayHolidays.isEmpty(); }
    [[nodiscard]] HolidayListModel *holidays() const { return m_holidays; }
    [[nodiscard]] bool showsDates() const;
    [[nodiscard]] MilestoneListModel *dates() const { return m_dates; }
    [[nodiscard]] NoteEventListModel *notes() const { return m_notes; }
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] NoteEventEditorModel *editor() const { return m_editor.get(); }

    /// Whether an important date made from the holiday `id` lies on `date`.
    [[nodiscard]] bool isHolidayInDates(const QString &id, const QDateTime &date) const
    {
        return m_dayHolidays.linkedDate(id, date) != nullptr;
    }

    /// "В даты": copies the holiday `id` into the dates as a yearly date (once).
    Q_INVOKABLE void addHolidayToDates(const QString &id);
    /// Deletes the important date `key` at once.
    Q_INVOKABLE void deleteDate(const QString &key);
    /// Deletes the note `key` at once (a swipe).
    Q_INVOKABLE void deleteNote(const QString &key);
    /// Opens the note `key` in the editor.
    Q_INVOKABLE void editNote(const QString &key);
    /// "Добавить ещё": the editor of a new note on the day.
    Q_INVOKABLE void addNew();
    Q_INVOKABLE void closeEditor();
    /// "Готово".
    Q_INVOKABLE void close();

signals:
    void changed();
    void editorChanged();
    void closeRequested();

private:
    void openEditor(const QString &key);

    ScreenEnvironment m_env;
    QDateTime m_day;
    QString m_dateText;
    HolidayListModel *m_holidays;
    DayHolidays m_dayHolidays;
    MilestoneListModel *m_dates;
    NoteEventListModel *m_notes;
    SheetSlot<NoteEventEditorModel> m_editor { this, &NotesDaySheetModel::editorChanged };
};

} // namespace tarvelo
