#pragma once

#include "ui/screen/RecordListModel.h"

#include <QDateTime>

namespace tarvelo {

class Calendar;
class NoteEvent;

/// One note as its card shows it.
struct NoteEventRow {
    QString key;            ///< the record's identity
    QString emoji;          ///< its start as typed (textStart)
    QString title;          ///< its start as typed (textStart)
    QString occurrenceText; ///< the next occurrence, "3 мар., 09:30"
    bool isYearly = false;  ///< "каждый год" shows
    QString note;           ///< its start as typed (textStart); the line shows only when not empty
    bool isReminder = false;         ///< the bell shows
    bool linkedToMilestones = false; ///< the timer shows (after the bell)
    bool operator==(const NoteEventRow &) const = default;

    /// The card of `event` at `now`.
    static NoteEventRow of(const NoteEvent &event, const QDateTime &now, const Calendar &calendar);
    /// "3 мар., 09:30": day, abbreviated month and time of `moment` in the calendar's zone.
    static QString occurrenceCaption(const QDateTime &moment, const Calendar &calendar);
};

/// A list of note cards: today's notes, the upcoming ones, the notes of a day.
class NoteEventListModel : public RecordListModel<NoteEventRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Emoji = FirstRowRole, ///< NoteEventRow::emoji
        Title,                ///< NoteEventRow::title
        OccurrenceText,       ///< NoteEventRow::occurrenceText
        IsYearly,             ///< NoteEventRow::isYearly
        Note,                 ///< NoteEventRow::note
        IsReminder,           ///< NoteEventRow::isReminder
        LinkedToMilestones,   ///< NoteEventRow::linkedToMilestones
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const NoteEventRow &row, int role) const override;
};

} // namespace tarvelo
