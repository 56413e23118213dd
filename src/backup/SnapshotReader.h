#pragma once

#include "backup/Snapshot.h"
#include "backup/SnapshotReadFailure.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <optional>
#include <variant>

namespace tarvelo {
class Clock;
struct Schema;
}

/// Reads snapshot bytes leniently into new records of the model's classes.
namespace tarvelo::SnapshotReader {

/// Reads snapshot bytes by the classes' field tables; `clock` dates a missing `exportedAt`
/// and a finance record's missing creation time. The first failure in key order is reported.
/// Once `stop` is set the rest is not read, and the read fails.
std::variant<Snapshot, SnapshotReadFailure> readSnapshot(const QByteArray &bytes, const Clock &clock,
                                                         const std::atomic<bool> *stop = nullptr);
/// The same against another schema.
std::variant<Snapshot, SnapshotReadFailure> readSnapshot(const QByteArray &bytes, const Clock &clock,
                                                         const Schema &schema, const std::atomic<bool> *stop = nullptr);
/// Takes a snapshot's records as they are read.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    /// Takes records as they are built; false stops the read.
    virtual bool put(std::vector<ModelContext::Replacement> &&batch) = 0;
    /// Drops the records of `kind` taken so far: their list came again under its key.
    virtual bool restart(RecordKind kind) = 0;
};
/// Reads snapshot bytes as `readSnapshot` does, handing each record to `sink` as soon as it is
/// built instead of keeping it; a list met again under its key takes the place of the records
/// handed over before. The first failure in key order, once the whole text has been read (or
/// the read stopped, by the sink or by `stop`).
std::optional<SnapshotReadFailure> streamSnapshot(const QByteArray &bytes, const Clock &clock, RecordSink &sink,
                                                  const std::atomic<bool> *stop = nullptr);
/// The same into a store's replacement.
std::optional<SnapshotReadFailure> streamSnapshot(const QByteArray &bytes, const Clock &clock,
                                                  ModelContext::ReplacementFeed &feed);
/// Called as each read of snapshot bytes begins, on the reading thread (tests).
void setReadObserverForTesting(std::function<void()> observer);
/// Reads snapshot bytes; throws BackupError when they do not decode (or `stop` was set).
Snapshot decodeSnapshot(const QByteArray &bytes, const Clock &clock, const std::atomic<bool> *stop = nullptr);

} // namespace tarvelo::SnapshotReader
