#pragma once

#include "platform/Defaults.h"
#include "platform/store/ModelContext.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace tarvelo::test {

/// What a store file and a settings file hold at one moment, read from the files themselves:
/// every row of every table (by table, row identity and column: the column's SQLite type and
/// bytes) and the settings file's bytes. Two equal readings mean nothing stored changed, not a
/// byte of a record or a setting.
struct StoredContent {
    using Row = QMap<QString, QByteArray>; ///< column -> type and bytes
    /// table -> the record's identity (a row number in a table without one) -> row
    QMap<QString, QMap<QString, Row>> tables;
    QByteArray settingsFile;

    /// Saves the store and flushes the settings first, so what they hold in memory is read too.
    static StoredContent read(ModelContext &store, Defaults &settings);

    /// What differs from `before`, a line each: "Table.column <was> -> <is>" (values cut to
    /// their first bytes), "added Table <identity>", "removed Table <identity>", and for the
    /// settings "setting <key> from byte <n>: <was> -> <is>".
    [[nodiscard]] std::vector<std::string> changes(const StoredContent &before) const;
    /// changes() without the values: "Table.column", "added Table <identity>", "setting <key>".
    [[nodiscard]] std::vector<std::string> changedPlaces(const StoredContent &before) const;
    /// changes() a line each in one text, for a failure message; empty when nothing changed.
    [[nodiscard]] std::string changesSince(const StoredContent &before) const;
};

/// Closes `store` and opens an empty one in its file at `path`: a table's next case starts
/// from a store of its own.
void reopenEmpty(std::unique_ptr<ModelContext> &store, const QString &path);

} // namespace tarvelo::test
