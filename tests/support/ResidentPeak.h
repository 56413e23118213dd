#pragma once

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <cstring>

namespace tarvelo::test {

// AddressSanitizer pads every allocation and holds freed memory back a while, so the resident
// set says little of what the code itself keeps.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVELO_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TARVELO_TEST_ASAN)
inline constexpr bool underAddressSanitizer = true;
#else
inline constexpr bool underAddressSanitizer = false;
#endif

/// A figure of /proc/self/status ("VmRSS:", "VmHWM:"), bytes; 0 when it cannot be read.
inline qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

/// The resident set's peak starts again from where it stands; false when it cannot.
inline bool resetResidentPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

/// The resident set's peak since resetResidentPeak(), bytes.
inline qint64 residentPeakBytes()
{
    return statusBytes("VmHWM:");
}

} // namespace tarvelo::test
