#pragma once

#include "backup/Snapshot.h"

#include <QByteArray>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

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
/// The same without holding this thread (ModelContext::replaceAllInBackground): the bytes
/// (none: no records at all) are read and written elsewhere, records missing a time of
/// making dated `now`, and the store takes them here in one turn, all or nothing, unless
/// `wanted` says no then or `beforeSwap` drops them; the records changed since `since` began
/// are merged into them. `done` gets the end: a BackupError for bytes that do not decode, a
/// StoreError.
void restoreInBackground(ModelContext &context, std::optional<QByteArray> bytes, const QDateTime &now,
                         std::shared_ptr<const ModelContext::ChangeWatch> since,
                         std::function<bool()> wanted,
                         std::function<void(const ModelContext::BackgroundEnd &end)> done,
                         ModelContext::BeforeSwap beforeSwap = {});

} // namespace tarvelo::SnapshotRestore
