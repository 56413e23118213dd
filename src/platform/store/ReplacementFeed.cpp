// The replacement of every record: made on a producer's thread, written here in one transaction.

#include "platform/store/ModelContext.h"

#include "platform/Logging.h"
#include "platform/store/StoreCommon.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace tarvelo {

namespace {

// The page cache a restore may fill (KiB): the whole file of a large household.
constexpr int kRestoreCacheKiB = 256 * 1024;
// The page cache of a restore into a new file (KiB): its tables only grow at their ends, and the
// identity index, the one written all over, fits.
constexpr int kFreshRestoreCacheKiB = 24 * 1024;
// Batches the producer may be ahead of the writer: into a new file the records are not kept
// once written, so what waits to be written is all they cost.
constexpr std::size_t kQueuedBatches = 16;

} // namespace

// What the producer of a replacement hands the writer, in order, and how the two stop.
struct ModelContext::FeedQueue {
    struct Item {
        std::vector<Replacement> batch;
        std::optional<RecordKind> restart; ///< drop the kind's records written so far instead
    };
    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable room;
    std::deque<Item> items;
    bool done = false;    ///< the producer has returned or thrown
    bool stopped = false; ///< the writer gave up: the producer's further records are refused
    std::exception_ptr error;

    bool push(Item item)
    {
        std::unique_lock lock(mutex);
        room.wait(lock, [this] { return stopped || items.size() < kQueuedBatches; });
        if (stopped)
            return false;
        items.push_back(std::move(item));
        ready.notify_one();
        return true;
    }
    void stop()
    {
        const std::lock_guard lock(mutex);
        stopped = true;
        room.notify_all();
    }
};

bool ModelContext::ReplacementFeed::put(std::vector<Replacement> &&batch)
{
    // Identities are settled here, on the producer's thread: the snapshot's own when usable
    // and not yet taken by an earlier record of the kind, else fresh ones.
    for (Replacement &r : batch) {
        Record &record = *r.record;
        Q_ASSERT(!record.m_context && record.m_serial == 0);
        QSet<RecordUuid> &taken = m_taken[static_cast<std::size_t>(record.recordKind())];
        std::optional<RecordUuid> uuid = store::uuidOf(r.identity, record.entitySpec().className);
        if (!uuid || taken.contains(*uuid)) {
            do {
                uuid = RecordUuid::random();
            } while (taken.contains(*uuid));
        }
        taken.insert(*uuid);
        record.m_uuid = *uuid;
        // Into a new file the records go once written: their texts are shared when they are
        // made again from its rows.
        if (!m_context.m_madeForReplacement)
            shareTexts(m_texts, record);
    }
    return m_queue.push({ std::move(batch), std::nullopt });
}

bool ModelContext::ReplacementFeed::restart(RecordKind kind)
{
    m_taken[static_cast<std::size_t>(kind)].clear();
    return m_queue.push({ {}, kind });
}

void ModelContext::replaceAll(std::vector<Replacement> replacements)
{
    replaceAllFrom([&replacements](ReplacementFeed &feed) { feed.put(std::move(replacements)); });
}

