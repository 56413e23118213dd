// The store's memory: the records by kind and identity, their insertion and deletion, and the
// end of the turn that saves them and reports what changed.

#include "platform/store/ModelContext.h"

#include "platform/FreedMemory.h"
#include "platform/Logging.h"
#include "platform/store/StoreCommon.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <unordered_set>

namespace tarvelo {

namespace {

// Retries of a failed automatic save after the first one (on the next turn) back off up to this.
constexpr int kLongestRetryDelayMs = 30000;

// The record class an identity names before its "/", when the schema has it.
const EntitySpec *entityNamed(const Schema &schema, QStringView className)
{
    for (const EntitySpec *e : schema.entities)
        if (e->className == className)
            return e;
    return nullptr;
}

} // namespace

void ModelContext::adopt(Record *record, const RecordUuid &uuid)
{
    record->m_uuid = uuid;
    record->m_context = this;
    if (record->m_serial == 0)
        record->m_serial = ++m_lastSerial;
    m_byUuid[static_cast<std::size_t>(record->recordKind())].insert(record);
}

void ModelContext::shareTexts(TextPool &texts, Record &record)
{
    for (const FieldSpec &f : record.entitySpec().fields) {
        if (f.type != FieldType::Text)
            continue;
        const FieldValue value = f.read(record);
        if (const auto *text = std::get_if<QString>(&value); text && !text->isEmpty())
            f.write(record, texts.intern(*text));
    }
}

const InstantColumn &ModelContext::instantColumn(RecordKind kind) const
{
    const auto k = static_cast<std::size_t>(kind);
    InstantColumn &column = m_instants[k];
    if (m_instantsStale[k]) {
        column.clear();
        if (const EntitySpec &entity = m_schema.entity(kind); entity.instantOf) {
            column.reserve(m_records[k].size());
            for (const Record *record : m_records[k])
                column.push_back(entity.instantOf(*record));
        }
        m_instantsStale[k] = false;
    }
    return column;
}

Record *ModelContext::record(const QString &identity) const
{
    const qsizetype slash = identity.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return nullptr;
    const EntitySpec *entity = entityNamed(m_schema, QStringView(identity).left(slash));
    const std::optional<RecordUuid> uuid = RecordUuid::fromHex(QStringView(identity).mid(slash + 1));
    return entity && uuid ? byUuid(entity->kind, *uuid) : nullptr;
}

Record *ModelContext::insertRecord(std::unique_ptr<Record> record, const QString &identity)
{
    Q_ASSERT(record && !record->m_context && record->m_serial == 0);
    const RecordKind kind = record->recordKind();
    std::optional<RecordUuid> uuid = store::uuidOf(identity, record->entitySpec().className);
    if (!uuid || byUuid(kind, *uuid)) {
        do {
            uuid = RecordUuid::random();
        } while (byUuid(kind, *uuid));
    }
    Record *r = record.release();
    r->m_deleted = false;
    adopt(r, *uuid);
    shareTexts(m_texts, *r);
    const auto k = static_cast<std::size_t>(kind);
    m_records[k].push_back(r);
    if (!m_instantsStale[k] && r->entitySpec().instantOf)
        m_instants[k].push_back(r->entitySpec().instantOf(*r));
    m_inserted.push_back(r);
    noteChange(kind, *uuid);
    markKindChanged(kind);
    return r;
}

void ModelContext::assignField(Record &record, int field, const FieldValue &value)
{
    if (record.m_context != this || record.m_deleted)
        return;
    const FieldSpec &spec = record.entitySpec().fields[static_cast<std::size_t>(field)];
    FieldValue now = value;
    if (auto *text = std::get_if<QString>(&now); text && !text->isEmpty())
        now = sharedText(*text);
    recordTouching(record);
    spec.write(record, now);
    recordTouched(&record, field);
}

void ModelContext::remove(Record *record)
{
    remove(std::span<Record *const>(&record, 1));
}

void ModelContext::remove(std::span<Record *const> records)
{
    // Mark first, then sweep each affected list once: removing one at a time would scan the
    // kind's list per record.
    std::vector<Record *> doomed;
    doomed.reserve(records.size());
    std::array<bool, recordKindCount> kinds {};
    for (Record *record : records) {
        if (!record || record->m_context != this || record->m_deleted)
            continue;
        recordTouching(*record);
        record->m_deleted = true;
        doomed.push_back(record);
        kinds[static_cast<std::size_t>(record->recordKind())] = true;
    }
    if (doomed.empty())
        return;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (!kinds[k])
            continue;
        // The instants follow the records they belong to.
        std::vector<Record *> &list = m_records[k];
        InstantColumn &column = m_instants[k];
        if (!m_instantsStale[k] && column.size() == list.size())
            column.retain([&list](std::size_t i) { return !list[i]->m_deleted; });
        else
            m_instantsStale[k] = true;
        std::erase_if(list, [](const Record *r) { return r->m_deleted; });
    }
    // Records inserted in this turn were never written: they leave no row to delete.
    std::unordered_set<const Record *> unsaved;
    std::erase_if(m_inserted, [&unsaved](const Record *r) { return r->m_deleted && unsaved.insert(r).second; });
    for (Record *record : doomed) {
        const RecordKind kind = record->recordKind();
        m_byUuid[static_cast<std::size_t>(kind)].remove(record->m_uuid);
        m_updated.remove(record);
        if (!unsaved.contains(record))
            m_deleted.emplace_back(kind, record->identity());
        record->m_context = nullptr;
        m_retired.emplace_back(record);
        noteChange(kind, record->m_uuid);
        markKindChanged(kind);
    }
}

