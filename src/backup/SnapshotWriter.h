#pragma once

#include "backup/Snapshot.h"

#include <QByteArray>
#include <QDateTime>

#include <atomic>

namespace tarvelo {
class Clock;
class ModelContext;
class StoreCopy;
}

/// Writes snapshots: compact JSON, keys sorted, absent fields left out.
namespace tarvelo::SnapshotWriter {

/// The snapshot bytes of the whole store, dated by `clock`: the backup file's content and the
/// sync payload. Every array is written, empty ones too.
QByteArray makeSnapshotData(const ModelContext &context, const Clock &clock);
/// The same bytes for a copy of the store's records, dated `exportedAt`, on any thread; empty
/// when `stop` is set before they are done.
QByteArray encodeCopy(const StoreCopy &copy, const QDateTime &exportedAt, const std::atomic<bool> *stop = nullptr);
/// The bytes of a decoded snapshot; arrays it lacks stay out.
QByteArray encodeSnapshot(const Snapshot &snapshot);

} // namespace tarvelo::SnapshotWriter
