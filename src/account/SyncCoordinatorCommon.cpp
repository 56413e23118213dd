/*
 * Turns the store's contents into forms that sync can compare or hand to another thread: sorted
 * digest lists, identities of changed records, and captures of the store at one moment. Digest
 * lists come from live records or from snapshot bytes, and both go through SyncCopies::digestOf
 * and the same sort, so one can be compared with the other. The other helpers pick status texts,
 * swap recovery data without freeing large buffers on the calling thread, and turn a store failure
 * into an account error.
 */
#include "account/SyncCoordinatorCommon.h"

#include "account/AccountLogging.h"
#include "backup/SnapshotWriter.h"
#include "platform/Logging.h"
#include "platform/SystemErrorText.h"
#include "platform/store/SavedRecords.h"
#include "platform/store/StoreCopy.h"

#include <QThreadPool>

#include <algorithm>

namespace tarvelo::sync {

QString replacingStatus(qint64 local, qint64 server, bool automatic)
{
    // Local 3 and server 5 gives the cloud text, local 5 and server 3 the recovery text; at 5 and
    // 5 only a manual pull gets a text.
    if (local < server)
        return QStringLiteral("Получено из облака");
    if (server < local)
        return QStringLiteral("Синхронизация восстановлена");
    return automatic ? QString() : QStringLiteral("Обновлено");
}

QString conflictText()
{
    return QStringLiteral("На сервере более новая версия — подтянули изменения");
}

bool storeHoldsRecords(const ModelContext &context)
{
    for (const EntitySpec *entity : context.schema().entities)
        if (!context.records(entity->kind).empty())
            return true;
    return false;
}

SyncCopies::Records recordsOrNone(const QByteArray &snapshot)
{
    // An unreadable snapshot and one without records look the same here; a caller that must tell
    // them apart needs SyncCopies::recordsOf.
    return SyncCopies::recordsOf(snapshot).value_or(SyncCopies::Records());
}

namespace {

/// A store's records but some.
class RecordsBut final : public RecordSource {
public:
    // Both arguments are held by reference, so the object must not outlive them.
    RecordsBut(const RecordSource &source, const QSet<QString> &leaving) : m_source(source), m_leaving(leaving) {}
    void forEach(RecordKind kind, const Visit &visit) const override
    {
        m_source.forEach(kind, [this, &visit](const Record &record) {
            if (!m_leaving.contains(record.identity()))
                visit(record);
        });
    }

private:
    const RecordSource &m_source;
    const QSet<QString> &m_leaving;
};

} // namespace

SyncCopies::Records recordsOf(const RecordSource &source, const std::atomic<bool> *stop, const QSet<QString> &leaving)
{
    SyncCopies::Records records;
    const auto digest = [&records](QByteArrayView key, QByteArrayView text) {
        records.push_back(SyncCopies::digestOf(key, text));
    };
    if (leaving.isEmpty())
        SnapshotWriter::eachRecord(source, digest, stop);
    else
        SnapshotWriter::eachRecord(RecordsBut(source, leaving), digest, stop);
    // SyncCopies::covers walks both lists in step and needs them sorted.
    std::sort(records.begin(), records.end());
    return records;
}

QSet<QString> identitiesIn(const ModelContext &context, const ModelContext::ChangeWatch &watch)
{
    QSet<QString> identities;
    for (const ModelContext::ChangeWatch::Entry &entry : watch.entries())
        identities.insert(context.schema().entity(entry.kind).className + QLatin1Char('/') + entry.uuid.toHex());
    return identities;
}

std::shared_ptr<const RecordSource> insertedSinceSettled(const ModelContext &context)
{
    // Borrowed pointers into the context, good only until the StoreCopy is made from them below. A
    // record inserted and deleted again is no longer found and is left out.
    std::vector<const Record *> inserted;
    for (const ModelContext::ChangeWatch::Entry &entry : context.journal()->entries())
        if (!entry.base)
            if (const Record *record = context.record(context.schema().entity(entry.kind).className + QLatin1Char('/')
                                                      + entry.uuid.toHex()))
                inserted.push_back(record);
    return inserted.empty() ? nullptr : std::make_shared<StoreCopy>(inserted);
}

Capture captureOf(ModelContext &context)
{
    // A store in memory has no file to read, and a failed save leaves the file behind the store:
    // both fall through to the copy.
    if (context.path() != QLatin1String(":memory:") && context.saveNow()) {
        // Its read begins here, so it holds the store as it stands now, whenever it is read.
        try {
            std::shared_ptr<const RecordSource> saved = std::make_shared<SavedRecords>(context.path(), context.schema());
            return [saved] { return saved; };
        } catch (const StoreError &error) {
            // The failure surfaces when the capture is called, so whoever calls it must be ready
            // for StoreError.
            return [error]() -> std::shared_ptr<const RecordSource> { throw error; };
        }
    }
    std::shared_ptr<const RecordSource> copy = std::make_shared<StoreCopy>(context);
    return [copy] { return copy; };
}

void releaseElsewhere(std::optional<QByteArray> &bytes)
{
    if (bytes && bytes->size() > (qint64(1) << 20))
        QThreadPool::globalInstance()->start([going = std::move(*bytes)] {});
    // Moving the bytes out leaves the optional engaged, so the reset is needed in both cases.
    bytes.reset();
}

void setRecovery(std::optional<SyncRecovery> &written, std::optional<SyncRecovery> recovery)
{
    if (written)
        releaseElsewhere(written->unpushed);
    written = std::move(recovery);
}

bool sameRecovery(const SyncRecovery &a, const SyncRecovery &b)
{
    // Presence is compared before either value is dereferenced, and shared buffers spare comparing
    // the bytes.
    return a.unrestored == b.unrestored && a.unpushed.has_value() == b.unpushed.has_value()
        && (!a.unpushed || a.unpushed->isSharedWith(*b.unpushed) || *a.unpushed == *b.unpushed);
}

AccountError storeError(const StoreError &error)
{
    qCWarning(lcStore).noquote() << "Saving the household's data on the device failed:" << error.message();
    return VeltAPIError::server(QStringLiteral("Не удалось сохранить данные на устройстве: ")
                                + SystemErrorText::ofStore(error));
}

} // namespace tarvelo::sync
