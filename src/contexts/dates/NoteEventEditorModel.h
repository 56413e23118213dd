#pragma once

#include "ui/forms/EditorBaseline.h"
#include "ui/forms/RecordGone.h"
#include "ui/forms/TextAreaEdit.h"
#include "ui/forms/TextFieldEdit.h"
#include "ui/screen/RecordRef.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class NoteEvent;

/// Fixed texts of the note editor.
struct NoteEventEditorLabels {
    Q_GADGET
    QML_VALUE_TYPE(noteEventEditorLabels)
    Q_PROPERTY(QString titlePrompt MEMBER titlePrompt CONSTANT)
    Q_PROPERTY(QString dateLabel MEMBER dateLabel CONSTANT)
    Q_PROPERTY(QString typeSection MEMBER typeSection CONSTANT)
    Q_PROPERTY(QString emojiPrompt MEMBER emojiPrompt CONSTANT)
    Q_PROPERTY(QString notePrompt MEMBER notePrompt CONSTANT)
    Q_PROPERTY(QString reminder MEMBER reminder CONSTANT)
    Q_PROPERTY(QString yearly MEMBER yearly CONSTANT)
    Q_PROPERTY(QString sendToDates MEMBER sendToDates CONSTANT)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)
    Q_PROPERTY(QString save MEMBER save CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)
public:
    QString titlePrompt = QStringLiteral("Заголовок");
    QString dateLabel = QStringLiteral("Дата");
    QString typeSection = QStringLiteral("Тип");
    QString emojiPrompt = QStringLiteral("Эмодзи");
    QString notePrompt = QStringLiteral("Заметка");
    QString reminder = QStringLiteral("Напоминание");
    QString yearly = QStringLiteral("Каждый год");
    QString sendToDates = QStringLiteral("Отправить в «Даты»");
    QString cancel = QStringLiteral("Отмена");
    QString save = QStringLiteral("Сохранить");
    QString remove = QStringLiteral("Удалить");
};

