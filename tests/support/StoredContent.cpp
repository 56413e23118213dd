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
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL: return QByteArrayLiteral("null");
    case SQLITE_INTEGER: return "integer " + QByteArray::number(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT: return "real " + QByteArray::number(sqlite3_column_double(s, column), 'g', 17);
    case SQLITE_TEXT:
        return "text " + QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, column)),
                                    sqlite3_column_bytes(s, column));
    default:
        return "blob " + QByteArray(static_cast<const char *>(sqlite3_column_blob(s, column)),
                                    sqlite3_column_bytes(s, column));
    }
}

QString shown(const QByteArray &value)
{
    constexpr qsizetype shownBytes = 80;
    const QString text = QString::fromUtf8(value.left(shownBytes));
    return value.size() > shownBytes ? text + QStringLiteral("… (%1 bytes)").arg(value.size()) : text;
}

QJsonObject settingValues(const QByteArray &file)
{
    return QJsonDocument::fromJson(file).object().value(QStringLiteral("values")).toObject();
}

/// A stored setting as a reader sees it: the bytes of a data value, else its compact JSON.
QByteArray settingBytes(const QJsonValue &value)
{
    if (value.isUndefined())
        return QByteArrayLiteral("(none)");
    if (const QJsonValue data = value.toObject().value(QStringLiteral("data")); data.isString())
        return QByteArray::fromBase64(data.toString().toLatin1());
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
}

/// Where two values part: a few bytes of each from just before the first byte that differs.
QString difference(const QByteArray &was, const QByteArray &is)
{
    qsizetype at = 0;
    while (at < was.size() && at < is.size() && was[at] == is[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 20);
    return QStringLiteral("from byte %1: ").arg(at) + shown(was.mid(from)) + QStringLiteral(" -> ")
        + shown(is.mid(from));
}

} // namespace

StoredContent StoredContent::read(ModelContext &store, const QString &storePath, Defaults &settings)
{
    store.save();
    settings.flush();
    StoredContent content;
    QFile file(settings.filePath());
    if (file.open(QIODevice::ReadOnly))
        content.settingsFile = file.readAll();

    sqlite3 *raw = nullptr;
    sqlite3_open_v2(storePath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const Connection db(raw, &sqlite3_close);
    QStringList tables;
    if (const Statement s = prepare(db.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
        while (sqlite3_step(s.get()) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)));
    for (const QString &table : tables) {
        const Statement s = prepare(db.get(), QStringLiteral("SELECT rowid, * FROM \"%1\"").arg(table));
        if (!s)
            continue;
        while (sqlite3_step(s.get()) == SQLITE_ROW) {
            // A record's row by its identity, another table's by its row number.
            QString row = QString::number(sqlite3_column_int64(s.get(), 0));
            for (int c = 1; c < sqlite3_column_count(s.get()); ++c)
                if (qstrcmp(sqlite3_column_name(s.get(), c), "uid") == 0)
                    row = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), c)));
            Row &cells = content.rows[table + u' ' + row];
            for (int c = 1; c < sqlite3_column_count(s.get()); ++c)
                cells.insert(QString::fromUtf8(sqlite3_column_name(s.get(), c)), cell(s.get(), c));
        }
    }
    return content;
}

void reopenEmpty(std::unique_ptr<ModelContext> &store, const QString &path)
{
    store.reset();
    for (const char *suffix : { "", "-wal", "-shm" })
        QFile::remove(path + QLatin1String(suffix));
    store = ModelContext::open(path, modelSchema());
}

std::string StoredContent::changesSince(const StoredContent &before) const
{
    QStringList lines;
    for (auto row = before.rows.cbegin(); row != before.rows.cend(); ++row) {
        const auto now = rows.constFind(row.key());
        if (now == rows.cend()) {
            lines << row.key() + QStringLiteral(" gone");
            continue;
        }
        for (auto cell = row->cbegin(); cell != row->cend(); ++cell)
            if (now->value(cell.key()) != cell.value())
                lines << row.key() + u' ' + cell.key() + QStringLiteral(": ") + shown(cell.value())
                        + QStringLiteral(" -> ") + shown(now->value(cell.key()));
    }
    for (auto row = rows.cbegin(); row != rows.cend(); ++row)
        if (!before.rows.contains(row.key()))
            lines << row.key() + QStringLiteral(" added");
    if (settingsFile != before.settingsFile) {
        lines << QStringLiteral("the settings file changed");
        const QJsonObject was = settingValues(before.settingsFile);
        const QJsonObject is = settingValues(settingsFile);
        QStringList keys = was.keys() + is.keys();
        keys.removeDuplicates();
        for (const QString &key : keys)
            if (was.value(key) != is.value(key))
                lines << QStringLiteral("  setting ") + key + QStringLiteral(" ")
                        + difference(settingBytes(was.value(key)), settingBytes(is.value(key)));
    }
    return lines.join(u'\n').toStdString();
}

} // namespace tarvelo::test
