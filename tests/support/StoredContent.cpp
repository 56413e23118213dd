/*
 * Takes a snapshot of a store file and a settings file, and tells in text lines how two snapshots
 * differ. read writes out pending changes, then goes through the tables on a connection of its own
 * and turns each value into tagged bytes. changes compares two snapshots row by row and setting by
 * setting; changedPlaces and changesSince only reshape its lines, so the wording of those lines is
 * a format changedPlaces depends on. reopenEmpty stands apart and swaps a store for an empty one
 * at the same path.
 */
#include "support/StoredContent.h"

#include "model/ModelSchema.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace tarvelo::test {

namespace {

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Gives a null statement when the SQL does not compile, so callers test the result before stepping
// it.
Statement prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
        s = nullptr;
    return { s, &sqlite3_finalize };
}

/// The column's type tag and its bytes as SQLite holds them.
QByteArray cell(sqlite3_stmt *s, int column)
{
    // The tag keeps values of different types apart even when they print alike: the number 1
    // becomes "integer 1", the string "integer 1" becomes "text integer 1".
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL: return QByteArrayLiteral("null");
    case SQLITE_INTEGER: return "integer " + QByteArray::number(sqlite3_column_int64(s, column));
    // Seventeen significant digits are enough to tell any two different finite doubles apart.
    case SQLITE_FLOAT: return "real " + QByteArray::number(sqlite3_column_double(s, column), 'g', 17);
    case SQLITE_TEXT:
        // The length is passed explicitly, so a zero byte inside the text does not end the copy.
        return "text " + QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, column)),
                                    sqlite3_column_bytes(s, column));
    default:
        return "blob " + QByteArray(static_cast<const char *>(sqlite3_column_blob(s, column)),
                                    sqlite3_column_bytes(s, column));
    }
}

QString shown(const QByteArray &value)
{
    // The cut counts bytes, not characters, so it can fall inside a multi-byte letter, which then
    // shows as a replacement character.
    constexpr qsizetype shownBytes = 80;
    const QString text = QString::fromUtf8(value.left(shownBytes));
    return value.size() > shownBytes ? text + QStringLiteral("… (%1 bytes)").arg(value.size()) : text;
}

QJsonObject settingValues(const QByteArray &file)
{
    // A file that does not parse, or has no "values" object, yields an empty object rather than an
    // error.
    return QJsonDocument::fromJson(file).object().value(QStringLiteral("values")).toObject();
}

/// A stored setting as a reader sees it: the bytes of a data value, else its compact JSON.
QByteArray settingBytes(const QJsonValue &value)
{
    // A key that only one of the two files has comes back undefined from the other.
    if (value.isUndefined())
        return QByteArrayLiteral("(none)");
    // toObject() gives an empty object for a plain value, so numbers, strings and lists fail this
    // test and fall through to the JSON form.
    if (const QJsonValue data = value.toObject().value(QStringLiteral("data")); data.isString())
        return QByteArray::fromBase64(data.toString().toLatin1());
    // A JSON document holds an array or object at its root, hence the wrapping: true is shown as
    // [true].
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
}

/// Where two values part: a few bytes of each from just before the first byte that differs.
QString difference(const QByteArray &was, const QByteArray &is)
{
    qsizetype at = 0;
    while (at < was.size() && at < is.size() && was[at] == is[at])
        ++at;
    // Steps back up to 20 bytes for context: a first difference at byte 50 shows text from byte
    // 30, one at byte 5 from the start. When one value is a prefix of the other, the difference is
    // at the shorter one's length.
    const qsizetype from = std::max<qsizetype>(0, at - 20);
    return QStringLiteral("from byte %1: ").arg(at) + shown(was.mid(from)) + QStringLiteral(" -> ")
        + shown(is.mid(from));
}

} // namespace

