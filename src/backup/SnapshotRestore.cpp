/*
 * Replaces a store's content with a snapshot's records. A snapshot that is already decoded is
 * flattened into one list and handed to the context whole, while raw bytes are streamed record by
 * record into a feed, either during the call or through a background replacement. Both streaming
 * routes turn a failure returned by the reader into an exception thrown inside the feeding
 * callback.
 */
#include "backup/SnapshotRestore.h"

#include "backup/SnapshotFormat.h"
#include "backup/SnapshotReader.h"
#include "platform/Clock.h"

#include <algorithm>

namespace tarvelo::SnapshotRestore {

using namespace SnapshotReader;

void replaceAllData(ModelContext &context, Snapshot &&snapshot)
{
    std::size_t count = 0;
    for (const auto &list : snapshot.records)
        count += list ? list->size() : 0;
    std::vector<ModelContext::Replacement> replacements;
    replacements.reserve(count);
    // The snapshot's array order, which the identities are settled in.
    std::vector<const EntitySpec *> order(context.schema().entities);
    // Sorting a copy of the pointers leaves the schema's own order alone, and entities of equal
    // rank keep that order. The lists are still looked up by kind, never by position in this copy.
    std::stable_sort(order.begin(), order.end(),
                     [](const EntitySpec *a, const EntitySpec *b) { return a->snapshotRank < b->snapshotRank; });
    for (const EntitySpec *entity : order)
        if (auto &list = snapshot.records[static_cast<std::size_t>(entity->kind)])
            for (ModelContext::Replacement &r : *list)
                replacements.push_back(std::move(r));
    context.replaceAll(std::move(replacements));
}

void restore(const QByteArray &bytes, ModelContext &context, const Clock &clock)
{
    // Each record goes to the store as soon as it is read; bytes that turn out not to decode
    // abandon the transaction, so the store keeps its content.
    context.replaceAllFrom([&bytes, &clock](ModelContext::ReplacementFeed &feed) {
        if (const auto failure = streamSnapshot(bytes, clock, feed))
            throw SnapshotFormat::makeDecodeError(*failure);
    });
}

void restoreInBackground(ModelContext &context, std::optional<QByteArray> bytes, const QDateTime &now,
                         std::shared_ptr<const ModelContext::ChangeWatch> since,
                         std::function<bool()> wanted, std::function<void(const ModelContext::BackgroundEnd &end)> done,
                         ModelContext::BeforeSwap beforeSwap)
{
    // The callback owns the bytes and the time, because it may run after this call has returned
    // and the caller's arguments are gone.
    context.replaceAllInBackground(
        [bytes = std::move(bytes), now](ModelContext::ReplacementFeed &feed) {
            if (!bytes)
                return;
            const FixedClock clock(now);
            if (const auto failure = streamSnapshot(*bytes, clock, feed))
                throw SnapshotFormat::makeDecodeError(*failure);
        },
        std::move(since), std::move(wanted), std::move(done), std::move(beforeSwap));
}

} // namespace tarvelo::SnapshotRestore
