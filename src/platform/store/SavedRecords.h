#pragma once

#include "platform/store/EntitySpec.h"
#include "platform/store/RecordSource.h"

#include <QString>

struct sqlite3;

namespace tarvelo {

/// The records of a store file as its last commit left them, read through a connection of its
/// own that only reads, in one read transaction from making to destruction: the store's own
/// connection may go on writing meanwhile. Each kind is read one record at a time, none of them
/// kept, so reading a household costs what one record does. Used by one thread at a time: it
/// may be made on one (its read begins then) and read on another.
class SavedRecords final : public RecordSource {
public:
    /// Throws StoreError when the file cannot be read.
    SavedRecords(const QString &path, const Schema &schema);
    ~SavedRecords() override;
    SavedRecords(const SavedRecords &) = delete;
    SavedRecords &operator=(const SavedRecords &) = delete;

    /// Throws StoreError when the table cannot be read.
    void forEach(RecordKind kind, const Visit &visit) const override;

private:
    [[noreturn]] void fail(const QString &what) const;

    QString m_path;
    Schema m_schema;
    sqlite3 *m_db = nullptr;
};

} // namespace tarvelo
