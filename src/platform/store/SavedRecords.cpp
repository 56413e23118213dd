/*
 * Reads a store file back as records, as it stood at one moment. The constructor opens a read-only
 * connection and starts the read transaction that each later forEach reads in, and the destructor
 * ends both. Failures while opening go through fail, which closes the connection itself; those in
 * forEach are thrown with it still open.
 */
#include "platform/store/SavedRecords.h"

#include "platform/store/ModelContext.h"
#include "platform/store/StoreCommon.h"

#include <QFile>
#include <QScopeGuard>
#include <QStringList>

#include <sqlite3.h>

#include <memory>

namespace tarvelo {

SavedRecords::SavedRecords(const QString &path, const Schema &schema) : m_path(path), m_schema(schema)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        fail(QStringLiteral("cannot read"));
    sqlite3_busy_timeout(m_db, store::kBusyTimeoutMs);
    // Each page is read once.
    sqlite3_exec(m_db, QByteArray("PRAGMA cache_size = " + QByteArray::number(store::kSinglePassCachePages)).constData(),
                 nullptr, nullptr, nullptr);
    // The first read fixes what every later one sees: the last commit as it stands now.
    if (sqlite3_exec(m_db, "BEGIN; SELECT count(*) FROM store_meta", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot read"));
}

SavedRecords::~SavedRecords()
{
    // forEach finalizes its statement on each way out, so none is left to make sqlite3_close
    // refuse.
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

// Called from the constructor, whose throw keeps the destructor from running, so the connection
// must be closed here. The message and codes are taken first, as closing frees the handle they
// come from.
void SavedRecords::fail(const QString &what) const
{
    const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    // isDamage compares only the low byte: extended code 267 is 11 + 256, and 267 & 0xff gives 11,
    // SQLITE_CORRUPT.
    const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_NOMEM;
    const int system = m_db ? sqlite3_system_errno(m_db) : 0;
    // A read may need room too: the log's index grows as it is read.
    const StoreError::Cause cause = store::isDamage(code)              ? StoreError::Cause::Damaged
                                    : m_db && store::isDiskFull(m_db) ? StoreError::Cause::DiskFull
                                                                      : StoreError::Cause::Other;
    if (m_db)
        sqlite3_close(m_db);
    throw StoreError(QStringLiteral("%1 %2: %3").arg(what, m_path, reason), cause, code, system);
}

void SavedRecords::forEach(RecordKind kind, const Visit &visit) const
{
    const EntitySpec &entity = m_schema.entity(kind);
    const QByteArray sql = store::selectAll(entity);
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        throw StoreError(QStringLiteral("cannot read the table %1 of %2").arg(entity.className, m_path));
    }
    const auto finalize = qScopeGuard([s] { sqlite3_finalize(s); });
    // One record, given each row's values in turn.
    const std::unique_ptr<Record> record = entity.make();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        // In no store, with the identity of its row.
        record->m_uuid = store::rowUuid(
            QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0)), entity,
            m_path);
        record->m_serial = 1;
        for (std::size_t i = 0; i < entity.fields.size(); ++i) {
            const FieldSpec &f = entity.fields[i];
            const int col = int(i) + 1;
            // Asked before the value is fetched, because a conversion made by the fetch would
            // leave the column's type undefined.
            const bool null = sqlite3_column_type(s, col) == SQLITE_NULL;
            const bool isText = store::isTextColumn(f.type);
            const auto *text = isText ? reinterpret_cast<const char *>(sqlite3_column_text(s, col)) : nullptr;
            // Fields are written for NULL columns too, so nothing of the row before stays in the
            // reused record.
            store::putColumn(*record, f, null, isText ? 0 : sqlite3_column_int64(s, col),
                             QByteArrayView(text, text ? sqlite3_column_bytes(s, col) : 0),
                             [](QByteArrayView utf8) { return QString::fromUtf8(utf8); });
        }
        // The next row overwrites this record, so a visitor must copy what it wants to keep.
        visit(*record);
    }
    // An error also ends the loop, after the rows before it have already been visited.
    if (rc != SQLITE_DONE)
        throw StoreError(QStringLiteral("cannot read the table %1 of %2: %3")
                             .arg(entity.className, m_path, QString::fromUtf8(sqlite3_errmsg(m_db))));
}

} // namespace tarvelo
