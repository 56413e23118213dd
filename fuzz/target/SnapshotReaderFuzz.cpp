#include "backup/SnapshotReader.h"
#include "backup/SnapshotFormat.h"
#include "backup/SnapshotWriter.h"
#include "platform/Clock.h"

#include <cstdlib>
#include <variant>

using namespace tarvelo;

// Any bytes: the reader either fails with a failure value or yields records whose written text
// the reader takes back to the same text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const FixedClock clock(QDateTime::fromMSecsSinceEpoch(1714521600000, Qt::UTC));
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    auto result = SnapshotReader::readSnapshot(bytes, clock);
    if (auto *failure = std::get_if<SnapshotReadFailure>(&result)) {
        (void)SnapshotFormat::makeDecodeError(*failure).description();
        return 0;
    }
    const QByteArray written = SnapshotWriter::encodeSnapshot(std::get<Snapshot>(result));
    auto again = SnapshotReader::readSnapshot(written, clock);
    const auto *reread = std::get_if<Snapshot>(&again);
    if (!reread || SnapshotWriter::encodeSnapshot(*reread) != written)
        std::abort();
    return 0;
}
