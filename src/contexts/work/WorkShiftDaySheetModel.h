#pragma once

#include "contexts/work/WorkShiftKind.h"
#include "contexts/work/WorkShiftMeta.h"
#include "model/contexts/work/WorkJob.h"
#include "platform/Calendar.h"
#include "ui/forms/EditorBaseline.h"
#include "ui/forms/TextAreaEdit.h"
#include "ui/forms/TextFieldEdit.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tarvelo {

/// Fixed texts of the shift day sheet.
struct WorkShiftDaySheetLabels {
    Q_GADGET
    QML_VALUE_TYPE(workShiftDaySheetLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)
    Q_PROPERTY(QString save MEMBER save CONSTANT)
    Q_PROPERTY(QString jobSection MEMBER jobSection CONSTANT)
    Q_PROPERTY(QString jobPicker MEMBER jobPicker CONSTANT)
    Q_PROPERTY(QString kindSection MEMBER kindSection CONSTANT)
    Q_PROPERTY(QString kindPicker MEMBER kindPicker CONSTANT)
    Q_PROPERTY(QString timeSection MEMBER timeSection CONSTANT)
    Q_PROPERTY(QString start MEMBER start CONSTANT)
    Q_PROPERTY(QString end MEMBER end CONSTANT)
    Q_PROPERTY(QString coverSection MEMBER coverSection CONSTANT)
    Q_PROPERTY(QString coverPlaceholder MEMBER coverPlaceholder CONSTANT)
    Q_PROPERTY(QString noteSection MEMBER noteSection CONSTANT)
    Q_PROPERTY(QString notePlaceholder MEMBER notePlaceholder CONSTANT)
    Q_PROPERTY(QString clear MEMBER clear CONSTANT)
public:
    QString title = QStringLiteral("Смена");
    QString cancel = QStringLiteral("Отмена");
    QString save = QStringLiteral("Сохранить");
    QString jobSection = QStringLiteral("Работа");
    QString jobPicker = QStringLiteral("Работа");
    QString kindSection = QStringLiteral("Тип дня");
    QString kindPicker = QStringLiteral("Тип");
    QString timeSection = QStringLiteral("Время");
    QString start = QStringLiteral("Начало");
    QString end = QStringLiteral("Конец");
    QString coverSection = QStringLiteral("Замена");
    QString coverPlaceholder = QStringLiteral("Кого заменяю");
    QString noteSection = QStringLiteral("Заметка");
    QString notePlaceholder = QStringLiteral("Комментарий");
    QString clear = QStringLiteral("Удалить отметку");
};

/// A job's mark of the sheet's day as the sheet reads it.
struct WorkShiftDayMark {
    QString key;   ///< the entry's identity
    QString value; ///< the stored kind
    WorkShiftMeta meta;
};

/// What the screen hands the sheet: the jobs and how to read, plan, save and clear a job's mark
/// of the day. The sheet writes nothing itself.
struct WorkShiftDaySheetInputs {
    QList<WorkJob> jobs;
    std::function<std::optional<WorkShiftDayMark>(const QString &jobId)> current;
    std::function<std::optional<bool>(const QString &jobId)> predicted;
    std::function<void(const QString &jobId, WorkShiftKind kind, const WorkShiftMeta &meta)> onSave;
    std::function<void(const QString &jobId)> onClear; ///< may be empty
};

/// "Смена": the kind, times, replaced person and comment of one job's mark of one day.
class WorkShiftDaySheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the work screen")
    Q_PROPERTY(tarvelo::WorkShiftDaySheetLabels labels READ labels CONSTANT)
    /// "10 марта 2026 г.".
    Q_PROPERTY(QString dateText READ dateText CONSTANT)
    /// "По графику: рабочий" / "По графику: выходной"; empty when the job plans nothing.
    Q_PROPERTY(QString planText READ planText NOTIFY changed)
    /// The job picker: shown from two jobs on, the start of each name and the chosen one (-1: none).
    Q_PROPERTY(bool showsJobs READ showsJobs NOTIFY changed)
    Q_PROPERTY(QStringList jobNames READ jobNames NOTIFY changed)
    Q_PROPERTY(int jobIndex READ jobIndex NOTIFY changed)
    /// The six kinds' titles and the chosen one.
    Q_PROPERTY(QStringList kindTitles READ kindTitles CONSTANT)
    Q_PROPERTY(int kindIndex READ kindIndex NOTIFY changed)
    /// "Время" shows (not for a day off); "Замена" shows (covering for someone).
    Q_PROPERTY(bool showsTime READ showsTime NOTIFY changed)
    Q_PROPERTY(bool showsCover READ showsCover NOTIFY changed)
    Q_PROPERTY(int startHour READ startHour NOTIFY changed)
    Q_PROPERTY(int startMinute READ startMinute NOTIFY changed)
    Q_PROPERTY(int endHour READ endHour NOTIFY changed)
    Q_PROPERTY(int endMinute READ endMinute NOTIFY changed)
    /// What the text area shows of the comment: its start when it is longer than the area holds.
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool noteShownInPart READ noteShownInPart NOTIFY changed)
    Q_PROPERTY(QString coverFor READ coverFor NOTIFY changed)
    /// The «cover for» field shows only the start of the loaded name: an edit keeps only that.
    Q_PROPERTY(bool coverForShownInPart READ coverForShownInPart NOTIFY changed)
    /// "Удалить отметку" shows: the chosen job has a mark of the day.
    Q_PROPERTY(bool showsClear READ showsClear NOTIFY changed)
    /// The job or a field differs from what the sheet opened with.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)

