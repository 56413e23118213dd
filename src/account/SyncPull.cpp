// The pull: GET "sync", read off the window's thread, applied by the version rules; and the
// first pull of a newly signed-in account.

#include "account/SyncCoordinatorCommon.h"

#include "account/AccountLogging.h"
#include "account/VeltReplies.h"
#include "platform/Clock.h"

namespace tarvelo {

using namespace sync;

void SyncCoordinator::runPull(const Ticket &t, ModelContext &context, bool automatic, Step done)
{
    if (!m_service.isSignedIn())
        return done(VeltAPIError::unauthorized());
    if (m_needsFirstPull) {
        automatic = false;
    } else if (automatic && owed()) {
        // Pending local changes are pushed over the server's version, not replaced by it.
        if (m_service.mayWriteHouseholdData())
            return runSyncNow(t, context, std::move(done));
        // Until the household is loaded nobody knows whether they may be pushed: the pull
        // waits for the push the load starts.
        if (!m_service.householdLoaded()) {
            qCDebug(lcAccount) << "automatic pull put off: local changes wait for the household";
            return done(std::nullopt);
        }
    }
    QPointer<ModelContext> guard(&context);
    fetch(t, [this, t, guard, automatic, done = std::move(done)](const AccountResult<PullReply> &result) mutable {
        if (!result)
            return done(result.error());
        if (!guard)
            return done(VeltAPIError::server(closedStoreText));
        if (m_needsFirstPull)
            return applyFirstPull(t, *guard, result.value(), std::move(done));
        applyPull(t, *guard, automatic, result.value(), std::move(done));
    }, automatic);
}

void SyncCoordinator::applyFirstPull(const Ticket &t, ModelContext &context, const PullReply &reply, Step done)
{
    QPointer<ModelContext> guard(&context);
    auto pull = [this, t, guard, reply, done] {
        if (!guard)
            return done(VeltAPIError::server(closedStoreText));
        applyPull(t, *guard, false, reply, [this, t, guard, done](const std::optional<AccountError> &error) {
            if (error)
                return done(error);
            setStoreOwner(m_activeUser);
            m_needsFirstPull = false;
            setFirstPullOwed(false);
            // What this account owed when its data was parked goes to its household now.
            if (!guard)
                return done(std::nullopt);
            deliverParked(t, *guard, done);
        });
    };
    if (reply.snapshot || !m_storeOwner || m_storeOwner == m_activeUser || !storeHoldsRecords(context))
        return pull();
    // The new household has nothing yet: the previous account's data must not become its.
    Replacement empty;
    replaceStore(t, context, std::move(empty), [pull, done](const std::optional<AccountError> &error, bool) {
        if (error)
            return done(error);
        pull();
    });
}

void SyncCoordinator::fetch(const Ticket &t, PullReplyDone done, bool automatic)
{
    std::optional<SyncResting> resting;
    if (automatic && !m_needsFirstPull) {
        resting = SyncResting { m_service.cloudVersion(), std::nullopt };
        if (m_lastSnapshot && m_lastSnapshot->first == m_activeUser)
            resting->seen = m_lastSnapshot->second;
    }
    // At rest the reply is looked at as it comes: what it needs of the snapshot, it keeps.
    std::shared_ptr<SyncPullReception> reception;
    VeltApiClient::Look look;
    if (resting) {
        reception = std::make_shared<SyncPullReception>(*resting);
        look = [reception](QByteArray &body, qsizetype from, bool ended) { return reception->look(body, from, ended); };
    }
    readSyncReply<PullReply>(
        t,
        [now = m_clock.now(), stop = m_stop, reception](QByteArray body) -> AccountResult<PullReply> {
            if (reception)
                return reception->read(std::move(body), now, stop.get());
            return PullReply::read(std::move(body), now, stop.get());
        },
        [this, t, done = std::move(done), resting](const AccountResult<PullReply> &result) {
            const std::optional<SyncSnapshotSeen> &seen = result ? result.value().seen : std::nullopt;
            if (seen && m_activeUser)
                m_lastSnapshot = std::pair(*m_activeUser, *seen);
            if (seen && seen->failure)
                return done(*seen->failure);
            // The snapshot let go as it came is needed after all, or the device's version moved
            // meanwhile (a household load lowers it) and the one left unread may be: asked for
            // again, and kept whole.
            if (result
                && (result.value().letGo || (result.value().unread && m_service.cloudVersion() != resting->version)))
                return fetch(t, done);
            done(result);
        },
        std::move(look));
}

void SyncCoordinator::applyPull(const Ticket &t, ModelContext &context, bool automatic, const PullReply &reply,
                                Step done)
{
    const qint64 local = m_service.cloudVersion();
    const qint64 server = reply.version;
    if (reply.snapshot) {
        if (const QString status = replacingStatus(local, server, automatic); !status.isEmpty()) {
            Replacement pulled;
            pulled.bytes = reply.snapshot;
            pulled.incoming = reply.records;
            // One the user asked for replaces the data here on purpose: what it held stays as a
            // copy to go back to.
            pulled.fromServer = automatic;
            return replaceStore(t, context, std::move(pulled),
                                [this, server, status, done](const std::optional<AccountError> &error, bool) {
                                    if (error)
                                        return done(error);
                                    m_service.recordSync(server, status);
                                    done(std::nullopt);
                                });
        }
    }
    if (local < server)
        m_service.recordSync(std::nullopt, QStringLiteral("Есть обновления в облаке"));
    else if (server >= 1)
        m_service.recordSync(server, QStringLiteral("Данные актуальны"));
    else if (server == 0 && !automatic)
        m_service.recordSync(0, QStringLiteral("В облаке пока нет данных"));
    done(std::nullopt);
}

} // namespace tarvelo
