#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QFile;
class QThreadPool;

namespace tarvelo {

struct JsonOutline;

/// The user-defaults store: typed values under text keys, kept in one JSON file.
///
/// Every value keeps its type (bool, integer, double, text, date, data, arrays and maps of
/// them), so readers can tell a 9.5 from a 10 or a "YES" from a true. Writes change memory at
/// once; when they changed something, the file is rewritten atomically and owner-only at the
/// end of the event-loop turn, on quit, on flush() and on destruction. A failed write keeps
/// the changes pending for the next one. A file that cannot be read is kept aside, never overwritten.
///
/// A stored value, or an element or member of one, that this build cannot read (an unknown
/// type tag, a number or date that does not parse) is kept as it stands and written back
/// unchanged, so no write of another key loses it; reads skip it. Such a value, and one a
/// reader above reports as unreadable, is logged and copied once beside the file as
/// "<file>.unreadable-<yyyyMMdd-HHmmss>", a settings file holding only those values.
///
/// A data value far longer than any setting (a list grown by damage or by hand) is left in
/// the opened file until it is first read, so a start reads what it needs of it (dataStart)
/// rather than all of it; a write copies its characters from the file as they stand, and a
/// file that keeps such values is written on a thread of its own, as its write costs what its
/// bytes do.
///
/// Another program's change of the file (written in place, replaced, removed) is noticed
/// before the next read of a value left in it and before the next write, and a write into it
/// that lands as a write of this store replaces it is put back at the path: the file is read
/// again and its values stand, with the ones changed here since the last write over them
/// (reread() tells the readers). One that cannot be read then is kept aside as at a start,
/// and the values go on as they were.
///
/// Nothing is taken from the file while another program writes it: a read is looked at before
/// and after (the file's stamp, and whether a program holds it open for writing, as one that
/// writes it in pieces does between them), and read again until the two agree. Until they do,
/// the values go on as they were here and nothing is written over the file; a timer looks again,
/// and the look that finds it done reads it (reread()) and writes. The window's thread never
/// waits for the other program: a start goes on with no values until then, a flush fails.
class Defaults final : public QObject {
    Q_OBJECT
public:
    /// Opens the store kept in the given file; a missing file starts empty. A settings file a
    /// write killed midway left beside it ("<file>.<base36>", ours, open nowhere) is removed
    /// first. A file that cannot
    /// be read, has another format or is far larger than any settings file
    /// (SmallFile::maxBytes), or anything but a file there (never opened), is renamed to
    /// "<file>.unreadable-<yyyyMMdd-HHmmss>" (owner-only) with a warning, and the store starts
    /// empty.
    explicit Defaults(QString filePath, QObject *parent = nullptr);
    ~Defaults() override;

    /// The process-wide store in the application's data folder, created on first use.
    static Defaults &standard();
    /// Where standard() keeps its file; may be changed before its first use (test harnesses).
    static QString standardFilePath();
    static void setStandardFilePath(const QString &path);

    [[nodiscard]] const QString &filePath() const { return m_path; }

    /// The stored object, or an invalid QVariant when the key is absent. Its type is one of
    /// bool, qlonglong, double, QString, QDateTime (UTC), QByteArray, QVariantList, QVariantMap,
    /// or QJsonValue for a value (or element) that could not be read, as it is stored.
    [[nodiscard]] QVariant object(const QString &key) const;
    [[nodiscard]] bool contains(const QString &key) const
    {
        return m_values.contains(key) || m_inFile.contains(key);
    }
    [[nodiscard]] QStringList keys() const;

    /// Typed reads: a value only when the stored object has exactly that type.
    [[nodiscard]] std::optional<bool> boolValue(const QString &key) const;
    [[nodiscard]] std::optional<qint64> integerValue(const QString &key) const;
    [[nodiscard]] std::optional<QDateTime> date(const QString &key) const;
    [[nodiscard]] std::optional<QByteArray> data(const QString &key) const;
    /// A stored text; anything else (numbers included) gives none.
    [[nodiscard]] std::optional<QString> string(const QString &key) const;
    /// A stored array whose elements are all texts.
    [[nodiscard]] std::optional<QStringList> stringArray(const QString &key) const;
    /// A stored array of any elements.
    [[nodiscard]] std::optional<QVariantList> array(const QString &key) const;

    /// The start of stored data: at least its first `bytes` bytes, or all of it (`whole`).
    struct DataStart {
        QByteArray bytes;
        bool whole = true;
    };
    /// The start of the data under `key`, read no further than asked when the value is still
    /// in the file; none when no data is stored there.
    [[nodiscard]] std::optional<DataStart> dataStart(const QString &key, qsizetype bytes) const;
    /// Whether the value under `key` is still in the file, none of it read whole.
    [[nodiscard]] bool keptInFile(const QString &key) const { return m_inFile.contains(key); }

