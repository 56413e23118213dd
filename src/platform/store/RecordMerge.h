#pragma once

#include "platform/store/ModelContext.h"

#include <optional>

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

/// Field by field: a field changed on one side only keeps that side's value; a running total
/// changed on both, to the same value too, takes the new content's value plus the change made
/// here (never below 0);
/// any other field changed on both keeps the value made here. A record deleted here goes, one
/// the new content lacks is put in with what it holds here.
Merge mergeRecord(const EntitySpec &entity, const std::optional<Values> &base, const Record *mine,
                  const Record *theirs);

} // namespace tarvelo::store
