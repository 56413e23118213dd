#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class QFile;

namespace tarvelo {

/// The files the app keeps for itself beside the store (settings, secrets, reminders, the
/// sync's copies and recovery data, the lock) are read whole before they are parsed; one far
/// larger than any the app writes, or something else put in its place (a fifo, a device, a
/// folder, a link), is damage, and reading it would stall or abort every start. A link is
/// never followed, to read or to write: what it points at is some other file, elsewhere.
namespace SmallFile {

/// A few kilobytes in real use; thousands of long category names or reminder texts stay far
/// below it, and parsing this much still takes well under a second.
inline constexpr qint64 maxBytes = qint64(64) << 20;

/// What a look at, or a read of, a file by its path found.
struct Read {
    enum class Status {
        Whole,    ///< a file of at most the limit, read whole (a look: one that may be read)
        Missing,  ///< nothing at the path
        NotAFile, ///< a fifo, device, socket or folder, or a link (to whatever it points at)
        TooLarge, ///< a file over the limit
        Failed,   ///< the system refused the look, open or read
    };
    Status status = Status::Missing;
    /// The whole content, after a read that found it so.
    QByteArray bytes;
    /// Why it was not read, for the log; empty when whole or missing.
    QString problem;

    [[nodiscard]] bool whole() const { return status == Status::Whole; }
    /// Something is there that cannot be read as the file it should be.
    [[nodiscard]] bool unreadable() const { return status != Status::Whole && status != Status::Missing; }
};

/// The kind and size of what is at `path` itself (a link is not followed), nothing opened or
/// read.
Read look(const QString &path, qint64 limit = maxBytes);

/// The whole content of the file at `path` when it is a regular file of at most `limit`
/// bytes. The look comes first: nothing but a regular file is opened, and one over the limit
/// is not. The open never waits (a fifo swapped in after the look), and the opened file is
/// looked at again before a byte is read.
Read read(const QString &path, qint64 limit = maxBytes);

/// The file at `path` opened for reading under the checks read() makes, nothing read yet.
struct Opened {
    /// As read() would say, without the bytes.
    Read verdict;
    /// Set when the verdict is Whole.
    std::unique_ptr<QFile> file;
};
Opened open(const QString &path, qint64 limit = maxBytes);
/// Called between the look at a path and its open.
void setOpenObserverForTesting(std::function<void()> observer);

/// The whole content of `file`, open for reading, when it holds at most `limit` bytes; none
/// otherwise, with the reason for the log in `problem`. The size is looked at before anything
/// is read, and no more than `limit` + 1 bytes are ever held, also from a device that reports
/// no size.
std::optional<QByteArray> read(QFile &file, QString *problem, qint64 limit = maxBytes);

/// Whether some process, this one too, holds the file open at `fd` (itself open for reading
/// only) for writing, as a program that rewrites it in place does until it is done, pauses
/// between its pieces included. None where the system cannot tell (a file system without
/// leases, a file of another owner).
std::optional<bool> openForWriting(int fd);

/// What narrowOwnName() did.
enum class Narrowing {
    Done,       ///< the file is owner-only now, or nothing is there to narrow
    OtherNames, ///< the file has another name too, and is left as it is
    Failed,     ///< the system refused the change
};
/// Narrows the file at `path` to its owner when `path` is its only name. A file with more
/// names (a hard link's, from outside the data folder) is not only the app's: narrowing it
/// would narrow that other name too, wherever it stands.
Narrowing narrowOwnName(const QString &path);

/// A free name beside `path` for a file kept aside: "<path>.unreadable-<yyyyMMdd-HHmmss>",
/// with "-2", "-3" … after it when that is taken.
[[nodiscard]] QString asidePath(const QString &path);

/// Moves what is at `path` out of the way, to asidePath(path), narrowed as narrowOwnName()
/// narrows, so that a write starting afresh never overwrites what it holds. Its new path, or none with the
/// reason in `error`.
std::optional<QString> keepAside(const QString &path, QString *error);

/// Called by every writer of the app's files just before it replaces `path`: anything there
/// but a plain file (a link, whatever it points at; a fifo, device, socket or folder) is kept
/// aside as keepAside() does and logged in `log`, so the write makes a plain file of its own
/// and never goes through a link to a file elsewhere. False, with the reason in `error`, when
/// such a thing is there and cannot be moved: nothing may be written then.
bool clearForWriting(const QString &path, const QLoggingCategory &log, QString *error = nullptr);

} // namespace SmallFile

} // namespace tarvelo
