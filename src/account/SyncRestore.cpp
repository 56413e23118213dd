// Restoring a kept copy: it replaces the store, all or nothing, after the store's content was
// kept as a copy in turn; the restored data is then owed to the household whole.

#include "account/SyncCoordinatorCommon.h"

#include "account/AccountLogging.h"

namespace tarvelo {

using namespace sync;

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
            restoring.incomingOwner = copyOwner;
            // The restored data is this account's local data now, owed to its household.
            restoring.owedWhole = true;
            replaceStore(t, *guard, std::move(restoring),
                         [this, copyId, listed, copyOwner, done](const std::optional<AccountError> &error, bool) {
                             if (error)
                                 return done(error);
                             if (!m_copies.restored(copyId))
                                 qCWarning(lcAccount) << "the list of kept copies could not be written after a restore";
                             emit copiesChanged();
                             if (m_activeUser)
                                 setStoreOwner(m_activeUser);
                             else if (listed)
                                 setStoreOwner(copyOwner);
                             done(std::nullopt);
                         });
        };
    });
}

} // namespace tarvelo
