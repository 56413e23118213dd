// What the device owes the server: the pending marker, the kept local data of the last push
// and its recovery file, parked when it belongs to another account, and put back when the
// store lacks it.

#include "account/SyncCoordinatorCommon.h"

#include "account/AccountLogging.h"
#include "platform/Defaults.h"

namespace tarvelo {

using namespace sync;

void SyncCoordinator::park(const QString &userId, const SyncRecovery &kept)
{
    if (!kept.unpushed)
        return;
    if (!kept.unrestored)
        return writeRecovery(userId, {});
    keepCopy(userId, SyncCopy::Reason::Parked, *kept.unpushed, {}, [this, userId](bool keptCopy) {
        if (keptCopy)
            writeRecovery(userId, {});
        else
            qCWarning(lcAccount) << "owed local data of the previous account stays in its recovery file only";
    });
}

void SyncCoordinator::readRecovery(const QString &userId)
{
    // In order with the writes asked for before: it reads what they wrote.
    m_recoveryReading = true;
    // Owed data the store may lack: what the user changes from now on goes over into it.
    if (m_recoveryAdopted && m_activeUser == userId) {
        ModelContext *context = m_pushContext ? m_pushContext.data() : m_lastContext.data();
        m_sinceUnrestored = context ? context->watchChanges() : nullptr;
    }
    runWork([file = m_recovery, userId, this]() -> std::function<void()> {
        const SyncRecovery kept = file.read(userId);
        return [this, userId, kept] { recoveryRead(userId, kept); };
    });
}

void SyncCoordinator::recoveryRead(const QString &userId, const SyncRecovery &kept)
{
    m_recoveryReading = false;
    if (m_recoveryToPark == userId) {
        m_recoveryToPark.reset();
        park(userId, kept);
    } else if (m_recoveryUnread && m_activeUser == userId) {
        m_recoveryUnread = false;
        if (!m_recoveryAdopted) {
            // Left behind by an earlier session of this account (a quit while it was being
            // parked): parked now, so that no write of this session replaces it.
            park(userId, kept);
        } else if (kept.unpushed) {
            m_kept = kept.unpushed;
            m_keptUnrestored = kept.unrestored;
            m_recoveryWritten = kept;
            markPending();
        } else {
            // Owed only when a change since the start says so.
            m_pending = m_defaults.string(pendingKey) == m_activeUser;
        }
    }
    if (!m_keptUnrestored)
        m_sinceUnrestored.reset();
    if (m_recoveryToPark)
        return readRecovery(*m_recoveryToPark);
    runNext();
}

void SyncCoordinator::putBackKept(const Ticket &t, ModelContext &context, Step done, bool retried)
{
    QPointer<ModelContext> guard(&context);
    // What the user changed while the store lacked the kept data goes over into it.
    if (!m_sinceUnrestored)
        m_sinceUnrestored = context.watchChanges();
    Replacement back;
    back.bytes = m_kept;
    back.since = m_sinceUnrestored;
    // What the store holds and the local data lacks lives on as a copy.
    replaceStore(t, context, std::move(back),
                 [this, t, guard, done, retried](const std::optional<AccountError> &error, bool dataFault) {
                     if (!error) {
                         m_keptUnrestored = false;
                         m_sinceUnrestored.reset();
                         saveKept();
                         return done(std::nullopt);
                     }
                     qCWarning(lcAccount) << "putting the local data back failed:" << errorText(*error);
                     // The same bytes will not read better the second time.
                     if (!retried && !dataFault && guard)
                         return putBackKept(t, *guard, done, true);
                     // Still owed: it goes back before anything else next time.
                     m_keptUnrestored = true;
                     saveKept();
                     done(error);
                 });
}

void SyncCoordinator::accepted(quint64 serial)
{
    releaseElsewhere(m_kept);
    m_keptUnrestored = false;
    saveKept();
    if (serial == m_changeSerial)
        clearPending();
}

void SyncCoordinator::markPending()
{
    const std::optional<QString> user = m_service.userID();
    if (!user)
        return;
    m_pending = true;
    if (m_defaults.string(pendingKey) != user)
        m_defaults.setString(pendingKey, *user);
}

void SyncCoordinator::clearPending()
{
    m_pending = false;
    m_defaults.remove(pendingKey);
}

void SyncCoordinator::dropPending()
{
    releaseElsewhere(m_kept);
    m_keptUnrestored = false;
    saveKept();
    clearPending();
}

void SyncCoordinator::saveKept()
{
    if (!m_activeUser)
        return;
    const SyncRecovery recovery { m_kept, m_kept && m_keptUnrestored };
    // The file may be as large as a snapshot: it is written again only when it changes.
    if (m_recoveryWritten && sameRecovery(recovery, *m_recoveryWritten))
        return;
    setRecovery(m_recoveryWritten, recovery);
    writeRecovery(*m_activeUser, recovery);
}

void SyncCoordinator::writeRecovery(const QString &userId, const SyncRecovery &recovery)
{
    // The file was read (a damaged one kept aside) before any operation could get here. One
    // that goes is removed at once, unless work asked for before may still write it.
    if (recovery == SyncRecovery {} && !m_working) {
        if (!m_recovery.write(userId, recovery))
            qCWarning(lcAccount) << "the sync recovery file stays, though nothing is owed";
        return;
    }
    runWork([file = m_recovery, userId, recovery]() -> std::function<void()> {
        if (!file.write(userId, recovery))
            qCWarning(lcAccount) << "the local data owed to the server is kept in memory only";
        return {};
    });
}

} // namespace tarvelo
