#pragma once

#include "platform/store/EntitySpec.h"
#include "platform/store/Record.h"

#include <QString>

#include <sqlite3.h>

#include <cerrno>

#include <optional>

namespace tarvelo {

/// What the store's sources share about its SQLite file.
namespace store {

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

// The member a field names, typed by its field (see FieldSpec::offset).
template <class T> T &memberAt(Record &record, const FieldSpec &f)
{
    return *reinterpret_cast<T *>(reinterpret_cast<char *>(&record) + f.offset);
}
template <class T> const T &memberAt(const Record &record, const FieldSpec &f)
{
    return *reinterpret_cast<const T *>(reinterpret_cast<const char *>(&record) + f.offset);
}

// What the file a replacement writes beside the store adds to the store's name, before a
// name of its own.
inline constexpr char replacingSuffix[] = ".replacing-";

// Removes a store file and the files SQLite keeps beside it.
void removeStoreFiles(const QString &path);

// The connection that writes the store at `path`; it has read nothing yet. Throws StoreError.
sqlite3 *openWriting(const QString &path);

// The bits of `identity` when it is well formed for `className`.
std::optional<RecordUuid> uuidOf(const QString &identity, const QString &className);

} // namespace store

} // namespace tarvelo
