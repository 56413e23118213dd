#pragma once

#include "platform/store/ModelContext.h"

#include <QHash>

#include <optional>
#include <vector>

namespace tarvelo::store {

using Values = ModelContext::ChangeWatch::Values;

/// A record's stored values, one per field of its entity.
Values valuesOf(const Record &record);

/// What becomes of a record changed here when new content comes in: what it held before its
/// first change here (`base`; none for one inserted here), what it holds now (`mine`; null once
/// deleted here) and what the new content holds of it (`theirs`; null when it lacks it).
struct Merge {
    enum class Action { Keep, Remove, Insert, Update };
    Action action = Action::Keep;
    /// For Insert and Update: what the record is to hold.
    Values values;
    /// The new content's record is gone over where it was changed too: a field other than a
    /// running total that both sides set apart, or a record deleted here that was changed there.
    bool overrides = false;
};

/// Field by field: a field changed on one side only keeps that side's value; any other field
/// changed on both keeps the value made here. A running total keeps the new content's value
/// (RunningTotals then moves it by what the records changed here feed it). A record deleted
/// here goes, one the new content lacks is put in with what it holds here.
Merge mergeRecord(const EntitySpec &entity, const std::optional<Values> &base, const Record *mine,
                  const Record *theirs);

/// One running total: the field `field` of the record `uuid` of `kind`.
struct TotalKey {
    RecordKind kind = RecordKind::Income;
    RecordUuid uuid;
    int field = -1;

    friend bool operator==(const TotalKey &, const TotalKey &) = default;
    friend std::size_t qHash(const TotalKey &key, std::size_t seed) noexcept
    {
        return qHashMulti(seed, int(key.kind), key.uuid.high, key.uuid.low, key.field);
    }
};

/// How a merge moves the running totals: each follows the records that feed it. A total the new
/// content holds takes its value there, plus, for each record changed here, what the record
/// feeds it once merged less what the new content's version of it feeds (a record deleted or
/// changed alike on both sides adds nothing; one only here adds its charge; one deleted here and
/// still there takes its charge there away); plus what changed the total here that no record
/// explains (a value typed in). A total the new content lacks (its record put back as it is
/// here) takes this side's value plus what the merged records feed it less what this side's fed.
/// Nothing is held at 0: a figure below it says that something is wrong.
class RunningTotals {
public:
    /// Before the merge: a record changed here (`uuid` of `entity`'s kind), with what it held
    /// before (none: inserted here), this side's version among this side's records and the new
    /// content's among its own. `mergedIsTheirs`: the merge keeps the new content's version.
    void before(const EntitySpec &entity, const RecordUuid &uuid, const std::optional<Values> &base,
                const Record *mine, const Record *theirs, const FeedScope &mineContent,
                const FeedScope &theirContent, bool mergedIsTheirs);
    /// After it: the record as merged (null when it went) among the merged records, for each
    /// record `before` was told of without `mergedIsTheirs`.
    void merged(const EntitySpec &entity, const Record *record, const FeedScope &content);

    /// A total the merge moves, and by how much: added to the value the merge left it (the new
    /// content's, or this side's for a record the new content lacks).
    struct Shift {
        TotalKey key;
        Decimal by;
    };
    /// What to add to each total once the records are merged. `mineValue` gives a total's value
    /// on this side, none when this side lacks its record.
    [[nodiscard]] std::vector<Shift>
    shifts(const std::function<std::optional<Decimal>(const TotalKey &key)> &mineValue) const;

private:
    /// What the records changed here feed one total, on each side.
    struct Sums {
        Decimal merged, theirs, mine, base;
    };
    /// A record holding totals that changed here: whether the new content holds it, and what
    /// it held before it changed here (none when that is not known).
    struct Owner {
        const EntitySpec *entity = nullptr;
        bool theirs = false;
        std::optional<Values> base;
    };
    void add(const EntitySpec &entity, const Record &record, const FeedScope &content, Decimal Sums::*side);

    QHash<TotalKey, Sums> m_sums;
    /// By kind and uuid, the field left at -1.
    QHash<TotalKey, Owner> m_owners;
    std::vector<Feed> m_feeds; ///< reused between records
};

} // namespace tarvelo::store
