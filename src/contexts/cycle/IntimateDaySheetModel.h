#pragma once

#include "model/contexts/cycle/IntimateTypeItem.h"
#include "ui/forms/EditorBaseline.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

class Calendar;
class IntimateEntryListModel;
struct IntimateEntryRow;

/// Fixed texts of the intimate day sheet.
struct IntimateDaySheetLabels {
    Q_GADGET
    QML_VALUE_TYPE(intimateDaySheetLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString done MEMBER done CONSTANT)
    Q_PROPERTY(QString entriesHeader MEMBER entriesHeader CONSTANT)
    Q_PROPERTY(QString emptyText MEMBER emptyText CONSTANT)
    Q_PROPERTY(QString addHeader MEMBER addHeader CONSTANT)
    Q_PROPERTY(QString typeLabel MEMBER typeLabel CONSTANT)
    Q_PROPERTY(QString timeLabel MEMBER timeLabel CONSTANT)
    Q_PROPERTY(QString notePlaceholder MEMBER notePlaceholder CONSTANT)
    Q_PROPERTY(QString addButton MEMBER addButton CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)
public:
    QString title = QStringLiteral("Интим");
    QString done = QStringLiteral("Готово");
    QString entriesHeader = QStringLiteral("Записи");
    QString emptyText = QStringLiteral("Пока пусто");
    QString addHeader = QStringLiteral("Добавить");
    QString typeLabel = QStringLiteral("Тип");
    QString timeLabel = QStringLiteral("Время");
    QString notePlaceholder = QStringLiteral("Заметка");
    QString addButton = QStringLiteral("Добавить");
    QString remove = QStringLiteral("Удалить");
};

/// "Интим": the intimate entries of one day, and the form that adds one (type, time of day,
/// note). It writes nothing itself: the screen shows the day's entries in it and does what it
/// asks (`addRequested`, `deleteRequested`).
class IntimateDaySheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the intimate screen")
    Q_MOC_INCLUDE("contexts/cycle/IntimateEntryListModel.h")
    Q_PROPERTY(tarvelo::IntimateDaySheetLabels labels READ labels CONSTANT)
    /// "5 марта 2026 г.".
    Q_PROPERTY(QString dateText READ dateText CONSTANT)
    /// The day's entries, the earliest added first ("Пока пусто" while empty).
    Q_PROPERTY(IntimateEntryListModel *entries READ entries CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    /// The type picker shows only while there are types; the start of their names in list order, and the
    /// chosen one's index (-1: the chosen id is no longer in the list).
    Q_PROPERTY(bool showsTypePicker READ showsTypePicker NOTIFY changed)
    Q_PROPERTY(QStringList typeNames READ typeNames NOTIFY changed)
    Q_PROPERTY(int typeIndex READ typeIndex NOTIFY changed)
    /// The chosen time of day.
    Q_PROPERTY(int hour READ hour NOTIFY changed)
    Q_PROPERTY(int minute READ minute NOTIFY changed)
    /// The note being typed, as typed.
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    /// The type, time or note differs from the form as it was opened or last added.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
public:
    /// A sheet of `day` whose time starts at the hour and minute of `now`.
    IntimateDaySheetModel(const QDateTime &day, const QDateTime &now, const Calendar &calendar,
                          QObject *parent = nullptr);
    ~IntimateDaySheetModel() override;

    /// Shows the day's entries and the types on offer. The first time, the first type is
    /// chosen (none without types), whatever was chosen before.
    void setContent(std::vector<IntimateEntryRow> rows, const QList<IntimateTypeItem> &types);

    [[nodiscard]] static IntimateDaySheetLabels labels() { return {}; }
    [[nodiscard]] const QDateTime &day() const { return m_day; }
    [[nodiscard]] QString dateText() const { return m_dateText; }
    [[nodiscard]] IntimateEntryListModel *entries() const { return m_entries; }
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] bool showsTypePicker() const { return !m_types.isEmpty(); }
    [[nodiscard]] QStringList typeNames() const;
    [[nodiscard]] int typeIndex() const;
    [[nodiscard]] const QString &typeId() const { return m_typeId; }
    [[nodiscard]] int hour() const { return m_hour; }
    [[nodiscard]] int minute() const { return m_minute; }
    [[nodiscard]] const QString &note() const { return m_note; }
    void setNote(const QString &note);
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }

    /// The picker chose the type at `index`.
    Q_INVOKABLE void chooseType(int index);
    /// The time picker chose a time of day.
    Q_INVOKABLE void setTime(int hour, int minute);
    /// "Добавить": asks for an entry of the chosen type (else the first type, else "entry")
    /// at the chosen time with the note as typed; then empties the note. The sheet stays.
    Q_INVOKABLE void add();
    /// The trash button of the entry `key`: asks to delete it, at once.
    Q_INVOKABLE void deleteEntry(const QString &key);
    /// "Готово".
    Q_INVOKABLE void close();

signals:
    void changed();
    void closeRequested();
    void addRequested(int hour, int minute, const QString &typeId, const QString &note);
    void deleteRequested(const QString &key);

private:
    /// The values of the form that adds an entry, in a fixed order, for hasChanges().
    [[nodiscard]] QVariantList form() const { return { m_typeId, m_hour, m_minute, m_note }; }

    QDateTime m_day;
    QString m_dateText;
    IntimateEntryListModel *m_entries;
    QList<IntimateTypeItem> m_types;
    bool m_typeChosen = false;
    QString m_typeId;
    int m_hour = 0;
    int m_minute = 0;
    QString m_note;
    EditorBaseline m_baseline;
};

} // namespace tarvelo
