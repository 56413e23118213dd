#include "platform/SmallFile.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>

namespace tarvelo::SmallFile {

namespace {

QString tooLarge(qint64 size, qint64 limit)
{
    return QStringLiteral("%1 bytes or more, beyond the %2 such a file may hold").arg(size).arg(limit);
}

} // namespace

std::optional<QByteArray> read(QFile &file, QString *problem, qint64 limit)
{
    // The size of the opened file itself, so a file swapped in after a check by name is still
    // measured.
    const qint64 size = file.size();
    if (size > limit) {
        *problem = tooLarge(size, limit);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(size));
    // In steps up to one byte past the limit: a file still growing, or a device, may hold more
    // than its size said.
    constexpr qint64 step = qint64(1) << 16;
    for (;;) {
        const qsizetype at = bytes.size();
        const qint64 want = std::min(step, limit + 1 - at);
        bytes.resize(at + qsizetype(want));
        const qint64 got = file.read(bytes.data() + at, want);
        if (got < 0) {
            *problem = file.errorString();
            return std::nullopt;
        }
        bytes.resize(at + qsizetype(got));
        if (bytes.size() > limit) {
            *problem = tooLarge(bytes.size(), limit);
            return std::nullopt;
        }
        if (got == 0)
            return bytes;
    }
}

} // namespace tarvelo::SmallFile
