#include "backup/BackupService.h"
#include "platform/Clock.h"

#include <cstdlib>
#include <variant>

using namespace tarvelo;

// Any bytes: the reader either fails with a failure value or yields a snapshot that the
// writer turns into text the reader takes back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const FixedClock clock(QDateTime::fromMSecsSinceEpoch(1714521600000, Qt::UTC));
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    auto result = BackupService::readSnapshot(bytes, clock);
    if (auto *failure = std::get_if<SnapshotReadFailure>(&result)) {
        (void)BackupService::makeDecodeError(*failure).description();
        return 0;
    }
    const auto &snapshot = std::get<BackupService::Snapshot>(result);
    const QByteArray written = BackupService::encodeSnapshot(snapshot);
    auto again = BackupService::readSnapshot(written, clock);
    const auto *reread = std::get_if<BackupService::Snapshot>(&again);
    if (!reread || !(*reread == snapshot))
        std::abort();
    return 0;
}
