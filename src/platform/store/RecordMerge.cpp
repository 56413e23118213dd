#include "platform/store/RecordMerge.h"

namespace tarvelo::store {

Values valuesOf(const Record &record)
{
    const EntitySpec &entity = record.entitySpec();
    Values values;
    values.reserve(entity.fields.size());
    for (const FieldSpec &field : entity.fields)
        values.push_back(field.read(record));
    return values;
}

Merge mergeRecord(const EntitySpec &entity, const std::optional<Values> &base, const Record *mine,
                  const Record *theirs)
{
    Merge merge;
    if (!mine) {
        if (!theirs)
            return merge;
        merge.action = Merge::Action::Remove;
        // Without what it held before, nothing says it was not changed there.
        merge.overrides = !base || valuesOf(*theirs) != *base;
        return merge;
    }
    merge.values = valuesOf(*mine);
    if (!theirs) {
        merge.action = Merge::Action::Insert;
        return merge;
    }
    const Values other = valuesOf(*theirs);
    // A base of another shape (a field the file did not know yet) counts as not known.
    const bool known = base && base->size() == other.size();
    for (std::size_t i = 0; i < other.size(); ++i) {
        FieldValue &value = merge.values[i];
        const FieldSpec &field = entity.fields[i];
        // The same value on both sides is one change, but a running total moved alike on both
        // holds two charges that happen to be equal (two spendings of one price): both count.
        if (value == other[i] && !(field.runningTotal && known && value != (*base)[i]))
            continue;
        if (!known) {
            merge.overrides = true;
            continue;
        }
        const FieldValue &before = (*base)[i];
        if (value == before) {
            value = other[i]; // changed there only
            continue;
        }
        if (other[i] == before)
            continue; // changed here only
        const auto *here = std::get_if<Decimal>(&value);
        const auto *there = std::get_if<Decimal>(&other[i]);
        const auto *was = std::get_if<Decimal>(&before);
        if (field.runningTotal && here && there && was) {
            const Decimal sum = *there + (*here - *was);
            value = sum.isNegative() ? Decimal() : sum;
            continue;
        }
        merge.overrides = true;
    }
    if (merge.values != other)
        merge.action = Merge::Action::Update;
    return merge;
}

} // namespace tarvelo::store
