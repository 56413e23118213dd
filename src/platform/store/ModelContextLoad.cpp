// The load: every row read on a thread of its own (RowReader.h) while records are made of the
// rows read before (RecordMaking.cpp).

#include "platform/store/ModelContext.h"

#include "platform/TestObserver.h"
#include "platform/store/RecordBlocks.h"
#include "platform/store/RowReader.h"
#include "platform/store/StoreCommon.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <new>
#include <thread>

namespace tarvelo {

namespace {

TestObserver loads;

} // namespace

void ModelContext::setLoadObserverForTesting(std::function<void()> observer)
{
    loads.set(std::move(observer));
}

void ModelContext::loadAll()
{
    loads.notify();
    // The identity maps are sized before the rows come: no table holds more rows than its
    // highest row number, and the maps fill beside the reading instead of after it. Row numbers
    // can have gaps as wide as 2^63, but every row carries an identity of more than 32 bytes,
    // so the file's size bounds the count too.
    const qint64 rowsTheFileCanHold = std::max<qint64>(0, QFileInfo(m_path).size() / 32);
    std::array<std::size_t, recordKindCount> rows {};
    for (const EntitySpec *entity : m_schema.entities) {
        sqlite3_stmt *s = nullptr;
        const QByteArray sql = QStringLiteral("SELECT max(rowid) FROM %1").arg(store::quoted(entity->className)).toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr) != SQLITE_OK || sqlite3_step(s) != SQLITE_ROW) {
            sqlite3_finalize(s);
            fail(QStringLiteral("cannot read the table %1").arg(entity->className));
        }
        const qint64 highest = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        rows[static_cast<std::size_t>(entity->kind)] = std::size_t(std::clamp<qint64>(highest, 0, rowsTheFileCanHold));
    }
    RecordBlocks blocks;
    // Each page is read once: the default cache would only fill with pages never read again.
    const auto restoreCache = cacheSizeUntilDone(store::kSinglePassCachePages);
    RowReader reader(m_schema, m_db);
    std::thread thread([&reader] {
        try {
            reader.run();
        } catch (const std::bad_alloc &) {
            reader.failure = QStringLiteral("cannot read the store: out of memory");
            reader.finish(nullptr, QString());
        }
    });
    const auto join = qScopeGuard([&reader, &thread] {
        reader.stop();
        thread.join();
    });
    // Made while the first rows are read: the reading takes longer than the making.
    for (const EntitySpec *entity : m_schema.entities) {
        const auto k = static_cast<std::size_t>(entity->kind);
        m_byUuid[k].reserve(rows[k]);
        m_records[k].reserve(rows[k]);
        if (entity->instantOf) {
            m_instants[k].clear();
            m_instants[k].reserve(rows[k]);
        }
    }
    for (;;) {
        RowBatch *batch = reader.next();
        if (batch->table < m_schema.entities.size())
            makeRecords(*batch, blocks);
        const bool last = batch->last;
        reader.giveBack(batch);
        if (last)
            break;
    }
    if (!reader.failure.isEmpty()) {
        if (store::isDamage(reader.failureCode))
            throw StoreError(QStringLiteral("the store %1 is damaged (%2)").arg(m_path, reader.failure),
                             StoreError::Cause::Damaged, reader.failureCode);
        throw StoreError(reader.failure, StoreError::Cause::Other, reader.failureCode);
    }
    for (const EntitySpec *entity : m_schema.entities)
        if (entity->instantOf)
            m_instantsStale[static_cast<std::size_t>(entity->kind)] = false;
    m_texts.forgetSingles();
    loadJournal();
}

} // namespace tarvelo
