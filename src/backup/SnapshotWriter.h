#pragma once

#include "backup/Snapshot.h"

#include <QByteArray>

namespace tarvelo {
class Clock;
class ModelContext;
}

/// Writes snapshots: compact JSON, keys sorted, absent fields left out.
namespace tarvelo::SnapshotWriter {

/// The snapshot bytes of the whole store, dated by `clock`: the backup file's content and the
/// sync payload. Every array is written, empty ones too.
QByteArray makeSnapshotData(const ModelContext &context, const Clock &clock);
/// The bytes of a decoded snapshot; arrays it lacks stay out.
QByteArray encodeSnapshot(const Snapshot &snapshot);

} // namespace tarvelo::SnapshotWriter
