// The writes of a save: each changed record's row bound and written, all in one transaction.

#include "platform/store/ModelContext.h"

#include "platform/Logging.h"
#include "platform/store/StoreCommon.h"

#include <QStringEncoder>

#include <sqlite3.h>

#include <unordered_set>

namespace tarvelo {

void ModelContext::checkFault(int &counter, bool commit)
{
    const int index = counter++;
    if (m_faultHook && m_faultHook(index, commit))
        throw StoreError(commit ? QStringLiteral("the commit failed") : QStringLiteral("a write failed"));
}

void ModelContext::writeTransaction(const std::function<void(int &counter)> &writes)
{
    int counter = 0;
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        writes(counter);
        checkFault(counter, true);
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    ++m_commitCount;
}

void ModelContext::bindFields(sqlite3_stmt *s, const Record &record, int firstColumn)
{
    const EntitySpec &entity = record.entitySpec();
    // Values are bound where the record keeps them, without copies. Texts are encoded into
    // buffers held here (reused row after row) and bound without a copy of SQLite's own; they
    // stay until the next row is bound, after the statement has stepped.
    if (m_boundTexts.size() < entity.fields.size() + 1)
        m_boundTexts.resize(entity.fields.size() + 1);
    for (std::size_t i = 0; i < entity.fields.size(); ++i) {
        const FieldSpec &field = entity.fields[i];
        const void *value = field.address(record);
        const int col = static_cast<int>(i) + firstColumn;
        if (!value) {
            sqlite3_bind_null(s, col);
            continue;
        }
        switch (field.type) {
        case FieldType::Bool:
            sqlite3_bind_int64(s, col, *static_cast<const bool *>(value) ? 1 : 0);
            break;
        case FieldType::Int:
            sqlite3_bind_int64(s, col, *static_cast<const int *>(value));
            break;
        case FieldType::Date:
            if (const auto &date = *static_cast<const QDateTime *>(value); date.isValid())
                sqlite3_bind_int64(s, col, date.toMSecsSinceEpoch());
            else
                sqlite3_bind_null(s, col);
            break;
        case FieldType::Text: {
            const auto &text = *static_cast<const QString *>(value);
            QByteArray &utf8 = m_boundTexts[i];
            // A UTF-16 unit takes at most three bytes in UTF-8.
            utf8.resize(text.size() * 3);
            if (!text.isEmpty()) {
                QStringEncoder encoder(QStringEncoder::Utf8);
                utf8.truncate(encoder.appendToBuffer(utf8.data(), text) - utf8.constData());
            }
            // constData() of an empty buffer is "", never null: an empty text stays a text.
            sqlite3_bind_text(s, col, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC);
            break;
        }
        case FieldType::Decimal: {
            QByteArray &text = m_boundTexts[i] =
                QByteArray::fromStdString(static_cast<const Decimal *>(value)->toStdString());
            sqlite3_bind_text(s, col, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
            break;
        }
        }
    }
}

void ModelContext::bindIdentity(sqlite3_stmt *s, const Record &record, int column)
{
    static constexpr char digits[] = "0123456789abcdef";
    const QString &className = record.entitySpec().className;
    QByteArray &id = m_boundTexts.back();
    id.resize(className.size() + 33);
    char *p = id.data();
    for (const QChar c : className)
        *p++ = static_cast<char>(c.unicode()); // class names are ASCII
    *p++ = '/';
    for (int i = 0; i < 16; ++i)
        *p++ = digits[(record.m_uuid.high >> (60 - 4 * i)) & 15];
    for (int i = 0; i < 16; ++i)
        *p++ = digits[(record.m_uuid.low >> (60 - 4 * i)) & 15];
    sqlite3_bind_text(s, column, id.constData(), static_cast<int>(id.size()), SQLITE_STATIC);
}

void ModelContext::writeInsert(const Record &record, int &counter)
{
    const EntitySpec &entity = record.entitySpec();
    // One prepared statement per kind, reused for every row: restores insert a lot of them.
    sqlite3_stmt *&s = m_insertStatements[static_cast<std::size_t>(entity.kind)];
    if (s) {
        sqlite3_reset(s); // every column is bound again below
    } else {
        QString sql;
        QStringList columns { QStringLiteral("uid") };
        QStringList marks { QStringLiteral("?") };
        for (const FieldSpec &f : entity.fields) {
            columns << store::quoted(f.name);
            marks << QStringLiteral("?");
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(store::quoted(entity.className), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        s = statement(sql);
    }
    bindFields(s, record, 2);
    bindIdentity(s, record, 1);
    checkFault(counter, false);
    if (sqlite3_step(s) != SQLITE_DONE)
        fail(QStringLiteral("cannot insert into %1").arg(entity.className));
}

void ModelContext::writeUpdate(const Record &record, int &counter)
{
    const EntitySpec &entity = record.entitySpec();
    QStringList assignments;
    for (const FieldSpec &f : entity.fields)
        assignments << store::quoted(f.name) + QStringLiteral(" = ?");
    sqlite3_stmt *s = statement(QStringLiteral("UPDATE %1 SET %2 WHERE uid = ?")
                                    .arg(store::quoted(entity.className), assignments.join(QLatin1Char(','))));
    bindFields(s, record, 1);
    bindIdentity(s, record, static_cast<int>(entity.fields.size()) + 1);
    checkFault(counter, false);
    if (sqlite3_step(s) != SQLITE_DONE)
        fail(QStringLiteral("cannot update %1").arg(entity.className));
    if (sqlite3_changes(m_db) == 0) {
        // Another program deleted the row under us: write the record whole, so the edit made
        // here is kept instead of being counted as saved and lost.
        qCWarning(lcStore).noquote()
            << QStringLiteral("The record %1 was deleted in the file by another program; written again with this change")
                   .arg(record.identity());
        writeInsert(record, counter);
    }
}

void ModelContext::writeDelete(RecordKind kind, const QString &identity, int &counter)
{
    const EntitySpec &entity = m_schema.entity(kind);
    sqlite3_stmt *s = statement(QStringLiteral("DELETE FROM %1 WHERE uid = ?").arg(store::quoted(entity.className)));
    const QByteArray id = identity.toUtf8();
    sqlite3_bind_text(s, 1, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    checkFault(counter, false);
    if (sqlite3_step(s) != SQLITE_DONE)
        fail(QStringLiteral("cannot delete from %1").arg(entity.className));
}

void ModelContext::save()
{
    if (!hasChanges())
        return;
    confirmPages();
    writeTransaction([this](int &counter) {
        for (const auto &[kind, identity] : m_deleted)
            writeDelete(kind, identity, counter);
        for (Record *r : m_inserted)
            writeInsert(*r, counter);
        const std::unordered_set<const Record *> inserted(m_inserted.begin(), m_inserted.end());
        for (auto it = m_updated.cbegin(); it != m_updated.cend(); ++it)
            if (!inserted.contains(it.key()))
                writeUpdate(*it.key(), counter);
        // What changed and the journal's note of it go in together.
        writeJournal();
    });
    m_deleted.clear();
    m_inserted.clear();
    m_updated.clear();
    m_saveFailure.reset();
    m_journalSaved = m_journal->entries().size();
    m_journalRewrite = false;
}

} // namespace tarvelo
