#pragma once

#include "model/MilestoneRecurrence.h"
#include "ui/forms/EditorBaseline.h"
#include "ui/forms/RecordGone.h"
#include "ui/forms/TextFieldEdit.h"
#include "ui/screen/RecordListModel.h"
#include "ui/screen/RecordRef.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <set>

namespace tarvelo {

class ImportantDate;

/// Fixed texts of the important-date editor.
struct ImportantDateEditorLabels {
    Q_GADGET
    QML_VALUE_TYPE(importantDateEditorLabels)
    Q_PROPERTY(QString titlePrompt MEMBER titlePrompt CONSTANT)
    Q_PROPERTY(QString dateLabel MEMBER dateLabel CONSTANT)
    Q_PROPERTY(QString emojiPrompt MEMBER emojiPrompt CONSTANT)
    Q_PROPERTY(QString repeatLabel MEMBER repeatLabel CONSTANT)
    Q_PROPERTY(QString notificationsSection MEMBER notificationsSection CONSTANT)
    Q_PROPERTY(QString restart MEMBER restart CONSTANT)
    Q_PROPERTY(QString stop MEMBER stop CONSTANT)
    Q_PROPERTY(QString stopQuestion MEMBER stopQuestion CONSTANT)
    Q_PROPERTY(QString stopConfirm MEMBER stopConfirm CONSTANT)
    Q_PROPERTY(QString deleteText MEMBER deleteText CONSTANT)
    Q_PROPERTY(QString deleteQuestion MEMBER deleteQuestion CONSTANT)
    Q_PROPERTY(QString deleteConfirm MEMBER deleteConfirm CONSTANT)
public:
    QString titlePrompt = QStringLiteral("Событие");
    QString dateLabel = QStringLiteral("Дата и время");
    QString emojiPrompt = QStringLiteral("Эмодзи");
    QString repeatLabel = QStringLiteral("Повтор");
    QString notificationsSection = QStringLiteral("Уведомления");
    QString restart = QStringLiteral("Запустить снова");
    QString stop = QStringLiteral("Остановить таймер");
    QString stopQuestion = QStringLiteral("Остановить таймер?");
    QString stopConfirm = QStringLiteral("Остановить");
    QString deleteText = QStringLiteral("Удалить событие");
    QString deleteQuestion = QStringLiteral("Удалить событие?");
    QString deleteConfirm = QStringLiteral("Удалить");
};

/// One reminder lead time the editor offers.
struct ReminderToggleRow {
    QString key;    ///< the minutes, in decimal
    QString label;  ///< "За месяц"
    int minutes = 0;
    bool on = false;
    bool operator==(const ReminderToggleRow &) const = default;
};

/// The five reminder toggles, longest lead time first.
class ReminderToggleListModel : public RecordListModel<ReminderToggleRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Label = FirstRowRole, ///< ReminderToggleRow::label
        Minutes,              ///< ReminderToggleRow::minutes
        On,                   ///< ReminderToggleRow::on
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const ReminderToggleRow &row, int role) const override;
};

/// The editor of one important date, new or existing: title, moment, emoji, repeat rule,
/// reminders; an existing one can also be stopped, restarted or deleted. Every write asks for
/// the household push and closes the sheet; a record that vanished meanwhile closes it
/// without writing.
class ImportantDateEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the milestones screen")
    Q_PROPERTY(tarvelo::ImportantDateEditorLabels labels READ labels CONSTANT)
    /// An existing date is being edited.
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    /// The edited date's timer is stopped ("Запустить снова" instead of "Остановить таймер").
    Q_PROPERTY(bool isEnded READ isEnded CONSTANT)
    /// "Важная дата" or "Изменить".
    Q_PROPERTY(QString navigationTitle READ navigationTitle CONSTANT)
    /// "Добавить" or "Сохранить".
    Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
    /// The title as typed.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    /// The title field shows only the start of the stored title: an edit keeps only that.
    Q_PROPERTY(bool titleShownInPart READ titleShownInPart NOTIFY changed)
    /// The emoji as typed.
    Q_PROPERTY(QString emoji READ emoji WRITE setEmoji NOTIFY changed)
    /// The emoji field shows only the start of the stored emoji: an edit keeps only that.
    Q_PROPERTY(bool emojiShownInPart READ emojiShownInPart NOTIFY changed)
    /// The day as "yyyy-MM-dd", and the time of day.
    Q_PROPERTY(QString isoDate READ isoDate WRITE setIsoDate NOTIFY changed)
    Q_PROPERTY(int hour READ hour NOTIFY changed)
    Q_PROPERTY(int minute READ minute NOTIFY changed)
    /// "Один раз", "Каждый год", "Каждые N лет".
    Q_PROPERTY(QStringList recurrenceChoices READ recurrenceChoices CONSTANT)
    /// The chosen rule's place among the choices.
    Q_PROPERTY(int recurrenceIndex READ recurrenceIndex WRITE setRecurrenceIndex NOTIFY changed)
    /// The interval stepper shows (rule "Каждые N лет").
    Q_PROPERTY(bool showsInterval READ showsInterval NOTIFY changed)
    Q_PROPERTY(int intervalYears READ intervalYears WRITE setIntervalYears NOTIFY changed)
    /// "Каждые 3 лет".
    Q_PROPERTY(QString intervalText READ intervalText NOTIFY changed)
    /// The reminder toggles.
    Q_PROPERTY(ReminderToggleListModel *reminders READ reminders CONSTANT)
    /// The confirm button is enabled: the title holds more than spaces and tabs.
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    /// The form differs from what the sheet opened with: a press beside the sheet asks first.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
    /// Set once a save found the record deleted on another device: nothing was written.
    Q_PROPERTY(QString goneText READ goneText NOTIFY changed)
    /// The button that then keeps the sheet's version as a new record.
    Q_PROPERTY(QString keepAsNewText READ keepAsNewText CONSTANT)