    /// The platform's lenient Boolean reading: a bool as is, a number when non-zero, a text
    /// when, after leading blanks, an optional sign and leading zeros, it starts with
    /// Y, y, T, t or a digit 1-9; anything else, or no value, is false.
    [[nodiscard]] bool boolForKey(const QString &key) const;
    /// The platform's reading of a text as a Boolean (see boolForKey).
    static bool textAsBool(const QString &text);

    void setBool(const QString &key, bool value);
    void setInteger(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void setDate(const QString &key, const QDateTime &value);
    void setData(const QString &key, const QByteArray &value);
    void setStringArray(const QString &key, const QStringList &value);
    void setIntegerArray(const QString &key, const QList<int> &value);
    /// Stores any value of the supported types (nested arrays and maps included, and the
    /// unreadable QJsonValue elements object() gave). Returns false, and changes nothing, for a
    /// value of another type.
    bool setObject(const QString &key, const QVariant &value);
    void remove(const QString &key);

    /// Writes pending changes to the file now, after the write on its way, if any. Returns false
    /// when the file could not be written completely: the old file is kept as it was, the
    /// failure is logged and writeFailed emitted, and the changes stay pending for the next write.
    /// False at once while another program writes the file: the look that finds it done writes.
    bool flush();

    /// Called on the writing thread as a write of the file has copied its kept values (before
    /// it looks at the file there), as the new file is about to take the path, and as it has
    /// taken it (the old one still beside it under a name of its own).
    static void setWriteObserversForTesting(std::function<void()> copied, std::function<void()> replacing,
                                            std::function<void()> placed = {});
    /// How long the put-back of a file another program writes as it is replaced waits for that
    /// program, on a thread of its own; the time it was.
    static int setPatienceForTesting(int milliseconds);

    /// Where an unreadable file was moved on opening, or empty.
    [[nodiscard]] const QString &keptAsidePath() const { return m_keptAside; }

    /// A reader found (part of) the value under `key` unreadable: it is logged and copied aside
    /// with the other unreadable values, once per opening. The value itself stays as it is.
    void reportUnreadable(const QString &key, const QString &problem) const;
    /// Whether the value under `key` could not be read whole, here or by a reader above.
    [[nodiscard]] bool hasUnreadable(const QString &key) const { return m_unreadable.contains(key); }
    /// Where the unreadable values are copied, or empty while there are none.
    [[nodiscard]] const QString &unreadableCopyPath() const { return m_unreadableCopy; }

signals:
    /// A write of the file failed; `reason` is for the log (no stored value in it).
    void writeFailed(const QString &reason);
    /// Pending changes reached the file.
    void written();
    /// Another program's file was read again, so values not changed here since the last write
    /// may be others now: whoever holds values read from here reads them again. Told once the
    /// turn that read it is over.
    void reread();

private:
    /// What the file at the path was when this store last read or wrote it: any change by
    /// another program shows in one of these.
    struct Stamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1; ///< -1: nothing there; -2: not known, taken for a change
        qint64 modified = 0; ///< nanoseconds
        /// The inode's status change, nanoseconds: moved by every write and by no program's
        /// wish, as the modification time may be set back.
        qint64 changed = 0;
        bool operator==(const Stamp &) const = default;
    };
    /// The stamp of the file open at `fd`, else of what is at `path`.
    static Stamp stampOf(const QString &path, int fd = -1);
    /// Whether `now` shows another file than `was`; a look that failed shows none.
    static bool changedSince(const Stamp &was, const Stamp &now);
    /// One write of the file, taken on the window's thread, and what came of it.
    struct Write;
    struct Written;
    struct InFlight;
    static Written writeFile(const Write &write);
    /// Whether the file held open shows a write since `was`, the path having been renamed
    /// over since.
    static bool writtenSince(const Stamp &was, const Stamp &now);
    /// Puts what another program wrote into the file just replaced back at the path, to be
    /// read again, once that program is done (a while at most).
    static void putBack(const QString &path, QFile &replaced);
    /// putBack() on the put-back thread, then the file read again and the changes written.
    void putBackLater(const std::shared_ptr<QFile> &replaced) const;

    /// Who asks for the pending changes to be written.
    enum class Asked {
        AtTurnEnd, ///< the end of a turn: a later one writes what cannot go now
        ByFlush,   ///< flush(): told when they cannot go now
    };
    /// What a read of the file found.
    struct FileRead {
        /// Why it cannot be read; empty when it was read.
        QString problem;
        /// False when another program was writing it: nothing of it is taken.
        bool settled = true;
    };