StoredContent StoredContent::read(ModelContext &store, Defaults &settings)
{
    // Must come before the files are read, as the second connection below sees only what has been
    // committed.
    store.save();
    settings.flush();
    StoredContent content;
    QFile file(settings.filePath());
    if (file.open(QIODevice::ReadOnly))
        content.settingsFile = file.readAll();

    sqlite3 *raw = nullptr;
    sqlite3_open_v2(store.path().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const Connection db(raw, &sqlite3_close);
    QStringList tables;
    if (const Statement s = prepare(db.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        while (sqlite3_step(s.get()) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)));
    for (const QString &table : tables) {
        // rowid is selected first, so column 0 is the fallback key and the table's own columns
        // start at 1.
        const Statement s = prepare(db.get(), QStringLiteral("SELECT rowid, * FROM \"%1\"").arg(table));
        if (!s)
            continue;
        // The entry is made before the first step, so an empty table is present with no rows.
        QMap<QString, Row> &rows = content.tables[table];
        while (sqlite3_step(s.get()) == SQLITE_ROW) {
            // A record's row by its identity, another table's by its row number.
            QString key = QString::number(sqlite3_column_int64(s.get(), 0));
            Row row;
            for (int c = 1; c < sqlite3_column_count(s.get()); ++c) {
                const QString column = QString::fromUtf8(sqlite3_column_name(s.get(), c));
                if (column == QLatin1String("uid"))
                    key = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), c)));
                row.insert(column, cell(s.get(), c));
            }
            rows.insert(key, row);
        }
    }
    return content;
}

std::vector<std::string> StoredContent::changes(const StoredContent &before) const
{
    QStringList lines;
    for (auto table = before.tables.cbegin(); table != before.tables.cend(); ++table) {
        // A table missing from this snapshot gives an empty map, so each of its earlier rows is
        // reported as removed.
        const QMap<QString, Row> now = tables.value(table.key());
        for (auto row = table->cbegin(); row != table->cend(); ++row) {
            const auto is = now.constFind(row.key());
            if (is == now.cend()) {
                lines << QStringLiteral("removed ") + table.key() + u' ' + row.key();
                continue;
            }
            for (auto cell = row->cbegin(); cell != row->cend(); ++cell)
                if (is->value(cell.key()) != cell.value())
                    lines << table.key() + u'.' + cell.key() + u' ' + shown(cell.value()) + QStringLiteral(" -> ")
                            + shown(is->value(cell.key()));
        }
    }
    // The first pass walks only the earlier rows, so new ones need a pass over the current tables.
    for (auto table = tables.cbegin(); table != tables.cend(); ++table)
        for (auto row = table->cbegin(); row != table->cend(); ++row)
            if (!before.tables.value(table.key()).contains(row.key()))
                lines << QStringLiteral("added ") + table.key() + u' ' + row.key();
    if (settingsFile != before.settingsFile) {
        const QJsonObject was = settingValues(before.settingsFile);
        const QJsonObject is = settingValues(settingsFile);
        QStringList keys = was.keys() + is.keys();
        keys.removeDuplicates();
        const qsizetype settingLines = lines.size();
        for (const QString &key : keys)
            if (was.value(key) != is.value(key))
                lines << QStringLiteral("setting ") + key + u' '
                        + difference(settingBytes(was.value(key)), settingBytes(is.value(key)));
        // The bytes differ but no value does, for instance after a change of spacing or outside
        // "values": the whole file is compared instead, so the change still yields a line.
        if (lines.size() == settingLines)
            lines << QStringLiteral("setting file ") + difference(before.settingsFile, settingsFile);
    }
    std::vector<std::string> out;
    for (const QString &line : lines)
        out.push_back(line.toStdString());
    return out;
}

std::vector<std::string> StoredContent::changedPlaces(const StoredContent &before) const
{
    std::vector<std::string> places;
    for (const std::string &line : changes(before)) {
        // "Table.column …" and "setting <key> …" lose their values; a row's line stays whole.
        const bool row = line.starts_with("added ") || line.starts_with("removed ");
        // The search starts at 8, just past "setting ", so "setting theme from byte 5: ..."
        // becomes "setting theme"; "SpendingRecord.title text a -> text b" becomes
        // "SpendingRecord.title".
        const std::size_t end = line.starts_with("setting ") ? line.find(' ', 8) : line.find(' ');
        places.push_back(row ? line : line.substr(0, end));
    }
    return places;
}

std::string StoredContent::changesSince(const StoredContent &before) const
{
    std::string text;
    for (const std::string &line : changes(before))
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

void reopenEmpty(std::unique_ptr<ModelContext> &store, const QString &path)
{
    // The old context goes before its files do, and the log and its index go with the main file,
    // so that nothing of the former store is picked up by the new one. Removing a file that is not
    // there merely returns false.
    store.reset();
    for (const char *suffix : { "", "-wal", "-shm" })
        QFile::remove(path + QLatin1String(suffix));
    store = ModelContext::open(path, modelSchema());
}

} // namespace tarvelo::test
