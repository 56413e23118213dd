#pragma once

#include "platform/store/ModelContext.h"
#include "platform/store/StoreCommon.h"

#include <QScopeGuard>
#include <QStringList>

#include <sqlite3.h>

#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace tarvelo {

// The rows of the store's tables, read by a thread of its own while the load makes records of
// the rows read before: stepping through the file and making records take about as long as
// each other, so the two together take little longer than either.
/// Rows of one table as the reader hands them over.
struct ModelContext::RowBatch {
    /// One column of one row: a number, or where a text lies in the batch's bytes.
    struct Cell {
        qint64 value = 0; ///< the number, or the text's offset
        int size = 0;     ///< the text's length in bytes
        bool null = false;
    };
    std::size_t table = 0; ///< index in the schema's entities; past them: no rows
    int rows = 0;
    bool last = false;     ///< the last batch; with the reader's `failure` set, the read failed
    std::vector<Cell> cells; ///< `rows` rows of the table's columns, in room for a full batch of any table
    std::vector<char> bytes; ///< the first `used` hold the texts
    std::size_t used = 0;
};

struct ModelContext::RowReader {
    using Batch = RowBatch;
    using Cell = RowBatch::Cell;
    static constexpr std::size_t kBatchRows = 512;

    const Schema &schema;
    sqlite3 *db;
    std::vector<QByteArray> queries; ///< one per table
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Batch *> filled;
    std::deque<Batch *> spare;
    std::array<Batch, 4> batches;
    std::size_t widest = 0; ///< the most columns of a table
    bool stopped = false; ///< the load gave up: read no further
    // Set by the reader when it fails, in the way `fail` reports it.
    QString failure;
    int failureCode = SQLITE_OK;

    RowReader(const Schema &s, sqlite3 *connection) : schema(s), db(connection)
    {
        for (const EntitySpec *entity : schema.entities)
            widest = std::max(widest, entity->fields.size() + 1);
        for (Batch &b : batches)
            spare.push_back(&b);
        for (const EntitySpec *entity : schema.entities)
            queries.push_back(store::selectAll(*entity));
    }

    // On the reader's thread: the only user of the connection until it returns.
    void run()
    {
        Batch *batch = nullptr;
        for (std::size_t t = 0; t < queries.size(); ++t) {
            const EntitySpec &entity = *schema.entities[t];
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(db, queries[t].constData(), -1, &s, nullptr) != SQLITE_OK) {
                finish(batch, QStringLiteral("cannot read the table %1").arg(entity.className));
                return;
            }
            const auto finalize = qScopeGuard([s] { sqlite3_finalize(s); });
            const int columns = static_cast<int>(entity.fields.size()) + 1;
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                if (batch && (batch->table != t || std::size_t(batch->rows) == kBatchRows))
                    hand(std::exchange(batch, nullptr));
                if (!batch && !(batch = take(t)))
                    return;
                // Cells and bytes are written into room kept from batch to batch.
                const std::size_t first = std::size_t(batch->rows) * std::size_t(columns);
                for (int col = 0; col < columns; ++col) {
                    Cell &cell = batch->cells[first + std::size_t(col)];
                    // A column's value is asked for in the type it is stored in; only a missing
                    // text or a zero number may be a NULL, so only then is its type asked for.
                    // A text missing from a column that is not NULL is one SQLite had no memory for.
                    if (col == 0 || store::isTextColumn(entity.fields[std::size_t(col - 1)].type)) {
                        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, col));
                        cell.size = sqlite3_column_bytes(s, col);
                        cell.null = false;
                        if (text) {
                            cell.value = qint64(batch->used);
                            if (batch->bytes.size() < batch->used + std::size_t(cell.size))
                                batch->bytes.resize(std::max(2 * batch->bytes.size(), batch->used + std::size_t(cell.size)));
                            std::memcpy(batch->bytes.data() + batch->used, text, std::size_t(cell.size));
                            batch->used += std::size_t(cell.size);
                        } else if (sqlite3_column_type(s, col) == SQLITE_NULL) {
                            cell.null = true;
                        } else {
                            finish(batch, QStringLiteral("cannot read the table %1").arg(entity.className));
                            return;
                        }
                    } else {
                        cell.value = sqlite3_column_int64(s, col);
                        cell.null = cell.value == 0 && sqlite3_column_type(s, col) == SQLITE_NULL;
                    }
                }
                ++batch->rows;
            }
            if (rc != SQLITE_DONE) {
                finish(batch, QStringLiteral("cannot read the table %1").arg(entity.className));
                return;
            }
        }
        finish(batch, QString());
    }


    // An empty batch for table `t`; null when the load gave up.
    Batch *take(std::size_t t)
    {
        std::unique_lock lock(mutex);
        ready.wait(lock, [this] { return stopped || !spare.empty(); });
        if (stopped)
            return nullptr;
        Batch *batch = spare.front();
        spare.pop_front();
        // Made on first use, on the reader's thread, while the load's thread is busy.
        if (batch->cells.empty()) {
            batch->cells.resize(kBatchRows * widest);
            batch->bytes.resize(std::size_t(1) << 16); // never empty: texts are copied to its data()
        }
        batch->table = t;
        batch->rows = 0;
        batch->last = false;
        batch->used = 0;
        return batch;
    }
    void hand(Batch *batch)
    {
        const std::lock_guard lock(mutex);
        filled.push_back(batch);
        ready.notify_all();
    }
    // Hands over the rows read so far as the last batch, with what failed, if anything.
    void finish(Batch *batch, const QString &what)
    {
        if (!what.isEmpty()) {
            failureCode = sqlite3_extended_errcode(db);
            failure = what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
        }
        if (!batch && !(batch = take(schema.entities.size())))
            return;
        batch->last = true;
        hand(batch);
    }

    // On the load's thread: the next batch read, in the file's order.
    Batch *next()
    {
        std::unique_lock lock(mutex);
        ready.wait(lock, [this] { return !filled.empty(); });
        Batch *batch = filled.front();
        filled.pop_front();
        return batch;
    }
    void giveBack(Batch *batch)
    {
        const std::lock_guard lock(mutex);
        spare.push_back(batch);
        ready.notify_all();
    }
    void stop()
    {
        const std::lock_guard lock(mutex);
        stopped = true;
        ready.notify_all();
    }
};

} // namespace tarvelo
