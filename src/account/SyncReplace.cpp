// Replacing the store's content (a pull, a conflict's merge, a restore of a kept copy): a copy
// kept first of what would leave it, the changes made meanwhile merged into the new content, and
// the other side's records kept as a copy where both changed them; and the kept copies.

#include "account/SyncCoordinatorCommon.h"

#include "account/AccountLogging.h"
#include "account/SyncCopiesTexts.h"
#include "backup/BackupError.h"
#include "backup/SnapshotRestore.h"
#include "model/SpendingLedger.h"
#include "model/SpendingRecord.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/feedback/FeedbackCenter.h"

namespace tarvelo {

using namespace sync;

struct SyncCoordinator::Replacing {
    Ticket t;
    QPointer<ModelContext> context;
    Replacement what;
    std::optional<QString> owner;
    SyncCopy::Reason reason = SyncCopy::Reason::Replaced;
    /// The content replaced is another account's: nothing is carried, and what changes in it
    /// meanwhile goes with it into its copy.
    bool parking = false;
    /// The changes carried into the new content.
    std::shared_ptr<const ModelContext::ChangeWatch> since;
    /// The changes made since the content was last read for its copy.
    std::shared_ptr<const ModelContext::ChangeWatch> sinceKept;
    /// Why the swap was dropped before it could lose something.
    std::optional<AccountError> dropped;
    /// How many of the new content's records the merge set aside as a copy.
    int setAside = 0;
};

void SyncCoordinator::replaceStore(const Ticket &t, ModelContext &context, Replacement what, Replaced done)
{
    auto state = std::make_shared<Replacing>();
    state->t = t;
    state->context = &context;
    // Without a copy the store is not replaced: an empty or wrong snapshot from the server
    // must never be the only thing left of the household's data.
    state->owner = m_storeOwner ? m_storeOwner : m_activeUser;
    state->reason = what.reason.value_or(state->owner != m_activeUser ? SyncCopy::Reason::Parked
                                                                      : SyncCopy::Reason::Replaced);
    state->parking = state->reason == SyncCopy::Reason::Parked;
    // What the user changes from the moment the operation was asked for is neither kept with
    // the content nor replaced: the store merges it into the new content, and it is owed.
    std::shared_ptr<const ModelContext::ChangeWatch> since = what.since;
    if (!since && m_current && m_current->context == &context)
        since = m_current->since;
    if (state->parking || !since)
        since = state->parking ? std::make_shared<const ModelContext::ChangeWatch>() : context.watchChanges();
    if (!what.incomingOwner)
        what.incomingOwner = m_activeUser;
    state->what = std::move(what);
    state->since = since;
    keepContent(state, [this, state, since, done](const std::optional<AccountError> &failure) {
        if (failure)
            return done(failure, false);
        if (!state->context)
            return done(VeltAPIError::server(closedStoreText), false);
        qCDebug(lcAccount) << "the store's content being replaced";
        const Ticket t = state->t;
        // The merge places a spending's day as the ledger does.
        state->context->setCalendar(m_calendar);
        SnapshotRestore::restoreInBackground(
            // The bytes go with the work, which lets them go before the new records are made:
            // nothing here holds them meanwhile.
            *state->context, std::exchange(state->what.bytes, std::nullopt), m_clock.now(), since,
            [this, t] { return current(t); },
            [this, state, done](const ModelContext::BackgroundEnd &end) {
                if (!live(state->t))
                    return;
                if (end.replaced) {
                    qCDebug(lcAccount) << "the store's content replaced;" << end.carried
                                       << "records changed meanwhile carried over";
                    setStoreOwner(m_activeUser);
                    // The journal now counts from the new content: a push made before it says
                    // nothing of what the store owes.
                    m_ownPushes.clear();
                    if (state->context)
                        dropDoubledLinks(*state->context, end.insertedHere);
                    if (state->what.owedWhole && state->context)
                        state->context->markJournalWhole();
                    if (state->setAside > 0) {
                        // Said at once, with the way to their version: nothing else shows it.
                        FeedbackCenter::shared()->showInAppNotification(SyncCopiesTexts::setAsideTitle(),
                                                                        SyncCopiesTexts::setAsideBody(state->setAside));
                        emit valuesSetAside(state->setAside);
                    }
                    return done(std::nullopt, false);
                }
                if (!end.error) // dropped before it lost something, or no longer wanted
                    return done(state->dropped.value_or(VeltAPIError::unauthorized()), false);
                try {
                    std::rethrow_exception(end.error);
                } catch (const BackupError &error) {
                    done(VeltAPIError::server(error.keptCopyDescription()), true);
                } catch (const StoreError &error) {
                    done(storeError(error), false);
                }
            },
            [this, state](std::shared_ptr<const RecordSource> overridden, std::function<void(bool go)> then) {
                beforeSwap(state, std::move(overridden), std::move(then));
            });
    });
}

void SyncCoordinator::dropDoubledLinks(ModelContext &context, const std::vector<QString> &insertedHere)
{
    std::vector<SpendingRecord *> records;
    for (const QString &identity : insertedHere)
        if (SpendingRecord *record = context.find<SpendingRecord>(identity))
            records.push_back(record);
    const LedgerScope scope { .context = context, .calendar = m_calendar, .now = m_clock.now() };
    // Saved at the end of this turn, which the swap began: before the version taken is written.
    if (const std::size_t dropped = SpendingLedger::dropDuplicateLinks(records, scope))
        qCDebug(lcAccount) << dropped << "spending records made here dropped: the merged data held them already";
}

void SyncCoordinator::beforeSwap(const std::shared_ptr<Replacing> &state, std::shared_ptr<const RecordSource> overridden,
                                 std::function<void(bool go)> then)
{
    if (!current(state->t) || !state->context)
        return then(false);
    if (state->parking && !state->sinceKept->empty()) {
        // Another account's data changed after its copy was made: kept again, so that no
        // change of it goes into this household and none is lost.
        return keepContent(state, [this, state, overridden, then](const std::optional<AccountError> &failure) {
            if (failure) {
                state->dropped = failure;
                return then(false);
            }
            beforeSwap(state, overridden, then);
        });
    }
    if (!overridden)
        return then(true);
    // Where both sides changed a record, the other side's version lives on as a copy first.
    runWork([copies = m_copies, overridden = std::move(overridden), owner = state->what.incomingOwner.value_or(QString()),
             at = m_clock.now(), stop = m_stop, this, state, then]() mutable -> std::function<void()> {
        // Kept as what it is, another member's version of some records: restored, they go back
        // into the data as an edit.
        const std::optional<SyncCopies::Addition> addition
            = copies.prepare(owner, SyncCopy::Reason::SetAside, *overridden, at, {}, stop.get());
        overridden.reset();
        if (!addition && stop->load())
            return {};
        return [this, state, addition, then] {
            if (!settleCopy(addition)) {
                state->dropped = VeltAPIError::server(keepFailedText());
                return then(false);
            }
            state->setAside = std::max(state->setAside, addition->copy.records);
            then(true);
        };
    });
}

void SyncCoordinator::keepContent(const std::shared_ptr<Replacing> &state,
                                  std::function<void(const std::optional<AccountError> &failure)> done)
{
    ModelContext &context = *state->context;
    // What changes from the moment its content is read is not in the copy.
    state->sinceKept = context.watchChanges();
    if (!storeHoldsRecords(context))
        return done(std::nullopt);
    const std::shared_ptr<const ModelContext::ChangeWatch> journal = context.journal();
    const QSet<QString> carried = identitiesIn(context, *state->since);
    if (!state->parking && state->what.fromServer && !journal->whole() && carried.contains(identitiesIn(context, *journal)))
        // Everything this device owes is carried over, and where both sides changed a record the
        // other side's version is kept as a part: what the store holds besides is the household's
        // own earlier data, which its members changed since. A whole copy would keep nothing more.
        return done(std::nullopt);
    // Parked with changes its household never got: they go to it when its account is back.
    QStringList owed;
    if (state->parking && state->owner && !state->owner->isEmpty())
        owed = identitiesIn(context, *journal).values();
    const bool owedWhole = state->parking && state->owner && !state->owner->isEmpty() && journal->whole();
    // Its content is read elsewhere, and kept there when it must be; the records carried over
    // leave nothing behind. The new content's records to compare with
    // are the work's and go with it; a content kept again once the bytes went to the store
    // (another account's, changed meanwhile) is kept without comparing.
    runWork([capture = captureOf(context), carried, owed, owedWhole, copies = m_copies,
             bytes = state->what.bytes, incoming = std::exchange(state->what.incoming, std::nullopt),
             owner = state->owner, reason = state->reason, held = state->what.held, at = m_clock.now(), stop = m_stop,
             this, state, done]() mutable -> std::function<void()> {
        std::shared_ptr<const RecordSource> content;
        try {
            content = capture();
        } catch (const StoreError &error) {
            return [this, state, done, error] {
                if (live(state->t))
                    done(storeError(error));
            };
        }
        const auto kept = [this, state, done](bool kept) {
            if (!live(state->t))
                return;
            if (!kept)
                return done(VeltAPIError::server(state->what.keepFailed));
            done(std::nullopt);
        };
        // Every record of the content is also in the new one, as often: replacing loses nothing.
        if (bytes || incoming) {
            if (!incoming)
                incoming = recordsOrNone(*bytes);
            const bool covered = SyncCopies::covers(*incoming, recordsOf(*content, stop.get(), carried));
            incoming.reset();
            if (stop->load())
                return {};
            if (covered)
                return [kept] { kept(true); };
        }
        // Made straight into the copy's file: the content is never held as bytes beside the
        // new content's.
        std::optional<SyncCopies::Addition> addition
            = copies.prepare(owner.value_or(QString()), reason, *content, at, held, stop.get());
        content.reset();
        if (!addition && stop->load())
            return {};
        if (addition) {
            addition->copy.owed = owed;
            addition->copy.owedWhole = owedWhole;
        }
        return [this, addition, kept] { kept(settleCopy(addition)); };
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

void SyncCoordinator::keepOverridden(const QByteArray &snapshot)
{
    // Set aside as a merge sets aside what it goes over: a part, put back into the data as an
    // edit, never restored in the store's place.
    keepCopy(m_storeOwner ? m_storeOwner : m_activeUser, SyncCopy::Reason::SetAside, snapshot, {}, [this](bool kept) {
        if (!kept) {
            qCWarning(lcAccount) << "another member's version a save went over could not be kept";
            return;
        }
        FeedbackCenter::shared()->showInAppNotification(SyncCopiesTexts::setAsideTitle(),
                                                        SyncCopiesTexts::setAsideBody(1));
        emit valuesSetAside(1);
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

} // namespace tarvelo
