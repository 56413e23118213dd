// The push and sync-now: the version probe, the snapshot made and kept off the window's thread,
// the PUT, and what a conflict or a refusal leaves.

#include "account/SyncCoordinatorCommon.h"

#include "account/AccountLogging.h"
#include "account/LooseJson.h"
#include "account/VeltReplies.h"
#include "backup/SnapshotWriter.h"
#include "platform/Clock.h"

#include <QJsonObject>

namespace tarvelo {

using namespace sync;

void SyncCoordinator::runSyncNow(const Ticket &t, ModelContext &context, Step done)
{
    if (!m_service.isSignedIn())
        return done(VeltAPIError::unauthorized());
    QPointer<ModelContext> guard(&context);
    if (m_needsFirstPull) {
        // After a change of account the store still holds the previous account's data.
        return runPull(t, context, false, [this, t, guard, done = std::move(done)](const std::optional<AccountError> &error) {
            if (error)
                return done(error);
            if (!guard)
                return done(VeltAPIError::server(closedStoreText));
            runSyncNow(t, *guard, done);
        });
    }
    if (m_kept && m_keptUnrestored) {
        return putBackKept(t, context, [this, t, guard, done](const std::optional<AccountError> &error) {
            if (error) {
                m_service.setSyncStatus(errorText(*error));
                return done(error);
            }
            if (!guard)
                return done(VeltAPIError::server(closedStoreText));
            runSyncNow(t, *guard, done);
        });
    }
    auto secondPush = [this, t, guard, done](auto &&) {
        if (!guard)
            return done(VeltAPIError::server(closedStoreText));
        push(t, *guard, [this, done](PushOutcome outcome, const std::optional<AccountError> &error) {
            if (outcome == PushOutcome::Conflict || outcome == PushOutcome::Refused)
                m_service.setSyncStatus(errorText(*error)); // the local data is in the store
            done(error);
        });
    };
    push(t, context, [this, t, guard, done, secondPush](PushOutcome outcome, const std::optional<AccountError> &error) {
        if (outcome == PushOutcome::Accepted)
            return done(std::nullopt);
        if (outcome == PushOutcome::Conflict)
            return secondPush(0);
        if (outcome == PushOutcome::Refused) {
            m_service.setSyncStatus(errorText(*error));
            return done(error);
        }
        const bool newerOnServer = error && errorText(*error).contains(QStringLiteral("новая версия"));
        if (!newerOnServer || !guard)
            return done(error);
        // A refusal that speaks of a newer version: take it, keep what it held, retry.
        conflictPull(t, *guard, [done, secondPush](const std::optional<AccountError> &pullError) {
            if (pullError)
                return done(pullError);
            secondPush(0);
        });
    });
}

void SyncCoordinator::probe(const Ticket &t, Step done)
{
    readSyncReply<std::optional<qint64>>(
        t,
        &PullReply::probedVersion,
        [this, done = std::move(done)](const AccountResult<std::optional<qint64>> &server) {
            if (!server)
                return done(server.error());
            if (server.value() && *server.value() < m_service.cloudVersion())
                m_service.recordSync(*server.value(), m_service.syncStatus());
            done(std::nullopt);
        });
}

void SyncCoordinator::push(const Ticket &t, ModelContext &context, PushDone done)
{
    if (!m_service.isSignedIn())
        return done(PushOutcome::Failed, VeltAPIError::unauthorized());
    if (!m_service.mayWriteHouseholdData())
        return done(PushOutcome::Failed, VeltAPIError::server(QStringLiteral("Нет права сохранять семейные данные")));
    // Belt and braces: the store may still hold another household's data.
    if (m_needsFirstPull || !m_activeUser || m_storeOwner != m_activeUser)
        return done(PushOutcome::Failed, VeltAPIError::server(QStringLiteral("Данные семьи ещё не получены")));
    QPointer<ModelContext> guard(&context);
    probe(t, [this, t, guard, done = std::move(done)](const std::optional<AccountError> &probeError) {
        if (probeError)
            return done(PushOutcome::Failed, probeError);
        if (!guard)
            return done(PushOutcome::Failed, VeltAPIError::server(closedStoreText));
        // The snapshot is made once, elsewhere (of the saved store, or of a copy of its records
        // made here when something is unsaved), kept as those very bytes and sent inside its
        // request. What changes from the moment its records are taken is owed after it.
        Capture capture = captureOf(*guard);
        std::shared_ptr<const RecordSource> inserted = insertedSinceSettled(*guard);
        std::shared_ptr<const ModelContext::ChangeWatch> since = guard->watchChanges();
        runWork([capture = std::move(capture), inserted = std::move(inserted), at = m_clock.now(),
                 base = m_service.cloudVersion(), file = m_recovery, user = *m_activeUser, since, stop = m_stop, this, t,
                 guard, done]() mutable -> std::function<void()> {
            QByteArray data;
            SyncCopies::Tally tally;
            try {
                data = SnapshotWriter::encodeCopy(
                    *capture(), at,
                    [&tally](QByteArrayView key, QByteArrayView text) { tally.add(SyncCopies::digestOf(key, text)); },
                    stop.get());
            } catch (const StoreError &error) {
                return [this, t, done, error] {
                    if (live(t))
                        done(PushOutcome::Failed, storeError(error));
                };
            }
            capture = nullptr;
            if (data.isEmpty() || stop->load())
                return {};
            // As the push holds them: one the server is found to hold says it took the push.
            SyncCopies::Records insertedRecords = inserted ? recordsOf(*inserted, stop.get()) : SyncCopies::Records();
            inserted.reset();
            const SyncRecovery recovery { data, false };
            const bool kept = file.write(user, recovery);
            const QByteArrayList body { QByteArrayLiteral("{\"snapshot\":"), data,
                                        ",\"base_version\":" + QByteArray::number(base) + '}' };
            return [this, t, guard, since, recovery, kept, body, tally, insertedRecords, done] {
                if (!live(t))
                    return;
                notePush({ tally, since, insertedRecords });
                releaseElsewhere(m_kept);
                m_kept = recovery.unpushed;
                m_keptUnrestored = false;
                setRecovery(m_recoveryWritten, kept ? recovery : SyncRecovery {});
                if (!kept)
                    qCWarning(lcAccount) << "the local data owed to the server is kept in memory only";
                if (!guard)
                    return done(PushOutcome::Failed, VeltAPIError::server(closedStoreText));
                send(t, *guard, since, body, done);
            };
        });
    });
}

void SyncCoordinator::send(const Ticket &t, ModelContext &context, Pushed since, const QByteArrayList &body,
                           PushDone done)
{
    QPointer<ModelContext> guard(&context);
    // The data sent is the kept data: nothing else is sent or kept until the reply comes.
    m_service.requestRaw(
        syncPath, QStringLiteral("PUT"), VeltApiClient::Body(body),
        [this, t, guard, since, done](const AccountResult<VeltApiClient::RawReply> &raw) {
            if (!live(t))
                return;
            if (!m_kept)
                return done(PushOutcome::Failed, VeltAPIError::server(closedStoreText));
            if (!raw)
                return done(PushOutcome::Failed, raw.error());
            const AccountResult<QByteArray> result = VeltApiClient::mapAppReply(raw.value());
            if (!result) {
                // 403: this account may not write there, however often it asks.
                if (raw.value().status == 403)
                    return refused(t, guard, since, result.error(), done);
                return done(PushOutcome::Failed, result.error());
            }
            const AccountResult<QJsonValue> reply = parseJson(result.value());
            if (!reply)
                return done(PushOutcome::Failed, reply.error());
            if (!reply.value().isObject())
                return done(PushOutcome::Failed, VeltAPIError::server(QStringLiteral("Некорректный ответ сервера")));
            const QJsonObject object = reply.value().toObject();
            if (looseBool(object.value(QStringLiteral("conflict"))) == true) {
                if (!guard)
                    return done(PushOutcome::Failed, VeltAPIError::server(closedStoreText));
                return conflictPull(t, *guard, [this, done](const std::optional<AccountError> &pullError) {
                    // The server holds a newer version this device could not take: said on
                    // the sync card too, the local data still owed.
                    if (pullError) {
                        m_service.setSyncStatus(errorText(*pullError));
                        return done(PushOutcome::Failed, pullError);
                    }
                    done(PushOutcome::Conflict, VeltAPIError::server(conflictText()));
                });
            }
            if (looseBool(object.value(QStringLiteral("success"))) != false) {
                m_service.recordSync(looseInt(object.value(QStringLiteral("version"))), QStringLiteral("Сохранено в облаке"));
                settled(guard, *since);
                return done(PushOutcome::Accepted, std::nullopt);
            }
            const QJsonValue message = object.value(QStringLiteral("message"));
            refused(t, guard, since,
                    VeltAPIError::server(message.isString() ? message.toString()
                                                            : QStringLiteral("Не удалось отправить данные")),
                    done);
        });
}

void SyncCoordinator::refused(const Ticket &t, QPointer<ModelContext> context, Pushed since, const AccountError &error,
                              PushDone done)
{
    // Sending it again changes nothing: it is kept as a copy, and the household's own data may
    // come back with the next pull. What changed after it was taken is still owed.
    keepCopy(m_activeUser, SyncCopy::Reason::Refused, *m_kept, {}, [this, t, context, since, error, done](bool kept) {
        if (!live(t))
            return;
        if (!kept)
            return done(PushOutcome::Failed, error);
        settled(context, *since);
        done(PushOutcome::Refused, error);
    });
}

void SyncCoordinator::conflictPull(const Ticket &t, ModelContext &context, Step done)
{
    QPointer<ModelContext> guard(&context);
    fetch(t, [this, t, guard, done = std::move(done)](const AccountResult<PullReply> &result) mutable {
        if (!result)
            return done(result.error());
        if (!guard)
            return done(VeltAPIError::server(closedStoreText));
        const PullReply &reply = result.value();
        // The pull's version rules, as for a pull that is not automatic; without a snapshot
        // nothing more happens.
        if (!reply.snapshot)
            return applyPull(t, *guard, false, reply, std::move(done));
        const QString status = replacingStatus(m_service.cloudVersion(), reply.version, false);
        const auto taken = [this, version = reply.version, status, done] {
            // Taken: the next push goes over the server's version.
            m_service.recordSync(version, status);
            setStoreOwner(m_activeUser);
            done(std::nullopt);
        };
        if (const std::optional<PushTaken> own = ownPushCameBack(reply.records)) {
            // The server took a push of this device though its reply never came: it is settled
            // as if the reply had come, so that a merge counts only what changed after it
            // (merged, what the journal owed before it would count twice). One of the last run
            // keeps the journal as it is, nothing here saw what changed after it. When the
            // server holds exactly that push, there is nothing to merge.
            qCDebug(lcAccount) << "the server holds a push of this device whose reply never came";
            if (own->since)
                settled(guard, *own->since);
            if (own->exactly)
                return taken();
        }
        // The server's data takes the store's place, and what this device still owes (the
        // journal, edits made while the push was out included) is merged into it field by field.
        // The data pushed stays in the recovery file only: the merge need not hold it beside the
        // server's and both stores' records, and the next push takes the store anew.
        releaseElsewhere(m_kept);
        setRecovery(m_recoveryWritten, std::nullopt);
        Replacement merged;
        merged.bytes = reply.snapshot;
        merged.incoming = reply.records;
        // A store owed whole (a restored copy) knows nothing of before: every record of it is
        // carried as one made here, and every record of the server's it lacks stays.
        merged.since = guard->journal()->whole() ? guard->watchEveryRecord() : guard->journal();
        merged.fromServer = true;
        replaceStore(t, *guard, std::move(merged), [taken, done](const std::optional<AccountError> &error, bool) {
            if (error)
                return done(error);
            taken();
        });
    });
}

} // namespace tarvelo
