#pragma once

#include "platform/store/Record.h"

#include <QStringView>

#include <memory>
#include <optional>

namespace tarvelo {

/// The generic per-day record of a life context.
class ContextEntry final : public Record {
public:
    static constexpr RecordKind staticKind = RecordKind::ContextEntry;
    static const EntitySpec &spec();
    [[nodiscard]] RecordKind recordKind() const override { return staticKind; }
    [[nodiscard]] const EntitySpec &entitySpec() const override { return spec(); }

    struct Init {
        QString contextRaw;
        QDateTime date;
        QString kind;
        QString value;
        QString note;
    };
    /// A new entry, values stored unchanged; the creator inserts it.
    static std::unique_ptr<ContextEntry> create(const Init &init, const QDateTime &now);

    TARVELO_FIELD(0, QString, contextRaw, setContextRaw)
    TARVELO_FIELD(1, QDateTime, date, setDate)
    TARVELO_FIELD(2, QString, kind, setKind)
    TARVELO_FIELD(3, QString, value, setValue)
    TARVELO_FIELD(4, QString, note, setNote)
    TARVELO_FIELD(5, QDateTime, createdAt, setCreatedAt)

    /// The job the note is tagged with ("job:<id>" at its start); empty for none.
    [[nodiscard]] QString jobID() const;
    /// `jobID` as a view into the note, valid while the note stays as it is: for walks that
    /// compare many entries.
    [[nodiscard]] QStringView jobIDView() const;
    /// The user's part of the note, without the job tag.
    [[nodiscard]] QString userNote() const;
    /// `userNote` as a view into the note, valid while the note stays as it is.
    [[nodiscard]] QStringView userNoteView() const;

    /// The job id a note carries: after a leading "job:", up to the first line feed; else empty.
    [[nodiscard]] static QString jobIDOfNote(const QString &note);
    /// The user's part of a note: a note without the tag unchanged; after the tag, whatever
    /// follows the first line feed (empty when there is none).
    [[nodiscard]] static QString userNoteOfNote(const QString &note);

private:
    ContextEntry() = default;
};

} // namespace tarvelo