    void load();
    /// Removes what a write that did not end (a kill) left beside the file.
    void removeLeftovers() const;
    /// Reads the file at the path into the (empty) values, again while it moves under the read,
    /// a few times at once.
    FileRead readFile() const;
    /// One read of the file, with its looks before and after.
    FileRead readOnce() const;
    /// Drops all that a read took in.
    void clearRead() const;
    /// Loads the values of the opened file through its outline, leaving its long data values
    /// in it (m_inFile); the reason when it cannot be read, or none when it is to be read whole.
    std::optional<QString> readOutline(QFile &file) const;
    /// Loads the values of the file's content (its outline, when given); the reason when it
    /// cannot be read.
    QString readValues(const QByteArray &bytes, const JsonOutline *outline = nullptr) const;
    /// The file was changed by another program: reads it again, the values changed here since
    /// the last write over it; one that cannot be read is kept aside, and while another program
    /// writes it the values go on as they are.
    void readAgain() const;
    /// Another program is writing the file: looks again on a later turn.
    void unsettled() const;
    /// The later look.
    void relook();
    /// The value under `key`, read from the file first when it is still there.
    [[nodiscard]] QVariant valueOf(const QString &key) const;
    /// Reads the value under `key` kept in the file into memory.
    void readFromFile(const QString &key) const;
    /// Drops the value under `key` kept in the file, unread; whether there was one.
    bool forgetInFile(const QString &key);
    /// The start of a value kept in the file, or all of it (`whole`).
    struct KeptText {
        QByteArray text;
        bool whole = true;
    };
    /// The first `length` characters of the value under `key` kept in the file (all of them
    /// when it holds no more), read from the file as it now is; none when the key is no longer
    /// kept there (the file read again does not keep it) or it cannot be read.
    [[nodiscard]] std::optional<KeptText> keptText(const QString &key, qint64 length) const;
    /// Moves the file that cannot be read (`problem`) aside; `then` says what the store goes on with.
    void keepAside(const QString &problem, const QString &then) const;
    /// The form `key` has in the file: as it was read while it is not written anew.
    [[nodiscard]] QJsonValue storedForm(const QString &key) const;
    void copyUnreadable() const;
    void logUnreadable() const;
    bool writeFailure(const QString &reason);
    /// Writes the pending changes, unless another program writes the file.
    bool writePending(Asked asked);
    /// Sets `key` and marks the file for writing, unless it already holds exactly `value`.
    void store(const QString &key, const QVariant &value);
    void changed(const QString &key);
    void markDirty();
    /// The write the end of a turn asks for: here for a short file, else on the writer's thread.
    void writeAtTurnEnd();
    /// The pending changes as a write of the file.
    Write prepareWrite();
    /// Takes in what came of a write: where the file and its kept values now are.
    void apply(const Write &write, const Written &written) const;
    /// Waits for the write on the writer's thread, if any, and takes in what came of it.
    void settleWrite() const;
    /// settleWrite(), then tells what came of it and writes what is still pending.
    void writeSettled();

    QString m_path;
    /// Filled from the file by reads of values still kept there.
    mutable QHash<QString, QVariant> m_values;
    /// Data values kept in the opened file: where their base64 text lies.
    struct InFile {
        qint64 offset = 0;
        qint64 length = 0;
    };
    mutable QHash<QString, InFile> m_inFile;
    /// The file as opened or last written, while values are kept in it, and its stamp then.
    mutable std::shared_ptr<QFile> m_file;
    mutable Stamp m_fileStamp;
    /// The file at the path as last read or written here.
    mutable Stamp m_stamp;
    /// Another program was writing the file at the last look: nothing is written over it, and
    /// the timer looks again.
    mutable bool m_settling = false;
    mutable QTimer m_relookTimer;
    /// A file another program wrote as it was replaced is on its way back to the path: nothing
    /// is written over it until it is there and read.
    mutable bool m_puttingBack = false;
    /// The file was being written at the start and has not been read since: the settings
    /// changed here meanwhile were made over no values of the user's.
    mutable bool m_neverRead = false;
    /// Keys changed here since the last write that reached the file, with the number of their
    /// latest change.
    mutable QHash<QString, quint64> m_changed;
    quint64 m_changes = 0;
    QTimer m_flushTimer;
    mutable bool m_dirty = false;
    /// reread() is to be told at the end of the turn.
    mutable bool m_rereadDue = false;
    /// The file on disk could not be read nor moved aside: it is never overwritten.
    mutable bool m_fileProtected = false;
    mutable QString m_keptAside;
    /// The stored form of values that were read with damage, until they are written anew.
    mutable QHash<QString, QJsonValue> m_asStored;
    /// Keys whose value could not be read whole, with the reason; reported by readers too.
    mutable QMap<QString, QString> m_unreadable;
    mutable QSet<QString> m_logged;
    mutable QString m_unreadableCopy;
    /// m_unreadableCopy was written by this store (else it is an earlier copy, left alone).
    mutable bool m_copyWritten = false;
    /// The write on the writer's thread, until what came of it is told.
    mutable std::shared_ptr<InFlight> m_inFlight;
    /// One thread, so writes reach the file in the order they were made. Near the last, so it
    /// ends before anything its task may touch.
    std::unique_ptr<QThreadPool> m_writer;
    /// Where a put-back waits for the program writing the replaced file.
    std::unique_ptr<QThreadPool> m_putBacks;
};

} // namespace tarvelo
