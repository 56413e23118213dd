#pragma once

#include "contexts/cycle/CycleNoteListModel.h"
#include "contexts/cycle/FlowChipListModel.h"
#include "ui/forms/EditorBaseline.h"

#include <QColor>
#include <QDate>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

/// Fixed texts of the cycle day sheet.
struct CycleDaySheetLabels {
    Q_GADGET
    QML_VALUE_TYPE(cycleDaySheetLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString done MEMBER done CONSTANT)
    Q_PROPERTY(QString periodSection MEMBER periodSection CONSTANT)
    Q_PROPERTY(QString bleedingSwitch MEMBER bleedingSwitch CONSTANT)
    Q_PROPERTY(QString startHere MEMBER startHere CONSTANT)
    Q_PROPERTY(QString clearStart MEMBER clearStart CONSTANT)
    Q_PROPERTY(QString startFootnote MEMBER startFootnote CONSTANT)
    Q_PROPERTY(QString ovulationSection MEMBER ovulationSection CONSTANT)
    Q_PROPERTY(QString ovulationSwitch MEMBER ovulationSwitch CONSTANT)
    Q_PROPERTY(QString symptomsSection MEMBER symptomsSection CONSTANT)
    Q_PROPERTY(QString dischargeSection MEMBER dischargeSection CONSTANT)
    Q_PROPERTY(QString notesSection MEMBER notesSection CONSTANT)
    Q_PROPERTY(QString notePlaceholder MEMBER notePlaceholder CONSTANT)
    Q_PROPERTY(QString addNote MEMBER addNote CONSTANT)
    Q_PROPERTY(QString deleteNote MEMBER deleteNote CONSTANT)
public:
    QString title = QStringLiteral("Цикл");
    QString done = QStringLiteral("Готово");
    QString periodSection = QStringLiteral("Менструация");
    QString bleedingSwitch = QStringLiteral("Был этот день");
    QString startHere = QStringLiteral("Начало нового цикла с этого дня");
    QString clearStart = QStringLiteral("Убрать метку «начало»");
    QString startFootnote = QStringLiteral(
        "«Начало нового цикла» переносит якорь прогноза. Обычная отметка кровотечения якорь не трогает.");
    QString ovulationSection = QStringLiteral("Овуляция");
    QString ovulationSwitch = QStringLiteral("Овуляция");
    QString symptomsSection = QStringLiteral("Симптомы");
    QString dischargeSection = QStringLiteral("Выделения");
    QString notesSection = QStringLiteral("Заметки");
    QString notePlaceholder = QStringLiteral("Новая заметка");
    QString addNote = QStringLiteral("Добавить");
    QString deleteNote = QStringLiteral("Удалить");
};

/// What the cycle screen reads for the day the sheet edits.
struct CycleDayReadings {
    QDate day;
    bool bleeding = false;
    bool periodStart = false;
    bool ovulation = false;
    QSet<QString> symptoms;
    QSet<QString> discharge;
    std::vector<CycleNoteRow> notes; ///< oldest first
    QStringList symptomOptions;
    QStringList dischargeOptions;
    QColor accent;
};

/// The cycle day sheet: bleeding, the start of a new cycle, ovulation, symptoms, discharge and
/// notes of one day. It writes nothing: every change goes at once to the screen as a signal.
/// The bleeding, ovulation, symptom and discharge states are the sheet's own from the readings
/// it opened with; the start mark, the notes and the option lists follow the screen.
class CycleDaySheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the cycle view-model")
    Q_PROPERTY(tarvelo::CycleDaySheetLabels labels READ labels CONSTANT)
    /// "5 марта 2026 г."
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(bool bleeding READ bleeding NOTIFY changed)
    /// The day holds a start mark: "Убрать метку «начало»" shows.
    Q_PROPERTY(bool periodStart READ periodStart NOTIFY changed)
    Q_PROPERTY(bool ovulation READ ovulation NOTIFY changed)
    /// One switch per symptom option; one chip per discharge option.
    Q_PROPERTY(tarvelo::FlowChipListModel *symptoms READ symptoms CONSTANT)
    Q_PROPERTY(tarvelo::FlowChipListModel *discharge READ discharge CONSTANT)
    Q_PROPERTY(tarvelo::CycleNoteListModel *notes READ notes CONSTANT)
    /// The tint of the selected discharge chips.
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    /// The note being typed, and whether "Добавить" is enabled.
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY noteTextChanged)
    Q_PROPERTY(bool canAddNote READ canAddNote NOTIFY noteTextChanged)
    /// A note is typed but not added yet.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY noteTextChanged)

