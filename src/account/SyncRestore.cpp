// Restoring a kept copy. A whole copy replaces the store, all or nothing, after the store's
// content was kept as a copy in turn; the restored data is then owed to the household whole. A
// part (another member's versions a merge set aside) and the records a parked copy still owes go
// back into the data as it is, as edits: the household keeps everything else.

#include "account/SyncCoordinatorCommon.h"

#include "account/AccountLogging.h"
#include "backup/SnapshotReader.h"
#include "model/FlexibleBudget.h"
#include "model/LedgerScope.h"
#include "model/SpendingLedger.h"
#include "model/SpendingRecord.h"
#include "platform/Clock.h"
#include "platform/store/EntitySpec.h"

namespace tarvelo {

using namespace sync;

namespace {

/// The spending record's charge leaves the budget that takes it (`sign` -1) or goes to it (1),
/// unless that budget was itself put back just now with its total as the copy had it.
void charge(Record &record, int sign, const QSet<const Record *> &putBack, const LedgerScope &scope)
{
    auto *spending = dynamic_cast<SpendingRecord *>(&record);
    if (!spending)
        return;
    const FlexibleBudget *budget = SpendingLedger::takingBudget(*spending, scope);
    if (!budget || putBack.contains(static_cast<const Record *>(budget)))
        return;
    SpendingLedger::adjustTaggedBudget(sign > 0 ? spending->amount() : -spending->amount(), *spending, scope);
}

/// Puts the snapshot's records (those `only` names) into the store and deletes what `only` names
/// that it lacks; how many records changed.
int putBack(ModelContext &context, Snapshot &snapshot, const std::optional<QSet<QString>> &only,
            const LedgerScope &scope)
{
    int changed = 0;
    QSet<QString> seen;
    QSet<const Record *> inserted;
    std::vector<std::pair<Record *, Record *>> updates; // the store's record and the copy's
    for (const EntitySpec *entity : context.schema().entities) {
        std::optional<std::vector<ModelContext::Replacement>> &list = snapshot.records[static_cast<std::size_t>(entity->kind)];
        if (!list)
            continue;
        for (ModelContext::Replacement &from : *list) {
            if (only && !only->contains(from.identity))
                continue;
            seen.insert(from.identity);
            if (Record *here = context.record(from.identity); here && here->recordKind() == entity->kind) {
                updates.emplace_back(here, from.record.get());
                continue;
            }
            inserted.insert(context.insertRecord(std::move(from.record), from.identity));
            ++changed;
        }
    }
    // Written once every record is in: a spending's budget may be among those put back.
    for (const auto &[here, from] : updates) {
        const EntitySpec &entity = here->entitySpec();
        bool differs = false;
        for (const FieldSpec &field : entity.fields)
            differs = differs || (!field.snapshotKey.isEmpty() && !field.runningTotal && field.read(*here) != field.read(*from));
        if (!differs)
            continue;
        charge(*here, -1, inserted, scope);
        for (std::size_t i = 0; i < entity.fields.size(); ++i) {
            const FieldSpec &field = entity.fields[i];
            // A running total follows the records that feed it, not the copy; a field the copy
            // does not carry keeps what the store holds.
            if (field.snapshotKey.isEmpty() || field.runningTotal)
                continue;
            if (FieldValue value = field.read(*from); value != field.read(*here))
                context.assignField(*here, int(i), value);
        }
        charge(*here, 1, inserted, scope);
        ++changed;
    }
    for (const Record *record : std::as_const(inserted))
        charge(*const_cast<Record *>(record), 1, inserted, scope);
    if (only) {
        for (const QString &identity : *only) {
            if (seen.contains(identity))
                continue;
            Record *gone = context.record(identity);
            if (!gone)
                continue;
            if (auto *spending = dynamic_cast<SpendingRecord *>(gone))
                SpendingLedger::deleteSpending(*spending, scope);
            else
                context.remove(gone);
            ++changed;
        }
    }
    return changed;
}

} // namespace

void SyncCoordinator::putRecordsBack(const Ticket &t, ModelContext &context, QByteArray bytes,
                                     std::optional<QSet<QString>> only,
                                     std::function<void(const std::optional<AccountError> &error)> done)
{
    QPointer<ModelContext> guard(&context);
    runWork([bytes = std::move(bytes), &clock = m_clock, schema = &context.schema(), stop = m_stop, this, t, guard, only,
             done]() mutable -> std::function<void()> {
        auto read = SnapshotReader::readSnapshot(bytes, clock, *schema, stop.get());
        bytes = QByteArray();
        if (stop->load())
            return {};
        if (auto *failure = std::get_if<SnapshotReadFailure>(&read)) {
            qCWarning(lcAccount) << "a kept copy does not read:" << failure->path.join(u'/') << failure->description;
            return [done] { done(VeltAPIError::server(QStringLiteral("Копия повреждена"))); };
        }
        auto snapshot = std::make_shared<Snapshot>(std::move(std::get<Snapshot>(read)));
        return [this, t, guard, snapshot, only, done] {
            if (!live(t))
                return;
            if (!guard)
                return done(VeltAPIError::server(closedStoreText));
            const LedgerScope scope { .context = *guard, .calendar = m_calendar, .now = m_clock.now() };
            const int changed = putBack(*guard, *snapshot, only, scope);
            qCDebug(lcAccount) << changed << "records of a kept copy put back into the data";
            done(std::nullopt);
        };
    });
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
            bool part = false;
            std::optional<QString> copyOwner;
            for (const SyncCopy &copy : m_copies.list()) {
                if (copy.id != copyId)
                    continue;
                listed = true;
                part = copy.part;
                if (!copy.account.isEmpty())
                    copyOwner = copy.account;
            }
            const auto restored = [this, copyId, done] {
                if (!m_copies.restored(copyId))
                    qCWarning(lcAccount) << "the list of kept copies could not be written after a restore";
                emit copiesChanged();
                done(std::nullopt);
            };
            if (part) {
                // Some records only: never in the store's place, which would leave the household
                // with them alone.
                return putRecordsBack(t, *guard, *bytes, std::nullopt,
                                      [restored, done](const std::optional<AccountError> &error) {
                                          if (error)
                                              return done(error);
                                          restored();
                                      });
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
                         [this, listed, copyOwner, restored, done](const std::optional<AccountError> &error, bool) {
                             if (error)
                                 return done(error);
                             if (m_activeUser)
                                 setStoreOwner(m_activeUser);
                             else if (listed)
                                 setStoreOwner(copyOwner);
                             restored();
                         });
        };
    });
}

