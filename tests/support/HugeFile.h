#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <functional>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace tarvelo::test {

/// A file of `size` bytes that reads as zeros and takes no disk (its length set, nothing
/// written), its folder made; false when it cannot be made.
inline bool makeSparseFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

/// A fifo with nobody at its other end, its folder made: opened for reading the usual way, it
/// waits for a writer for good. False when it cannot be made.
inline bool makeFifo(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

/// The most memory this process has held resident so far, in bytes.
inline qint64 peakResidentBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

/// Forty gigabytes: far more than a test machine holds in memory, so reading it whole fails.
inline constexpr qint64 hugeFileBytes = qint64(40) << 30;

/// One way a file the app reads may be unreadable: made in place of the file at a path.
struct UnreadableFile {
    const char *name;
    std::function<bool(const QString &path)> make;
};

/// Every kind of file that cannot be read whole: huge, a fifo, a folder, JSON cut short
/// (`truncated`) and JSON of the wrong shape (`wrongShape`).
inline std::vector<UnreadableFile> unreadableFiles(const QByteArray &truncated, const QByteArray &wrongShape)
{
    const auto withContent = [](const QByteArray &content) {
        return [content](const QString &p) {
            QFile f(p);
            return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
        };
    };
    return {
        { "sparse_forty_gigabytes", [](const QString &p) { return makeSparseFile(p, hugeFileBytes); } },
        { "fifo", [](const QString &p) { return makeFifo(p); } },
        { "folder", [](const QString &p) { return QDir().mkpath(p); } },
        { "truncated", withContent(truncated) },
        { "wrong_shape", withContent(wrongShape) },
    };
}

} // namespace tarvelo::test