public:
    explicit CycleDaySheetModel(QObject *parent = nullptr);

    [[nodiscard]] static CycleDaySheetLabels labels() { return {}; }
    [[nodiscard]] QString dateText() const;
    [[nodiscard]] QDate day() const { return m_day; }
    [[nodiscard]] bool bleeding() const { return m_bleeding; }
    [[nodiscard]] bool periodStart() const { return m_periodStart; }
    [[nodiscard]] bool ovulation() const { return m_ovulation; }
    [[nodiscard]] const QSet<QString> &selectedSymptoms() const { return m_symptoms; }
    [[nodiscard]] const QSet<QString> &selectedDischarge() const { return m_discharge; }
    [[nodiscard]] FlowChipListModel *symptoms() const { return m_symptomRows; }
    [[nodiscard]] FlowChipListModel *discharge() const { return m_dischargeRows; }
    [[nodiscard]] CycleNoteListModel *notes() const { return m_notes; }
    [[nodiscard]] QColor accent() const { return m_accent; }
    [[nodiscard]] const QString &noteText() const { return m_noteText; }
    void setNoteText(const QString &text);
    [[nodiscard]] bool canAddNote() const { return !m_noteText.trimmed().isEmpty(); }
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs({ m_noteText }); }

    /// Shows the screen's readings of the day: the first time all of them, later only the start
    /// mark, the notes, the options and the accent.
    void setReadings(const CycleDayReadings &readings);

    /// "Был этот день".
    Q_INVOKABLE void setBleeding(bool on);
    /// "Начало нового цикла с этого дня": the start, then the day becomes a bleeding day.
    Q_INVOKABLE void startCycleHere();
    /// "Убрать метку «начало»".
    Q_INVOKABLE void clearStart();
    Q_INVOKABLE void setOvulation(bool on);
    /// A symptom switch or a discharge chip: the sheet's own set first, then the screen.
    Q_INVOKABLE void toggleSymptom(const QString &symptom, bool on);
    Q_INVOKABLE void toggleDischarge(const QString &discharge, bool on);
    /// "Добавить": the trimmed note, then an empty field.
    Q_INVOKABLE void addNote();
    /// The trash button of the note `key`.
    Q_INVOKABLE void deleteNote(const QString &key);
    /// "Готово".
    Q_INVOKABLE void close() { emit closeRequested(); }

signals:
    void changed();
    void noteTextChanged();
    void closeRequested();
    void bleedingToggled(bool on);
    void periodStartRequested();
    void periodStartCleared();
    void ovulationToggled(bool on);
    void symptomToggled(const QString &symptom, bool on);
    void dischargeToggled(const QString &discharge, bool on);
    void noteAdded(const QString &text);
    void noteDeleted(const QString &key);

private:
    void showChips();

    bool m_filled = false;
    QDate m_day;
    bool m_bleeding = false;
    bool m_periodStart = false;
    bool m_ovulation = false;
    QSet<QString> m_symptoms;
    QSet<QString> m_discharge;
    QStringList m_symptomOptions;
    QStringList m_dischargeOptions;
    QColor m_accent;
    QString m_noteText;
    FlowChipListModel *m_symptomRows;
    FlowChipListModel *m_dischargeRows;
    CycleNoteListModel *m_notes;
    EditorBaseline m_baseline;
};

} // namespace tarvelo
