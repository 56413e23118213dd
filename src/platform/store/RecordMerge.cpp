#include "platform/store/RecordMerge.h"

#include <QSet>

#include <algorithm>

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
        // Worked out from the records that feed it, once they are merged.
        if (entity.fields[i].runningTotal) {
            value = other[i];
            continue;
        }
        if (value == other[i])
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
        merge.overrides = true;
    }
    if (merge.values != other)
        merge.action = Merge::Action::Update;
    return merge;
}

void RunningTotals::add(const EntitySpec &entity, const Record &record, const FeedScope &content, Decimal Sums::*side)
{
    m_feeds.clear();
    entity.feeds(record, content, m_feeds);
    for (const Feed &feed : m_feeds) {
        Sums &sums = m_sums[TotalKey { feed.kind, feed.uuid, feed.field }];
        sums.*side += feed.amount;
    }
}

void RunningTotals::before(const EntitySpec &entity, const RecordUuid &uuid, const std::optional<Values> &base,
                           const Record *mine, const Record *theirs, const FeedScope &mineContent,
                           const FeedScope &theirContent, bool mergedIsTheirs)
{
    const bool baseKnown = base && base->size() == entity.fields.size();
    if (std::any_of(entity.fields.begin(), entity.fields.end(), [](const FieldSpec &f) { return f.runningTotal; })) {
        if (mine || theirs)
            m_owners.insert(TotalKey { entity.kind, uuid, -1 },
                            Owner { &entity, theirs != nullptr, baseKnown ? base : std::nullopt });
    }
    if (!entity.feeds)
        return;
    if (!mergedIsTheirs && theirs)
        add(entity, *theirs, theirContent, &Sums::theirs);
    // What it fed here before and feeds here now: the change here it explains.
    if (base && !baseKnown)
        return;
    if (mine && baseKnown && valuesOf(*mine) == *base)
        return;
    if (mine)
        add(entity, *mine, mineContent, &Sums::mine);
    if (baseKnown) {
        const std::unique_ptr<Record> before = entity.make();
        for (std::size_t i = 0; i < entity.fields.size(); ++i)
            entity.fields[i].write(*before, (*base)[i]);
        add(entity, *before, mineContent, &Sums::base);
    }
}

void RunningTotals::merged(const EntitySpec &entity, const Record *record, const FeedScope &content)
{
    if (entity.feeds && record)
        add(entity, *record, content, &Sums::merged);
}

std::vector<RunningTotals::Shift>
RunningTotals::shifts(const std::function<std::optional<Decimal>(const TotalKey &key)> &mineValue) const
{
    std::vector<Shift> out;
    QSet<TotalKey> done;
    const auto shift = [&](const TotalKey &key, const Owner *owner) {
        if (done.contains(key))
            return;
        done.insert(key);
        const Sums sums = m_sums.value(key);
        Decimal by;
        if (owner && !owner->theirs) {
            // Put back as it is here: this side's total, with what the merge changed in its records.
            by = sums.merged - sums.mine;
        } else {
            by = sums.merged - sums.theirs;
            // What changed the total here beyond what its records explain. Unchanged here, the
            // total held its base; not knowing its base, nothing is known of such a change.
            const std::optional<Decimal> now = mineValue(key);
            std::optional<Decimal> was = now;
            if (owner) {
                const bool held = owner->base && key.field >= 0 && std::size_t(key.field) < owner->base->size();
                const Decimal *base = held ? std::get_if<Decimal>(&(*owner->base)[std::size_t(key.field)]) : nullptr;
                was = base ? std::optional(*base) : std::nullopt;
            }
            if (now && was)
                by += (*now - *was) - (sums.mine - sums.base);
        }
        if (!by.isZero())
            out.push_back({ key, by });
    };
    for (auto it = m_owners.cbegin(); it != m_owners.cend(); ++it) {
        const std::vector<FieldSpec> &fields = it->entity->fields;
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].runningTotal)
                shift(TotalKey { it.key().kind, it.key().uuid, int(i) }, &it.value());
    }
    for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it) {
        const auto owner = m_owners.constFind(TotalKey { it.key().kind, it.key().uuid, -1 });
        shift(it.key(), owner == m_owners.cend() ? nullptr : &owner.value());
    }
    return out;
}

} // namespace tarvelo::store
