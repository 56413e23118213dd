#pragma once

#include "platform/store/Record.h"

#include <QString>

#include <sqlite3.h>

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

inline QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The bits of `identity` when it is well formed for `className`.
std::optional<RecordUuid> uuidOf(const QString &identity, const QString &className);

} // namespace store

} // namespace tarvelo