public:
    /// An editor of `existingIdentity`, or of a new date starting at `initialDate` when empty
    /// (or when no such record exists).
    ImportantDateEditorModel(const ScreenEnvironment &env, const QString &existingIdentity,
                             const QDateTime &initialDate, QObject *parent = nullptr);

    /// The reminder lead times, their toggles' labels, longest first.
    static const std::vector<std::pair<int, QString>> &reminderChoices();
    /// The start of a new date: `initial`, moved to 09:00 of its day when it is midnight.
    static QDateTime newDateStart(const QDateTime &initial, const Calendar &calendar);

    [[nodiscard]] static ImportantDateEditorLabels labels() { return {}; }
    [[nodiscard]] bool isEditing() const { return m_editing; }
    [[nodiscard]] bool isEnded() const { return m_ended; }
    [[nodiscard]] QString navigationTitle() const;
    [[nodiscard]] QString confirmText() const;
    [[nodiscard]] QString title() const { return TextFieldEdit::shown(m_title); }
    [[nodiscard]] bool titleShownInPart() const { return m_titleInField.storedShownInPart(); }
    void setTitle(const QString &title);
    [[nodiscard]] QString emoji() const { return TextFieldEdit::shown(m_emoji); }
    [[nodiscard]] bool emojiShownInPart() const { return m_emojiInField.storedShownInPart(); }
    void setEmoji(const QString &emoji);
    [[nodiscard]] QDateTime date() const { return m_date; }
    void setDate(const QDateTime &date);
    [[nodiscard]] QString isoDate() const;
    void setIsoDate(const QString &iso);
    [[nodiscard]] int hour() const;
    [[nodiscard]] int minute() const;
    [[nodiscard]] static QStringList recurrenceChoices();
    [[nodiscard]] MilestoneRecurrence recurrence() const { return m_recurrence; }
    void setRecurrence(MilestoneRecurrence recurrence);
    [[nodiscard]] int recurrenceIndex() const;
    void setRecurrenceIndex(int index);
    [[nodiscard]] bool showsInterval() const { return m_recurrence == MilestoneRecurrence::intervalYears; }
    [[nodiscard]] int intervalYears() const { return m_intervalYears; }
    void setIntervalYears(int years);
    [[nodiscard]] QString intervalText() const;
    [[nodiscard]] ReminderToggleListModel *reminders() const { return m_reminders; }
    [[nodiscard]] const std::set<qint64> &offsets() const { return m_offsets; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }
    [[nodiscard]] QString goneText() const { return recordgone::noticeText(m_gone); }
    [[nodiscard]] static QString keepAsNewText() { return recordgone::keepAsNewText(); }

    /// Sets the time of day, keeping the day.
    Q_INVOKABLE void setTime(int hour, int minute);
    /// Turns the reminder `minutes` before the event on or off.
    Q_INVOKABLE void setReminder(int minutes, bool on);
    /// Writes the date; false (sheet stays) while the title is blank. A stored date left
    /// unchanged is not written. What the user changed goes onto the record as it is now;
    /// a record deleted meanwhile gets nothing and the sheet says so (false).
    Q_INVOKABLE bool save();
    /// Once the record is gone: writes the sheet's version as a new record.
    Q_INVOKABLE bool saveAsNew();
    /// Stops the edited date's timer now.
    Q_INVOKABLE void stopTimer();
    /// Starts the edited date's timer again.
    Q_INVOKABLE void restartTimer();
    /// Deletes the edited date.
    Q_INVOKABLE void deleteDate();
    /// Closes without writing.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    /// The sheet is done and should close.
    void closeRequested();

private:
    [[nodiscard]] ImportantDate *existingRecord() const;
    void refreshReminders();
    void finishWrite();

    /// The values the user edits, in a fixed order, for hasChanges().
    [[nodiscard]] QVariantList form() const;
    void setForm(const QVariantList &form);
    /// The form as `record` gives it.
    void load(const ImportantDate &record);

    ScreenEnvironment m_env;
    EditorBaseline m_baseline;
    bool m_editing = false;
    bool m_ended = false;
    RecordRef<ImportantDate> m_record; ///< the record opened for; none for a new one
    bool m_gone = false; ///< a save found the record gone
    ReminderToggleListModel *m_reminders;

    QString m_title;
    TextFieldEdit m_titleInField; ///< the stored title, for what the field hands back
    QDateTime m_date;
    QString m_emoji;
    TextFieldEdit m_emojiInField; ///< the stored emoji, for what the field hands back
    std::set<qint64> m_offsets;
    MilestoneRecurrence m_recurrence = MilestoneRecurrence::yearly;
    int m_intervalYears = 1;
};

} // namespace tarvelo
