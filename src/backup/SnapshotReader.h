#pragma once

#include "backup/Snapshot.h"
#include "backup/SnapshotReadFailure.h"

#include <QByteArray>

#include <variant>

namespace tarvelo {
class Clock;
struct Schema;
}

/// Reads snapshot bytes leniently into new records of the model's classes.
namespace tarvelo::SnapshotReader {

/// Reads snapshot bytes by the classes' field tables; `clock` dates a missing `exportedAt`
/// and a finance record's missing creation time. The first failure in key order is reported.
std::variant<Snapshot, SnapshotReadFailure> readSnapshot(const QByteArray &bytes, const Clock &clock);
/// The same against another schema.
std::variant<Snapshot, SnapshotReadFailure> readSnapshot(const QByteArray &bytes, const Clock &clock,
                                                         const Schema &schema);
/// Reads snapshot bytes; throws BackupError when they do not decode.
Snapshot decodeSnapshot(const QByteArray &bytes, const Clock &clock);

} // namespace tarvelo::SnapshotReader
