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

/// A read lease on the file open at `fd` (for reading only), held while this lives: a program
/// that opens the file for writing meanwhile waits in its open until the lease goes, and the
/// lease shows it broken.
class ReadLease {
public:
    explicit ReadLease(int fd);
    ~ReadLease();
    ReadLease(const ReadLease &) = delete;
    ReadLease &operator=(const ReadLease &) = delete;

    /// Whether some process held the file open for writing as it was asked for, as
    /// openForWriting() tells: no lease then.
    [[nodiscard]] std::optional<bool> refusedForAWriter() const { return m_refused; }
    /// A program waits to open the file for writing.
    [[nodiscard]] bool broken() const;

private:
    int m_fd = -1; ///< while held
    std::optional<bool> m_refused;
};

/// A file written beside `path` under no name, that then takes the place of what is there in
/// one step and keeps what it replaced under a name of its own until it goes: a program found
/// writing the old file as the new one went in gets it back at the path at once. A kill while
/// it is written leaves nothing beside the old file.
class NewFile {
public:
    explicit NewFile(QString path);
    /// Removes what it still names: the new file when it never took the path, else the old one.
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    /// Created owner-only, empty; false with the reason in `error`.
    bool open(QString *error);
    [[nodiscard]] QFile &file() { return *m_file; }
    /// Puts it at the path; what stood there stays under a name of its own, where the system
    /// can swap two names, until this goes. False with the reason in `error`, nothing changed.
    bool place(QString *error);
    /// Puts back what it replaced in its place; false where that was not kept.
    bool putBack();
    /// Lets what it replaced go.
    void dropReplaced();

private:
    QString m_path;
    std::unique_ptr<QFile> m_file;
    /// Its name on the disk while it has one beside the path; after a swap, the old file's.
    QByteArray m_name;
};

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
