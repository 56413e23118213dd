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
    return SyncCopies::recordsOf(snapshot).value_or(SyncCopies::Records());
}

SyncCopies::Records recordsOf(const RecordSource &source, const std::atomic<bool> *stop)
{
    SyncCopies::Records records;
    SnapshotWriter::eachRecord(
        source, [&records](QByteArrayView key, QByteArrayView text) { records.push_back(SyncCopies::digestOf(key, text)); },
        stop);
    std::sort(records.begin(), records.end());
    return records;
}

Capture captureOf(ModelContext &context)
{
    if (context.path() != QLatin1String(":memory:") && context.saveNow())
        return [path = context.path(), schema = context.schema()] {
            return std::shared_ptr<const RecordSource>(std::make_shared<SavedRecords>(path, schema));
        };
    std::shared_ptr<const RecordSource> copy = std::make_shared<StoreCopy>(context);
    return [copy] { return copy; };
}

void releaseElsewhere(std::optional<QByteArray> &bytes)
{
    if (bytes && bytes->size() > (qint64(1) << 20))
        QThreadPool::globalInstance()->start([going = std::move(*bytes)] {});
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
