#pragma once

#include "backup/Snapshot.h"

#include <QByteArray>
#include <QDateTime>

#include <atomic>
#include <functional>

namespace tarvelo {
class Clock;
class ModelContext;
class RecordSource;
}

/// Writes snapshots: compact JSON, keys sorted, absent fields left out.
namespace tarvelo::SnapshotWriter {

/// The snapshot bytes of the whole store, dated by `clock`: the backup file's content and the
/// sync payload. Every array is written, empty ones too.
QByteArray makeSnapshotData(const ModelContext &context, const Clock &clock);
/// The same bytes for the store's records read from `source` (a copy of them, or the saved
/// store), dated `exportedAt`, on any thread; empty when `stop` is set before they are done.
QByteArray encodeCopy(const RecordSource &source, const QDateTime &exportedAt, const std::atomic<bool> *stop = nullptr);
/// The bytes of a decoded snapshot; arrays it lacks stay out.
QByteArray encodeSnapshot(const Snapshot &snapshot);

/// Told of one record: its array's key and its text as the snapshot writes it.
using RecordVisit = std::function<void(QByteArrayView key, QByteArrayView text)>;
/// The bytes of encodeCopy, each record's text told to `visit` too as it goes in.
QByteArray encodeCopy(const RecordSource &source, const QDateTime &exportedAt, const RecordVisit &visit,
                      const std::atomic<bool> *stop = nullptr);
/// Takes the next piece of a snapshot's bytes; false when it could not.
using PieceWrite = std::function<bool(QByteArrayView piece)>;
/// The bytes of encodeCopy handed to `write` a piece at a time as they are made, never held
/// whole (a snapshot's worth less to hold beside whatever else is), and each record's text to
/// `visit` (as eachRecord would give it) as it goes in. False when `write` refused a piece or
/// `stop` was set before the end.
bool encodeCopy(const RecordSource &source, const QDateTime &exportedAt, const PieceWrite &write,
                const RecordVisit &visit, const std::atomic<bool> *stop = nullptr);
/// Each record of a record source as the bytes would hold it, one at a time: what records are
/// compared by, without writing them all out at once. Once `stop` is set, the rest is passed
/// over.
void eachRecord(const RecordSource &source, const RecordVisit &visit, const std::atomic<bool> *stop = nullptr);
/// The same for records as a reader hands them out (SnapshotReader::streamSnapshot).
void eachRecord(const std::vector<ModelContext::Replacement> &records, const RecordVisit &visit);

/// Called as the bytes of each snapshot begin to be written, on the writing thread (tests).
void setWriteObserverForTesting(std::function<void()> observer);

} // namespace tarvelo::SnapshotWriter