public:
    /// A sheet of the day of `date` for the job `selectedJobId`, its times starting at `now`.
    WorkShiftDaySheetModel(const QDateTime &date, const QString &selectedJobId, const QDateTime &now,
                           const Calendar &calendar, QObject *parent = nullptr);

    /// The jobs and actions; the first call loads the chosen job's mark, later ones only follow
    /// the store (the fields keep what the user set).
    void setInputs(WorkShiftDaySheetInputs inputs);

    [[nodiscard]] static WorkShiftDaySheetLabels labels() { return {}; }
    [[nodiscard]] const QDateTime &date() const { return m_date; }
    [[nodiscard]] QString dateText() const { return m_dateText; }
    [[nodiscard]] QString planText() const;
    [[nodiscard]] bool showsJobs() const { return m_inputs.jobs.size() >= 2; }
    [[nodiscard]] QStringList jobNames() const;
    [[nodiscard]] int jobIndex() const;
    [[nodiscard]] const QString &selectedJobId() const { return m_selectedJobId; }
    [[nodiscard]] static QStringList kindTitles();
    [[nodiscard]] int kindIndex() const;
    [[nodiscard]] WorkShiftKind kind() const { return m_kind; }
    [[nodiscard]] bool showsTime() const { return m_kind != WorkShiftKind::off; }
    [[nodiscard]] bool showsCover() const { return m_kind == WorkShiftKind::cover; }
    [[nodiscard]] int startHour() const { return m_start / 60; }
    [[nodiscard]] int startMinute() const { return m_start % 60; }
    [[nodiscard]] int endHour() const { return m_end / 60; }
    [[nodiscard]] int endMinute() const { return m_end % 60; }
    [[nodiscard]] QString note() const { return TextAreaEdit::shown(m_note); }
    [[nodiscard]] bool noteShownInPart() const { return m_noteInArea.storedShownInPart(); }
    [[nodiscard]] QString coverFor() const { return TextFieldEdit::shown(m_coverFor); }
    [[nodiscard]] bool coverForShownInPart() const { return m_coverForInField.storedShownInPart(); }
    [[nodiscard]] bool showsClear() const;
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }

    /// Chooses the job at `index` and loads its mark.
    Q_INVOKABLE void selectJob(int index);
    Q_INVOKABLE void selectKind(int index);
    Q_INVOKABLE void setStart(int hour, int minute);
    Q_INVOKABLE void setEnd(int hour, int minute);
    /// The comment as the text area hands it back (its own form of the loaded one is that one).
    Q_INVOKABLE void setNote(const QString &typed);
    Q_INVOKABLE void setCoverFor(const QString &text);
    /// "Сохранить": hands the mark to the screen and closes. A mark that was loaded and has gone
    /// meanwhile is not written again, nor one loaded and left as it was.
    Q_INVOKABLE void save();
    /// "Удалить отметку": asks the screen to remove the mark and closes.
    Q_INVOKABLE void clear();
    /// "Отмена": closes, writing nothing.
    Q_INVOKABLE void cancel() { emit closeRequested(); }

signals:
    void changed();
    void closeRequested();

private:
    void loadMark();
    /// Reads the chosen job's mark of the day from the store: once for each change there, as
    /// reading one decodes its comment, which may be megabytes long.
    void readCurrentMark();
    /// The job and the values the user edits, in a fixed order, for hasChanges().
    [[nodiscard]] QVariantList form() const;

    QDateTime m_date;
    QString m_dateText;
    Calendar m_calendar;
    WorkShiftDaySheetInputs m_inputs;
    bool m_loaded = false;
    QString m_selectedJobId;
    std::optional<WorkShiftDayMark> m_current; ///< the chosen job's mark of the day, as last read
    QString m_loadedKey; ///< the mark the fields were loaded from; empty for none
    EditorBaseline m_asLoaded; ///< the fields as that mark gave them
    WorkShiftKind m_kind = WorkShiftKind::day;
    int m_start = 0; ///< minutes after midnight
    int m_end = 0;
    QString m_note;
    TextAreaEdit m_noteInArea; ///< the loaded mark's comment, for what the text area hands back
    QString m_coverFor;
    TextFieldEdit m_coverForInField; ///< the loaded mark's «cover for», for what the field hands back
    EditorBaseline m_baseline;
};

} // namespace tarvelo