/// "Новое событие" / "Редактирование": one dated note. Saving may mirror the note into the
/// important dates (same title and day: that date is updated, else a yearly one is added).
/// Every write asks for the household push; a note deleted meanwhile gets nothing, and the
/// sheet says so.
class NoteEventEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the notes day sheet")
    Q_PROPERTY(tarvelo::NoteEventEditorLabels labels READ labels CONSTANT)
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    /// "Новое событие" or "Редактирование".
    Q_PROPERTY(QString navigationTitle READ navigationTitle CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    /// The title field shows only the start of the stored title: an edit keeps only that.
    Q_PROPERTY(bool titleShownInPart READ titleShownInPart NOTIFY changed)
    /// The day as "yyyy-MM-dd", and the time of day.
    Q_PROPERTY(QString isoDate READ isoDate WRITE setIsoDate NOTIFY changed)
    Q_PROPERTY(int hour READ hour NOTIFY changed)
    Q_PROPERTY(int minute READ minute NOTIFY changed)
    /// The eight quick choices, in their order.
    Q_PROPERTY(QStringList emojiChoices READ emojiChoices CONSTANT)
    /// The choice equal to the emoji, -1 when none is.
    Q_PROPERTY(int selectedEmojiIndex READ selectedEmojiIndex NOTIFY changed)
    Q_PROPERTY(QString emoji READ emoji WRITE setEmoji NOTIFY changed)
    /// The emoji field shows only the start of the stored emoji: an edit keeps only that.
    Q_PROPERTY(bool emojiShownInPart READ emojiShownInPart NOTIFY changed)
    /// What the text area shows of the note: its start when it is longer than the area holds.
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(bool noteShownInPart READ noteShownInPart NOTIFY changed)
    Q_PROPERTY(bool isReminder READ isReminder WRITE setIsReminder NOTIFY changed)
    Q_PROPERTY(bool isYearly READ isYearly WRITE setIsYearly NOTIFY changed)
    Q_PROPERTY(bool linkedToMilestones READ linkedToMilestones WRITE setLinkedToMilestones NOTIFY changed)
    /// "Сохранить" is enabled: the title holds more than spaces and tabs.
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    /// The form differs from what the sheet opened with: a press beside the sheet asks first.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
    /// Set once a save found the record deleted on another device: nothing was written.
    Q_PROPERTY(QString goneText READ goneText NOTIFY changed)
    /// The button that then keeps the sheet's version as a new record.
    Q_PROPERTY(QString keepAsNewText READ keepAsNewText CONSTANT)
public:
    /// An editor of the note `existingIdentity`, or of a new note at `date` when empty (or
    /// when no such note exists).
    NoteEventEditorModel(const ScreenEnvironment &env, const QString &existingIdentity, const QDateTime &date,
                         QObject *parent = nullptr);

    [[nodiscard]] static NoteEventEditorLabels labels() { return {}; }
    [[nodiscard]] static QStringList emojiChoices();
    [[nodiscard]] bool isEditing() const { return m_editing; }
    [[nodiscard]] QString navigationTitle() const;
    [[nodiscard]] QString title() const { return TextFieldEdit::shown(m_title); }
    [[nodiscard]] bool titleShownInPart() const { return m_titleInField.storedShownInPart(); }
    void setTitle(const QString &title);
    [[nodiscard]] QDateTime eventDate() const { return m_eventDate; }
    void setEventDate(const QDateTime &date);
    [[nodiscard]] QString isoDate() const;
    void setIsoDate(const QString &iso);
    [[nodiscard]] int hour() const;
    [[nodiscard]] int minute() const;
    [[nodiscard]] int selectedEmojiIndex() const;
    [[nodiscard]] QString emoji() const { return TextFieldEdit::shown(m_emoji); }
    [[nodiscard]] bool emojiShownInPart() const { return m_emojiInField.storedShownInPart(); }
    void setEmoji(const QString &emoji);
    [[nodiscard]] QString note() const { return TextAreaEdit::shown(m_note); }
    [[nodiscard]] bool noteShownInPart() const { return m_noteInArea.storedShownInPart(); }
    /// The note as the text area hands it back (its own form of the stored note is that note).
    void setNote(const QString &typed);
    [[nodiscard]] bool isReminder() const { return m_isReminder; }
    void setIsReminder(bool on);
    [[nodiscard]] bool isYearly() const { return m_isYearly; }
    void setIsYearly(bool on);
    [[nodiscard]] bool linkedToMilestones() const { return m_linked; }
    void setLinkedToMilestones(bool on);
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }
    [[nodiscard]] QString goneText() const { return recordgone::noticeText(m_gone); }
    [[nodiscard]] static QString keepAsNewText() { return recordgone::keepAsNewText(); }

    /// Sets the time of day, keeping the day.
    Q_INVOKABLE void setTime(int hour, int minute);
    /// A quick choice: the emoji becomes choice `index`.
    Q_INVOKABLE void chooseEmoji(int index);
    /// Writes the note (and its important date); false (sheet stays) while the title is blank.
    /// A stored note left unchanged is not written. What the user changed goes onto the record as it is now;
    /// a record deleted meanwhile gets nothing and the sheet says so (false).
    Q_INVOKABLE bool save();
    /// Once the record is gone: writes the sheet's version as a new record.
    Q_INVOKABLE bool saveAsNew();
    /// Deletes the edited note; an important date made from it stays.
    Q_INVOKABLE void deleteNote();
    /// Closes without writing.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    /// The sheet is done and should close.
    void closeRequested();

private:
    [[nodiscard]] NoteEvent *existingRecord() const;
    void sendToDates(const QString &title, const QString &emoji);

    /// The values the user edits, in a fixed order, for hasChanges().
    [[nodiscard]] QVariantList form() const;
    void setForm(const QVariantList &form);
    /// The form as `record` gives it.
    void load(const NoteEvent &record);

    ScreenEnvironment m_env;
    EditorBaseline m_baseline;
    bool m_editing = false;
    RecordRef<NoteEvent> m_record; ///< the record opened for; none for a new one
    bool m_gone = false; ///< a save found the record gone

    QString m_title;
    TextFieldEdit m_titleInField; ///< the stored title, for what the field hands back
    QDateTime m_eventDate;
    QString m_note;
    TextAreaEdit m_noteInArea; ///< the stored note, for what the text area hands back
    QString m_emoji;
    TextFieldEdit m_emojiInField; ///< the stored emoji, for what the field hands back
    bool m_isReminder = false;
    bool m_isYearly = false;
    bool m_linked = false;
};

} // namespace tarvelo
