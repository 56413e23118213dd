#pragma once

#include "platform/store/EntitySpec.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Record.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>

#include <optional>
#include <string_view>

namespace tarvelo {

/// What the store's sources share about its SQLite file.
namespace store {

// How long a write waits for another connection (a backup tool reading the file) to let go.
inline constexpr int kBusyTimeoutMs = 5000;

// The page cache of a pass that reads each page once (pages): a b-tree's path and little more.
// Every page of a larger cache would be fresh memory, and fresh memory costs a fault per page.
inline constexpr int kSinglePassCachePages = 32;

inline bool isDamage(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

// Whether the last call on `db` failed for want of room: SQLite's own "full", or a write the
// system refused (a -shm that cannot grow fails as an I/O error).
inline bool isDiskFull(sqlite3 *db)
{
    const int code = sqlite3_errcode(db);
    const int system = sqlite3_system_errno(db);
    return code == SQLITE_FULL || (code == SQLITE_IOERR && (system == ENOSPC || system == EDQUOT));
}

inline QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

/// The query that reads every row of an entity's table in order: its identity, then its fields.
inline QByteArray selectAll(const EntitySpec &entity)
{
    QStringList columns { QStringLiteral("uid") };
    for (const FieldSpec &f : entity.fields)
        columns << quoted(f.name);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
        .arg(columns.join(QStringLiteral(", ")), quoted(entity.className))
        .toUtf8();
}

/// The field is stored as text (a decimal is kept as its digits).
inline bool isTextColumn(FieldType type) { return type == FieldType::Text || type == FieldType::Decimal; }

// The member a field names, typed by its field (see FieldSpec::offset).
template <class T> T &memberAt(Record &record, const FieldSpec &f)
{
    return *reinterpret_cast<T *>(reinterpret_cast<char *>(&record) + f.offset);
}
template <class T> const T &memberAt(const Record &record, const FieldSpec &f)
{
    return *reinterpret_cast<const T *>(reinterpret_cast<const char *>(&record) + f.offset);
}

// The table of the store's journal: a row per record changed since it was settled, its
// identity and what it held before (JSON of its fields by name; null: inserted since).
inline constexpr char journalTable[] = "store_journal";

// What the file a replacement writes beside the store adds to the store's name, before a
// name of its own.
inline constexpr char replacingSuffix[] = ".replacing-";

// Removes a store file and the files SQLite keeps beside it.
void removeStoreFiles(const QString &path);

// The connection that writes the store at `path`; it has read nothing yet. Throws StoreError.
// Unless `create`, a file that is not there is not made.
sqlite3 *openWriting(const QString &path, bool create = true);

template <class T> void put(Record &record, const FieldSpec &f, T value)
{
    if (f.optional)
        memberAt<std::optional<T>>(record, f) = std::move(value);
    else
        memberAt<T>(record, f) = std::move(value);
}

// A stored NULL: an optional field absent, any other its type's empty value.
template <class T> void putAbsent(Record &record, const FieldSpec &f)
{
    if (f.optional)
        memberAt<std::optional<T>>(record, f).reset();
    else
        memberAt<T>(record, f) = T {};
}

// Puts one stored column into its member: NULL when `null`, else `number` for the number types
// and `text` (UTF-8) for texts and amounts, the texts made strings by `makeText`.
template <class MakeText>
void putColumn(Record &record, const FieldSpec &f, bool null, qint64 number, QByteArrayView text, MakeText &&makeText)
{
    switch (f.type) {
    case FieldType::Text:
        if (null)
            putAbsent<QString>(record, f);
        else
            put(record, f, makeText(text));
        break;
    case FieldType::Decimal:
        if (null)
            putAbsent<Decimal>(record, f);
        else
            put(record, f, Decimal::parse(std::string_view(text.data(), std::size_t(text.size()))).value_or(Decimal()));
        break;
    case FieldType::Int:
        if (null)
            putAbsent<int>(record, f);
        else
            put(record, f, static_cast<int>(number));
        break;
    case FieldType::Bool:
        if (null)
            putAbsent<bool>(record, f);
        else
            put(record, f, number != 0);
        break;
    case FieldType::Date:
        if (null)
            putAbsent<QDateTime>(record, f);
        else
            put(record, f, QDateTime::fromMSecsSinceEpoch(number, Qt::UTC));
        break;
    }
}

// The identity a row of `entity`'s table in the store at `path` holds in its column `uid` (the
// class name, "/" and the hex digits). Only this store writes the file, always with well-formed
// identities of the row's class: anything else is damage, and throws StoreError.
inline RecordUuid rowUuid(QByteArrayView uid, const EntitySpec &entity, const QString &path)
{
    const QByteArray prefix = entity.className.toLatin1() + '/';
    if (const std::optional<RecordUuid> uuid
        = uid.startsWith(prefix) ? RecordUuid::fromHex(uid.sliced(prefix.size())) : std::nullopt)
        return *uuid;
    throw StoreError(
        QStringLiteral("the store %1 is damaged (the table %2 holds a malformed identity)").arg(path, entity.className),
        StoreError::Cause::Damaged);
}

// The bits of `identity` when it is well formed for `className`.
std::optional<RecordUuid> uuidOf(const QString &identity, const QString &className);

} // namespace store

} // namespace tarvelo
