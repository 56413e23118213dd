#pragma once

#include "contexts/mood/LunarPhase.h"
#include "ui/forms/EditorBaseline.h"
#include "ui/forms/TextAreaEdit.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvelo {

/// Fixed texts of the lunar note sheet.
struct LunarNoteSheetLabels {
    Q_GADGET
    QML_VALUE_TYPE(lunarNoteSheetLabels)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)
    Q_PROPERTY(QString save MEMBER save CONSTANT)
    Q_PROPERTY(QString phaseSection MEMBER phaseSection CONSTANT)
    Q_PROPERTY(QString horoscopeSection MEMBER horoscopeSection CONSTANT)
    Q_PROPERTY(QString noteSection MEMBER noteSection CONSTANT)
    Q_PROPERTY(QString notePlaceholder MEMBER notePlaceholder CONSTANT)
    Q_PROPERTY(QString deleteNote MEMBER deleteNote CONSTANT)
    Q_PROPERTY(QString phaseSymbol MEMBER phaseSymbol CONSTANT)
public:
    QString cancel = QStringLiteral("Отмена");
    QString save = QStringLiteral("Сохранить");
    QString phaseSection = QStringLiteral("Фаза");
    QString horoscopeSection = QStringLiteral("Гороскоп");
    QString noteSection = QStringLiteral("Заметка");
    QString notePlaceholder = QStringLiteral("Заметка");
    QString deleteNote = QStringLiteral("Удалить заметку");
    QString phaseSymbol = QStringLiteral("moon.stars.fill");
};

/// What the lunar screen hands its note sheet when it opens it; the sheet never reads the
/// store for these again.
struct LunarNoteSheetContent {
    LunarPhase phase = LunarPhase::newMoon; ///< of the exact moment the sheet opened for
    std::optional<QString> horoscope;       ///< the day's text for the user's sign
    std::optional<QString> existingNote;    ///< the day's stored note; none: no record
};

/// The lunar note sheet of one day: the phase and lunar day, the day's horoscope, and the one
/// free-text note of the day. It writes nothing: "Сохранить" hands the note (spaces and tabs
/// trimmed, empty allowed) and "Удалить заметку" the delete to the lunar screen, then closes.
class LunarNoteDaySheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the lunar screen")
    Q_PROPERTY(tarvelo::LunarNoteSheetLabels labels READ labels CONSTANT)
    /// "7 марта".
    Q_PROPERTY(QString title READ title CONSTANT)
    /// The phase's name, and "Лунный день N" of the sheet's moment.
    Q_PROPERTY(QString phaseTitle READ phaseTitle CONSTANT)
    Q_PROPERTY(QString lunarDayText READ lunarDayText CONSTANT)
    /// The horoscope, or "Пока нет прогноза на эту дату" (shown secondary) when there is none.
    Q_PROPERTY(QString horoscopeText READ horoscopeText CONSTANT)
    Q_PROPERTY(bool hasHoroscope READ hasHoroscope CONSTANT)
    /// "Удалить заметку" shows only for a stored note that is not empty.
    Q_PROPERTY(bool showsDelete READ showsDelete CONSTANT)
    /// The note being edited; starts as the stored one. The text area is given its start when
    /// it is longer than the area holds.
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(bool noteShownInPart READ noteShownInPart NOTIFY changed)
    /// The note differs from the stored one: a press beside the sheet asks first.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)

public:
    LunarNoteDaySheetModel(const ScreenEnvironment &env, const QDateTime &date, LunarNoteSheetContent content,
                           QObject *parent = nullptr);

    [[nodiscard]] static LunarNoteSheetLabels labels() { return {}; }
    [[nodiscard]] const QDateTime &date() const { return m_date; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString phaseTitle() const { return rawValue(m_content.phase); }
    [[nodiscard]] QString lunarDayText() const;
    [[nodiscard]] QString horoscopeText() const;
    [[nodiscard]] bool hasHoroscope() const { return m_content.horoscope.has_value(); }
    [[nodiscard]] QString existingNote() const { return m_content.existingNote.value_or(QString()); }
    /// The day had a note record when the sheet opened (an empty one too).
    [[nodiscard]] bool openedWithNote() const { return m_content.existingNote.has_value(); }
    [[nodiscard]] bool showsDelete() const { return !existingNote().isEmpty(); }
    [[nodiscard]] QString note() const { return TextAreaEdit::shown(m_note); }
    [[nodiscard]] bool noteShownInPart() const { return m_noteInArea.storedShownInPart(); }
    /// The note as the text area hands it back (its own form of the stored note is that note).
    void setNote(const QString &typed);
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }

    /// "Сохранить": hands over the note without the spaces and tabs around it, then closes; a
    /// stored note left unchanged is not handed over.
    Q_INVOKABLE void save();
    /// "Удалить заметку": hands over the delete, then closes; the edited text is dropped.
    Q_INVOKABLE void deleteNote();
    /// "Отмена" or a swipe down: closes, nothing handed over.
    Q_INVOKABLE void cancel();

    /// The moon symbol's indigo in the scheme.
    Q_INVOKABLE static QColor symbolColor(bool dark);

signals:
    void changed();
    /// The note to store for the day.
    void saveRequested(const QString &note);
    /// The day's notes are to go.
    void clearRequested();
    void closeRequested();

private:
    [[nodiscard]] QVariantList form() const { return { m_note }; }

    ScreenEnvironment m_env;
    QDateTime m_date;
    LunarNoteSheetContent m_content;
    QString m_note;
    TextAreaEdit m_noteInArea; ///< the stored note, for what the text area hands back
    EditorBaseline m_baseline;
};

} // namespace tarvelo
