#pragma once

#include "backup/Snapshot.h"

#include <QByteArray>

namespace tarvelo {
class Clock;
class ModelContext;
}

/// Replaces the whole store with a snapshot's records.
namespace tarvelo::SnapshotRestore {

/// Replaces every stored record by the snapshot's, in one transaction, keeping the identities
/// the snapshot asks for where it can: on any failure the store keeps its content. Throws
/// StoreError. The snapshot's records move into the store.
void replaceAllData(ModelContext &context, Snapshot &&snapshot);
/// Replaces the store with the records the bytes decode to, writing them while the rest is
/// still being read. Throws BackupError when they do not decode, StoreError when the store
/// fails; either way the store, on disk and in memory, keeps its content.
void restore(const QByteArray &bytes, ModelContext &context, const Clock &clock);

} // namespace tarvelo::SnapshotRestore