void ModelContext::recordTouched(Record *record, int field)
{
    Q_ASSERT(field >= 0 && field < 64); // one bit per field of the class
    m_updated[record] |= quint64(1) << field;
    noteChange(record->recordKind(), record->m_uuid);
    if (field == record->entitySpec().instantField)
        m_instantsStale[static_cast<std::size_t>(record->recordKind())] = true;
    markKindChanged(record->recordKind());
}

std::vector<int> ModelContext::unsavedFields(const Record &record) const
{
    std::vector<int> fields;
    const quint64 mask = m_updated.value(const_cast<Record *>(&record));
    for (int i = 0; i < 64; ++i)
        if (mask & (quint64(1) << i))
            fields.push_back(i);
    return fields;
}

void ModelContext::markKindChanged(RecordKind kind)
{
    m_changedKinds[static_cast<std::size_t>(kind)] = true;
    scheduleTurnEnd();
}

void ModelContext::scheduleTurnEnd()
{
    if (m_turnScheduled)
        return;
    m_turnScheduled = true;
    // Hooked when there is first something to save, on the store's own thread: a store may be
    // opened before the application object exists.
    if (!m_savesAtQuit) {
        if (auto *app = QCoreApplication::instance()) {
            connect(app, &QCoreApplication::aboutToQuit, this, &ModelContext::autosave);
            m_savesAtQuit = true;
        }
    }
    QTimer::singleShot(0, this, &ModelContext::endTurn);
}

void ModelContext::autosave()
{
    if (!hasChanges())
        return;
    try {
        save();
    } catch (const StoreError &e) {
        // Nothing was committed and every change is still pending: try again, on the next turn
        // first, then less and less often while the cause (a full disk) lasts.
        const int delay = m_failedSaves == 0 ? 0 : std::min(1000 << std::min(m_failedSaves - 1, 5), kLongestRetryDelayMs);
        ++m_failedSaves;
        qCWarning(lcStore).noquote()
            << QStringLiteral("Saving failed, the changes are kept and saved again in %1 ms: %2").arg(delay).arg(e.message());
        m_retryTimer.start(delay);
        m_saveFailure = e;
        emit saveFailed(e.message());
        return;
    }
    if (m_failedSaves > 0)
        qCInfo(lcStore) << "Saved after" << m_failedSaves << "failed attempts";
    m_failedSaves = 0;
    m_retryTimer.stop();
    emit saved();
}

bool ModelContext::saveNow()
{
    autosave();
    return !hasChanges();
}

void ModelContext::endTurn()
{
    m_turnScheduled = false;
    // Records deleted before this point are freed when the turn is over; ones deleted by a
    // receiver of the signals below wait for the turn their deletion scheduled.
    std::vector<std::unique_ptr<Record>> retired = std::exchange(m_retired, {});
    std::vector<std::shared_ptr<Image>> replaced = std::exchange(m_replacedImages, {});
    autosave();
    const auto changed = std::exchange(m_changedKinds, {});
    for (std::size_t i = 0; i < changed.size(); ++i)
        if (changed[i])
            emit recordsChanged(static_cast<RecordKind>(i));
    // The records a replacement left, as many as a household holds, go on another thread;
    // after the ones deleted here, which may share their blocks.
    retired.clear();
    if (!replaced.empty())
        QThreadPool::globalInstance()->start([replaced = std::move(replaced)]() mutable {
            replaced.clear();
            giveBackFreedMemory();
        });
}

bool ModelContext::hasChanges() const
{
    return !m_inserted.empty() || !m_updated.isEmpty() || !m_deleted.empty() || journalUnsaved();
}

} // namespace tarvelo
