#pragma once

#include "platform/Defaults.h"
#include "platform/store/ModelContext.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <string>

namespace tarvelo::test {

/// What a store file and a settings file hold at one moment, read from the files themselves:
/// every row of every table (by table, row identity and column: the column's SQLite type and
/// bytes) and the settings file's bytes. Two equal readings mean nothing stored changed, not a
/// byte of a record or a setting.
struct StoredContent {
    using Row = QMap<QString, QByteArray>; ///< column -> type and bytes
    QMap<QString, Row> rows;               ///< "<table> <record identity or row number>" -> row
    QByteArray settingsFile;

    /// Saves the store and flushes the settings first, so what they hold in memory is read too.
    static StoredContent read(ModelContext &store, const QString &storePath, Defaults &settings);

    /// What differs from `before`, a line each: the rows added or gone, the columns changed
    /// (values cut to their first bytes), the settings changed; empty when nothing did.
    [[nodiscard]] std::string changesSince(const StoredContent &before) const;
};

/// Closes `store` and opens an empty one in its file at `path`: a table's next case starts
/// from a store of its own.
void reopenEmpty(std::unique_ptr<ModelContext> &store, const QString &path);

} // namespace tarvelo::test