void SyncCoordinator::deliverParked(const Ticket &t, ModelContext &context, Step done)
{
    // Oldest first: a later copy's values go over an earlier one's.
    std::optional<SyncCopy> owing;
    for (const SyncCopy &copy : m_copies.list())
        if (m_activeUser && copy.account == *m_activeUser && copy.owes())
            owing = copy;
    if (!owing)
        return done(std::nullopt);
    QPointer<ModelContext> guard(&context);
    const SyncCopy copy = *owing;
    runWork([copies = m_copies, id = copy.id, this, t, guard, copy, done]() -> std::function<void()> {
        std::optional<QByteArray> bytes = copies.read(id);
        return [this, t, guard, copy, bytes = std::move(bytes), done] {
            if (!live(t))
                return;
            if (!guard)
                return done(VeltAPIError::server(closedStoreText));
            const auto next = [this, t, guard, copy, done] {
                // Delivered: it stays a copy of the data as it was.
                if (!m_copies.delivered(copy.id))
                    return done(VeltAPIError::server(QStringLiteral("Не удалось записать список копий")));
                emit copiesChanged();
                if (!guard)
                    return done(VeltAPIError::server(closedStoreText));
                deliverParked(t, *guard, done);
            };
            if (!bytes) {
                qCWarning(lcAccount) << "the parked copy" << copy.id << "does not read: what it owed stays in it";
                return next();
            }
            std::optional<QSet<QString>> only;
            if (!copy.owedWhole)
                only = QSet<QString>(copy.owed.cbegin(), copy.owed.cend());
            putRecordsBack(t, *guard, *bytes, only, [next, done](const std::optional<AccountError> &error) {
                if (error)
                    return done(error);
                next();
            });
        };
    });
}

} // namespace tarvelo
