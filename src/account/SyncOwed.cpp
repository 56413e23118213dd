// What the device owes the server: the store's journal (mirrored by the pending marker), the
// kept local data of the last push and its recovery file, parked when it belongs to another
// account or the store lacks it.

#include "account/SyncCoordinatorCommon.h"

#include "account/AccountLogging.h"
#include "platform/Defaults.h"

#include <algorithm>
#include <set>

namespace tarvelo {

using namespace sync;

bool SyncCoordinator::owed() const
{
    if (!m_activeUser || m_storeOwner != m_activeUser)
        return false;
    // Left by the last run and not read yet: its data counts as owed meanwhile.
    if ((m_recoveryUnread && m_recoveryAdopted) || (m_kept && m_keptUnrestored))
        return true;
    if (const ModelContext *context = store())
        return !context->journal()->empty();
    return m_markerOwed;
}

void SyncCoordinator::noteOwed()
{
    // Kept for a start that has no store yet, and for builds that read only the marker.
    const std::optional<QString> user = m_service.userID();
    const std::optional<QString> marked = m_defaults.string(pendingKey);
    if (user && owed()) {
        if (marked != user)
            m_defaults.setString(pendingKey, *user);
    } else if (marked) {
        m_defaults.remove(pendingKey);
    }
}

void SyncCoordinator::notePush(const OwnPush &push)
{
    // Pushes that fail one after another (a server that takes them and never answers) would
    // pile up: the oldest of them is the least likely to come back.
    constexpr std::size_t kept = 16;
    if (m_ownPushes.size() == kept)
        m_ownPushes.erase(m_ownPushes.begin());
    m_ownPushes.push_back(push);
}

std::optional<SyncCoordinator::PushTaken> SyncCoordinator::ownPushCameBack(const SyncCopies::Records &server) const
{
    const SyncCopies::Tally records = SyncCopies::Tally::of(server);
    const auto exact = std::find_if(m_ownPushes.rbegin(), m_ownPushes.rend(),
                                    [&records](const OwnPush &push) { return push.records == records; });
    if (exact != m_ownPushes.rend())
        return PushTaken { exact->since, true };
    // Each push carries what the ones before it did: only a record none of them carried as it
    // stands tells this one from them.
    std::optional<PushTaken> taken;
    std::set<std::pair<quint64, quint64>> carried;
    for (const OwnPush &push : m_ownPushes) {
        for (const std::pair<quint64, quint64> &record : push.inserted)
            if (!carried.contains(record) && std::binary_search(server.begin(), server.end(), record)) {
                taken = PushTaken { push.since, false };
                break;
            }
        carried.insert(push.inserted.begin(), push.inserted.end());
    }
    return taken;
}

void SyncCoordinator::settled(ModelContext *context, const ModelContext::ChangeWatch &since)
{
    m_ownPushes.clear();
    releaseElsewhere(m_kept);
    m_keptUnrestored = false;
    saveKept();
    if (context) {
        context->settleJournal(since);
        // Written now: a kill must not find the journal owing what the server has.
        context->saveNow();
    }
    noteOwed();
}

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
    const bool adopted = m_recoveryAdopted && m_activeUser == userId && m_recoveryToPark != userId;
    runWork([file = m_recovery, userId, adopted, this]() -> std::function<void()> {
        const SyncRecovery kept = file.read(userId);
        // Its data went out with a push of the last run, which the server may have taken though
        // no reply said so. Data the store lacks goes back first and is then owed whole: a
        // conflict keeps the store as it is anyway, so its records are not needed.
        std::optional<SyncCopies::Tally> pushed;
        if (adopted && kept.unpushed && !kept.unrestored)
            if (const std::optional<SyncCopies::Records> records = SyncCopies::recordsOf(*kept.unpushed))
                pushed = SyncCopies::Tally::of(*records);
        return [this, userId, kept, pushed] { recoveryRead(userId, kept, pushed); };
    });
}

void SyncCoordinator::recoveryRead(const QString &userId, const SyncRecovery &kept,
                                   const std::optional<SyncCopies::Tally> &pushed)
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
        } else if (kept.unpushed && kept.unrestored) {
            // Owed data the store lacks: put back before the next push, with what the store owes
            // merged into it.
            m_kept = kept.unpushed;
            m_keptUnrestored = true;
            m_recoveryWritten = kept;
        } else if (kept.unpushed) {
            // The store holds what was pushed; a journal that lists nothing (an earlier build
            // kept none) owes it whole.
            m_recoveryWritten = kept;
            if (pushed)
                notePush({ *pushed, nullptr });
            if (ModelContext *context = store(); context && m_storeOwner == m_activeUser && context->journal()->empty())
                context->markJournalWhole();
            else if (!context)
                m_markerOwed = true;
        }
        noteOwed();
    }
    if (m_recoveryToPark)
        return readRecovery(*m_recoveryToPark);
    runNext();
}

void SyncCoordinator::putBackKept(const Ticket &t, ModelContext &context, Step done, bool retried)
{
    QPointer<ModelContext> guard(&context);
    Replacement back;
    back.bytes = m_kept;
    // Whatever the store owes (changes made since the start, before a quit or a kill too) is
    // merged into it; the data put back is owed whole.
    back.since = context.journal();
    back.owedWhole = true;
    // What the store holds and the local data lacks lives on as a copy.
    replaceStore(t, context, std::move(back),
                 [this, t, guard, done, retried](const std::optional<AccountError> &error, bool dataFault) {
                     if (!error) {
                         m_keptUnrestored = false;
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