void ModelContext::replaceAllFrom(const ReplacementProducer &produce)
{
    confirmPages();
    save();
    FeedQueue queue;
    ReplacementFeed feed(*this, queue);
    // The records are made (parsed, identified, their texts shared) beside the writing; the
    // transaction and the connection stay on this thread.
    std::thread producer([&produce, &feed, &queue] {
        std::exception_ptr error;
        try {
            produce(feed);
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(queue.mutex);
        queue.error = error;
        queue.done = true;
        queue.ready.notify_one();
    });
    const auto joinProducer = qScopeGuard([&queue, &producer] {
        queue.stop();
        producer.join();
    });
    // A restore rewrites every page of the file, most of them more than once (the identity
    // index grows in random order): with the default page cache of a couple of megabytes SQLite
    // reads them back from the file again and again. The larger cache lasts for this
    // transaction only and is handed back afterwards.
    const auto restoreCache = cacheSizeUntilDone(-(m_madeForReplacement ? kFreshRestoreCacheKiB : kRestoreCacheKiB));
    // Through the write-ahead log every new page would be written twice: into the log at the
    // commit, then into the file at the checkpoint. The rollback journal keeps only the old
    // pages a crash needs to undo the transaction, and the new ones go into the file once. When
    // the switch is refused (another connection has the file open) the log serves as ever.
    const bool journalled = m_path != QLatin1String(":memory:") && setJournalMode("delete");
    const auto backToLog = qScopeGuard([this, journalled] {
        if (journalled && !setJournalMode("wal"))
            qCWarning(lcStore).noquote() << "The store stays on its rollback journal until it is opened again:"
                                         << QString::fromUtf8(sqlite3_errmsg(m_db));
    });
    std::array<std::vector<std::unique_ptr<Record>>, recordKindCount> incoming;
    writeTransaction([&](int &counter) {
        for (const EntitySpec *entity : m_schema.entities) {
            checkFault(counter, false);
            exec(QStringLiteral("DELETE FROM %1").arg(store::quoted(entity->className)));
        }
        for (;;) {
            FeedQueue::Item item;
            {
                std::unique_lock lock(queue.mutex);
                // A replacement in the background ends soon after its store goes.
                while (!queue.ready.wait_for(lock, std::chrono::milliseconds(50),
                                             [&queue] { return !queue.items.empty() || queue.done; }))
                    if (m_stop && m_stop->load())
                        throw StoreError(QStringLiteral("the replacement of %1 was stopped").arg(m_path));
                if (m_stop && m_stop->load())
                    throw StoreError(QStringLiteral("the replacement of %1 was stopped").arg(m_path));
                if (queue.items.empty()) {
                    if (queue.error)
                        std::rethrow_exception(queue.error);
                    break;
                }
                item = std::move(queue.items.front());
                queue.items.pop_front();
                queue.room.notify_one();
            }
            if (item.restart) {
                const auto kind = static_cast<std::size_t>(*item.restart);
                exec(QStringLiteral("DELETE FROM %1").arg(store::quoted(m_schema.entities[kind]->className)));
                incoming[kind].clear();
                continue;
            }
            for (Replacement &r : item.batch) {
                writeInsert(*r.record, counter);
                if (!m_madeForReplacement)
                    incoming[static_cast<std::size_t>(r.record->recordKind())].push_back(std::move(r.record));
            }
        }
    });
    // A new file's records are made from its rows afterwards, as an open makes them
    // (replaceAllInBackground): the snapshot's text can go before they are.
    if (m_madeForReplacement)
        return;

    // Committed: now swap the memory image. The producer is done with its identities and texts.
    for (auto &list : m_records) {
        for (Record *old : list) {
            old->m_deleted = true;
            old->m_context = nullptr;
            m_retired.emplace_back(old);
        }
        list.clear();
    }
    m_texts = std::move(feed.m_texts);
    for (std::size_t k = 0; k < m_records.size(); ++k) {
        m_byUuid[k].clear();
        m_byUuid[k].reserve(incoming[k].size());
        m_records[k].reserve(incoming[k].size());
        for (std::unique_ptr<Record> &r : incoming[k]) {
            Record *record = r.release();
            record->m_context = this;
            record->m_deleted = false;
            record->m_serial = ++m_lastSerial;
            m_records[k].push_back(record);
            m_byUuid[k].insert(record);
        }
    }
    m_texts.forgetSingles();
    m_instantsStale.fill(true);
    // Content put in whole: the journal knows nothing of what any record held before.
    markJournalWhole();
    for (std::size_t i = 0; i < m_changedKinds.size(); ++i)
        m_changedKinds[i] = true;
    scheduleTurnEnd();
}

} // namespace tarvelo
