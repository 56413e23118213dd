// Replacing the store's content (a pull, a put-back, a restore of a kept copy), with a copy
// kept first of what would leave it, and the kept copies.

#include "account/SyncCoordinatorCommon.h"

#include "account/AccountLogging.h"
#include "backup/BackupError.h"
#include "backup/SnapshotRestore.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

namespace tarvelo {

using namespace sync;

void SyncCoordinator::replaceStore(const Ticket &t, ModelContext &context, Replacement what, Replaced done)
{
    QPointer<ModelContext> guard(&context);
    // Without a copy the store is not replaced: an empty or wrong snapshot from the server
    // must never be the only thing left of the household's data.
    const std::optional<QString> owner = m_storeOwner ? m_storeOwner : m_activeUser;
    const SyncCopy::Reason reason
        = what.reason.value_or(owner != m_activeUser ? SyncCopy::Reason::Parked : SyncCopy::Reason::Replaced);
    // What the user changes from the moment the operation was asked for is neither kept with
    // the content nor replaced: the store carries it into the new content, and it is pushed.
    std::shared_ptr<const ModelContext::ChangeWatch> since = what.since;
    if (!since && m_current && m_current->context == &context)
        since = m_current->since;
    if (!since)
        since = context.watchChanges();
    // Holds the bytes only: the records to compare with are the work's, and go with it.
    auto replace = [this, t, guard, bytes = what.bytes, keepFailed = what.keepFailed, since, done](bool kept) {
        if (!live(t))
            return;
        if (!kept)
            return done(VeltAPIError::server(keepFailed), false);
        if (!guard)
            return done(VeltAPIError::server(closedStoreText), false);
        qCDebug(lcAccount) << "the store's content being replaced";
        SnapshotRestore::restoreInBackground(
            *guard, bytes, m_clock.now(), since, [this, t] { return current(t); },
            [this, t, guard, done](const ModelContext::BackgroundEnd &end) {
                if (!live(t))
                    return;
                if (end.replaced) {
                    qCDebug(lcAccount) << "the store's content replaced;" << end.carried
                                       << "records changed meanwhile carried over";
                    setStoreOwner(m_activeUser);
                    done(std::nullopt, false);
                    // Not owed before, or owed and replaced with the rest: owed now.
                    if (end.carried > 0 && guard)
                        schedulePush(*guard);
                    return;
                }
                if (!end.error) // no longer wanted, and so no longer live
                    return done(VeltAPIError::unauthorized(), false);
                try {
                    std::rethrow_exception(end.error);
                } catch (const BackupError &error) {
                    done(VeltAPIError::server(error.keptCopyDescription()), true);
                } catch (const StoreError &error) {
                    done(storeError(error), false);
                }
            });
    };
    if (!storeHoldsRecords(context))
        return replace(true);
    // Its content is read elsewhere, and kept there when it must be.
    runWork([capture = captureOf(context), copies = m_copies, bytes = what.bytes, incoming = std::move(what.incoming),
             owner, reason, held = what.held, at = m_clock.now(), stop = m_stop, this, t, done,
             replace]() mutable -> std::function<void()> {
        std::shared_ptr<const RecordSource> content;
        try {
            content = capture();
        } catch (const StoreError &error) {
            return [this, t, done, error] {
                if (live(t))
                    done(storeError(error), false);
            };
        }
        // Every record of the content is also in the new one, as often: replacing loses nothing.
        if (bytes || incoming) {
            if (!incoming)
                incoming = recordsOrNone(*bytes);
            const bool covered = SyncCopies::covers(*incoming, recordsOf(*content, stop.get()));
            incoming.reset();
            if (stop->load())
                return {};
            if (covered)
                return [replace] { replace(true); };
        }
        // Made straight into the copy's file: the content is never held as bytes beside the
        // new content's.
        const std::optional<SyncCopies::Addition> addition
            = copies.prepare(owner.value_or(QString()), reason, *content, at, held, stop.get());
        content.reset();
        if (!addition && stop->load())
            return {};
        return [this, addition, replace] { replace(settleCopy(addition)); };
    });
}

void SyncCoordinator::keepCopy(const std::optional<QString> &owner, SyncCopy::Reason reason, const QByteArray &snapshot,
                               const QString &held, std::function<void(bool kept)> done)
{
    runWork([copies = m_copies, owner = owner.value_or(QString()), reason, snapshot, at = m_clock.now(), held,
             stop = m_stop, this, done]() -> std::function<void()> {
        const std::optional<SyncCopies::Addition> addition
            = copies.prepare(owner, reason, snapshot, at, held, stop.get());
        return [this, addition, done] { done(settleCopy(addition)); };
    });
}

bool SyncCoordinator::settleCopy(const std::optional<SyncCopies::Addition> &addition)
{
    const bool kept = addition && m_copies.settle(*addition);
    if (kept)
        emit copiesChanged();
    return kept;
}

void SyncCoordinator::setStoreOwner(const std::optional<QString> &owner)
{
    m_storeOwner = owner;
    if (owner)
        m_defaults.setString(storeOwnerKey, *owner);
    else
        m_defaults.remove(storeOwnerKey);
}

void SyncCoordinator::setFirstPullOwed(bool owed)
{
    if (owed && m_activeUser)
        m_defaults.setString(firstPullKey, *m_activeUser);
    else
        m_defaults.remove(firstPullKey);
}

void SyncCoordinator::runRestore(const Ticket &t, ModelContext &context, const QString &copyId, Step done)
{
    QPointer<ModelContext> guard(&context);
    runWork([copies = m_copies, copyId, this, t, guard, done]() -> std::function<void()> {
        std::optional<QByteArray> bytes = copies.read(copyId);
        return [this, t, guard, copyId, bytes = std::move(bytes), done] {
            if (!live(t))
                return;
            if (!bytes)
                return done(VeltAPIError::server(QStringLiteral("Копия не найдена")));
            if (!guard)
                return done(VeltAPIError::server(closedStoreText));
            // Read now: keeping the store's content may drop this copy, when that content
            // holds it whole.
            bool listed = false;
            std::optional<QString> copyOwner;
            for (const SyncCopy &copy : m_copies.list()) {
                if (copy.id != copyId)
                    continue;
                listed = true;
                if (!copy.account.isEmpty())
                    copyOwner = copy.account;
            }
            // The copy stays until the store holds its records: the restore may still fail.
            Replacement restoring;
            restoring.bytes = bytes;
            restoring.reason = SyncCopy::Reason::Restored;
            restoring.held = copyId;
            restoring.keepFailed = QStringLiteral("Не удалось сохранить копию текущих данных");
            replaceStore(t, *guard, std::move(restoring),
                         [this, guard, copyId, listed, copyOwner, done](const std::optional<AccountError> &error, bool) {
                             if (error)
                                 return done(error);
                             if (!m_copies.restored(copyId))
                                 qCWarning(lcAccount) << "the list of kept copies could not be written after a restore";
                             emit copiesChanged();
                             // The restored data is now this account's local data, owed to its
                             // household.
                             if (m_activeUser)
                                 setStoreOwner(m_activeUser);
                             else if (listed)
                                 setStoreOwner(copyOwner);
                             if (m_activeUser && guard)
                                 schedulePush(*guard);
                             done(std::nullopt);
                         });
        };
    });
}

} // namespace tarvelo
