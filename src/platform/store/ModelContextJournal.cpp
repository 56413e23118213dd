// The store's journal and its watches: which records changed since a moment, with what each
// held before; the journal kept in the store file beside the records, in the same transaction.

#include "platform/store/ModelContext.h"

#include "platform/Logging.h"
#include "platform/store/RecordMerge.h"
#include "platform/store/StoreCommon.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

namespace tarvelo {

namespace {

// Keeps, for the journal and for watches handed to callers, the first sighting of a changed record
// together with the values it held then. The journal is itself a ChangeWatch: writeJournal appends
// its entries from m_journalSaved on, or rewrites them all when m_journalRewrite is set, and
// loadJournal reads them back and settles both marks. Changes come in through recordTouching,
// which has to run before a record is written, and noteChange. Once the journal holds more than
// journalCap entries, its list is dropped for a single whole mark, stored in store_meta under this
// key.
constexpr char kWholeKey[] = "journalWhole";

// A date present but not valid is written as an empty text, an absent one as null.
QJsonValue encodeValue(const FieldValue &value)
{
    if (const auto *b = std::get_if<bool>(&value))
        return *b;
    if (const auto *i = std::get_if<qint64>(&value))
        return *i;
    if (const auto *s = std::get_if<QString>(&value))
        return *s;
    // Kept as text so the digits never pass through a binary floating-point number; decodeValue
    // parses the same text back.
    if (const auto *d = std::get_if<Decimal>(&value))
        return d->toString();
    if (const auto *t = std::get_if<QDateTime>(&value))
        return t->isValid() ? QJsonValue(t->toMSecsSinceEpoch()) : QJsonValue(QString());
    return QJsonValue::Null;
}

// Two kinds of nothing come back: an empty FieldValue for a field that held none, and nullopt for
// JSON that does not fit the field's type, which makes decodeBase give up the whole base.
std::optional<FieldValue> decodeValue(const FieldSpec &field, const QJsonValue &json)
{
    if (json.isNull())
        return FieldValue();
    switch (field.type) {
    case FieldType::Bool:
        if (json.isBool())
            return FieldValue(json.toBool());
        break;
    case FieldType::Int:
        if (json.isDouble())
            return FieldValue(json.toInteger());
        break;
    case FieldType::Text:
        if (json.isString())
            return FieldValue(json.toString());
        break;
    case FieldType::Decimal:
        if (const std::optional<Decimal> d = json.isString() ? Decimal::parse(json.toString()) : std::nullopt)
            return FieldValue(*d);
        break;
    case FieldType::Date:
        if (json.isString() && json.toString().isEmpty())
            return FieldValue(QDateTime());
        if (json.isDouble())
            return FieldValue(QDateTime::fromMSecsSinceEpoch(json.toInteger(), Qt::UTC));
        break;
    }
    return std::nullopt;
}

// Values are matched to fields by position but stored by name, so fields may change their order
// between writing and reading. A base with no values becomes an empty object, which decodeBase
// reads as no values again.
QByteArray encodeBase(const EntitySpec &entity, const store::Values &values)
{
    QJsonObject object;
    for (std::size_t i = 0; i < entity.fields.size() && i < values.size(); ++i)
        object.insert(entity.fields[i].name, encodeValue(values[i]));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A field it lacks or cannot read leaves what the record held unknown: no values at all.
store::Values decodeBase(const EntitySpec &entity, const QByteArray &json)
{
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    store::Values values;
    values.reserve(entity.fields.size());
    for (const FieldSpec &field : entity.fields) {
        const auto it = object.constFind(field.name);
        const std::optional<FieldValue> value = it == object.constEnd() ? std::nullopt : decodeValue(field, *it);
        if (!value)
            return {};
        values.push_back(*value);
    }
    return values;
}

} // namespace

// Only the first sighting counts: a field going from 5 to 7 to 9 leaves a base of 5. The base is a
// callable, run at most once and only when an entry is really added, so repeated changes cost one
// lookup.
template <class Base> void ModelContext::ChangeWatch::note(RecordKind kind, const RecordUuid &uuid, Base &&base)
{
    if (m_whole)
        return;
    QSet<RecordUuid> &seen = m_seen[static_cast<std::size_t>(kind)];
    if (seen.contains(uuid))
        return;
    seen.insert(uuid);
    m_entries.push_back({ kind, uuid, base() });
}

void ModelContext::ChangeWatch::clear()
{
    m_entries.clear();
    for (QSet<RecordUuid> &seen : m_seen)
        seen.clear();
    m_whole = false;
}

// The caller owns the watch and m_watches holds it weakly: letting go of the last reference ends
// the watching, and the expired slot is swept out at the next call here.
std::shared_ptr<ModelContext::ChangeWatch> ModelContext::watchChanges()
{
    auto watch = std::make_shared<ChangeWatch>();
    std::erase_if(m_watches, [](const std::weak_ptr<ChangeWatch> &w) { return w.expired(); });
    m_watches.push_back(watch);
    return watch;
}

std::shared_ptr<ModelContext::ChangeWatch> ModelContext::watchEveryRecord()
{
    std::shared_ptr<ChangeWatch> watch = watchChanges();
    // Noting each record now, without a base, marks it as seen, so a later change to it adds no
    // entry and no values to this watch.
    for (const std::vector<Record *> &kind : m_records)
        for (const Record *record : kind)
            watch->note(record->recordKind(), record->m_uuid, [] { return std::optional<store::Values>(); });
    return watch;
}

void ModelContext::recordTouching(const Record &record)
{
    // What it holds is read once, and only for a watch that has not seen it yet.
    std::optional<store::Values> values;
    for (const std::weak_ptr<ChangeWatch> &w : m_watches)
        if (const std::shared_ptr<ChangeWatch> watch = w.lock())
            watch->note(record.recordKind(), record.m_uuid, [&values, &record] {
                if (!values)
                    values = store::valuesOf(record);
                // Returned as a copy, since the next watch in the loop may need the same values.
                return std::optional<store::Values>(values);
            });
    if (m_journal->m_entries.size() > journalCap)
        markJournalWhole();
}

void ModelContext::noteChange(RecordKind kind, const RecordUuid &uuid)
{
    // Seen here first only when inserted: every change and deletion was seen before it happened.
    for (const std::weak_ptr<ChangeWatch> &w : m_watches)
        if (const std::shared_ptr<ChangeWatch> watch = w.lock())
            watch->note(kind, uuid, [] { return std::optional<store::Values>(); });
    if (m_journal->m_entries.size() > journalCap)
        markJournalWhole();
}

void ModelContext::settleJournal(const ChangeWatch &since)
{
    // This empties the journal before `since` is read, so `since` must not be the journal itself.
    m_journal->clear();
    for (const ChangeWatch::Entry &entry : since.m_entries) {
        m_journal->m_seen[static_cast<std::size_t>(entry.kind)].insert(entry.uuid);
        m_journal->m_entries.push_back(entry);
    }
    m_journalRewrite = true;
    scheduleTurnEnd();
}

void ModelContext::markJournalWhole()
{
    // The clearing comes first because it also resets m_whole. With no entries left, only
    // m_journalRewrite tells journalUnsaved that there is something to write.
    m_journal->clear();
    m_journal->m_whole = true;
    m_journalRewrite = true;
    scheduleTurnEnd();
}

bool ModelContext::journalUnsaved() const
{
    return m_journalRewrite || m_journalSaved < m_journal->m_entries.size();
}

void ModelContext::writeJournal()
{
    // With 40 entries saved out of 45, only indexes 40 to 44 are written; a rewrite empties the
    // table and starts from 0. Neither mark is moved here, so until they are, another call writes
    // the same entries again.
    std::size_t from = m_journalSaved;
    if (m_journalRewrite) {
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(store::journalTable)));
        exec(m_journal->m_whole
                 ? QStringLiteral("INSERT OR REPLACE INTO store_meta (key, value) VALUES ('%1', '1')").arg(QLatin1String(kWholeKey))
                 : QStringLiteral("DELETE FROM store_meta WHERE key = '%1'").arg(QLatin1String(kWholeKey)));
        from = 0;
    }
    const std::vector<ChangeWatch::Entry> &entries = m_journal->m_entries;
    for (std::size_t i = from; i < entries.size(); ++i) {
        const ChangeWatch::Entry &entry = entries[i];
        const EntitySpec &entity = m_schema.entity(entry.kind);
        sqlite3_stmt *s = statement(
            QStringLiteral("INSERT OR REPLACE INTO %1 (uid, base) VALUES (?, ?)").arg(QLatin1String(store::journalTable)));
        const QByteArray uid = (entity.className + QLatin1Char('/') + entry.uuid.toHex()).toUtf8();
        sqlite3_bind_text(s, 1, uid.constData(), int(uid.size()), SQLITE_TRANSIENT);
        // A null base says none was known when the record was first seen; it stays distinct from
        // an empty object, a base whose values could not be read.
        if (entry.base)
            sqlite3_bind_text(s, 2, encodeBase(entity, *entry.base).constData(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(s, 2);
        if (sqlite3_step(s) != SQLITE_DONE)
            fail(QStringLiteral("cannot write the journal"));
    }
}

void ModelContext::loadJournal()
{
    m_journal->clear();
    sqlite3_stmt *s = nullptr;
    const QByteArray sql = QStringLiteral("SELECT uid, base FROM %1 ORDER BY rowid").arg(QLatin1String(store::journalTable)).toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        fail(QStringLiteral("cannot read the journal"));
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const QString uid = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        const qsizetype slash = uid.indexOf(u'/');
        const EntitySpec *entity = slash < 0 ? nullptr : m_schema.entity(uid.left(slash));
        const std::optional<RecordUuid> uuid = slash < 0 ? std::nullopt : RecordUuid::fromHex(QStringView(uid).mid(slash + 1));
        // A skipped row stays in the table until the next rewrite; m_journalSaved counts entries,
        // not rows.
        if (!entity || !uuid) {
            qCWarning(lcStore).noquote() << "A journal entry names no record of this application:" << uid;
            continue;
        }
        std::optional<store::Values> base;
        if (sqlite3_column_type(s, 1) != SQLITE_NULL)
            base = decodeBase(*entity, QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)),
                                                  sqlite3_column_bytes(s, 1)));
        // Moving out of `base` is sound because note calls this at most once.
        m_journal->note(entity->kind, *uuid, [&base] { return std::move(base); });
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("cannot read the journal"));
    const QByteArray whole = QByteArrayLiteral("SELECT value FROM store_meta WHERE key = '") + kWholeKey + '\'';
    if (sqlite3_prepare_v2(m_db, whole.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        // The whole mark outweighs any rows just read.
        m_journal->clear();
        m_journal->m_whole = true;
    }
    sqlite3_finalize(s);
    m_journalSaved = m_journal->m_entries.size();
    m_journalRewrite = false;
}

} // namespace tarvelo
