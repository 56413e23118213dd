#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tarvelo {

class RecordSource;

/// One copy of the store's content that the sync kept instead of dropping it.
struct SyncCopy {
    enum class Reason {
        Parked,   ///< the account was switched away from
        Replaced, ///< a pull replaced the store
        Refused,  ///< the server refused the push that carried it
        Restored, ///< the user restored another copy over it
        SetAside, ///< a merge kept this device's value where another member changed the same record
    };

    QString id;
    QDateTime keptAt;
    /// The user id whose household the data belongs to; empty for data made without an account.
    QString account;
    Reason reason = Reason::Replaced;
    int records = 0;
    /// How many records of each kind, by the snapshot's key ("spending": 1); empty when not
    /// known (a copy of an earlier build).
    std::map<QString, int> kinds;
    qint64 bytes = 0;
    /// It holds some records only (another member's versions a merge set aside): a restore puts
    /// them back into the data as it is, never in the store's place.
    bool part = false;
    /// Of data parked while its account still owed them to its household: the identities of the
    /// records owed (held by the copy, or deleted when it lacks them), or every record of it.
    /// They go back to that household when the account signs in again; cleared then.
    QStringList owed;
    bool owedWhole = false;

    [[nodiscard]] bool owes() const { return owedWhole || !owed.isEmpty(); }

    friend bool operator==(const SyncCopy &, const SyncCopy &) = default;
};

/// The kept copies: one owner-only snapshot file each plus an index, in a folder of their own
/// inside the app's data folder. Copies accumulate newest first. An older copy whose records all
/// stand unchanged in a newer copy of the same account goes when that copy comes, as it keeps
/// nothing more. Beyond that the oldest go only once the copies take more than `maxBytes`
/// together, and the newest one always stays; each of them that held records no newer copy
/// holds is logged and counted in `droppedCount`. A copy whose file cannot be read as a
/// snapshot (damaged, larger than any snapshot read, or not a file) counts as holding records
/// of its own. An index that cannot be read is kept aside as "<index>.unreadable-<stamp>",
/// and the list starts empty. The folder is the app's own: a link (wherever it leads), a file
/// or anything else but a plain folder at its path is kept aside the same way whenever it is
/// found there, and the copies go into a folder made afresh, never through a link.
class SyncCopies {
public:
    static constexpr qint64 defaultMaxBytes = qint64(256) << 20;

    /// A snapshot's records, each as a 128-bit digest of its kind and its compact JSON, sorted.
    using Records = std::vector<std::pair<quint64, quint64>>;

    /// `folder` is the copies' own folder, made 0700 on the first write.
    explicit SyncCopies(QString folder, qint64 maxBytes = defaultMaxBytes);

    [[nodiscard]] const QString &folder() const { return m_folder; }
    /// Newest first.
    [[nodiscard]] const QList<SyncCopy> &list() const { return m_copies; }
    /// Keeps `snapshot` (snapshot JSON bytes); none when it could not be written completely.
    /// The size bound spares `held`, a copy about to be restored (see `restored`).
    std::optional<SyncCopy> add(const QString &account, SyncCopy::Reason reason, const QByteArray &snapshot,
                                const QDateTime &at, const QString &held = {});

    /// A copy `add` keeps, worked out on any thread against the list as it stood.
    struct Addition {
        SyncCopy copy;
        /// The newest copy holds the same bytes: nothing new was written.
        bool alreadyKept = false;
        /// The older copies it makes needless or the size bound takes, and of those the ones
        /// holding records no newer copy holds.
        QList<SyncCopy> gone;
        QList<SyncCopy> lost;
    };
    /// The first half of `add`, for another thread (on a copy of this object): writes the
    /// copy's file and works out what goes. None when the file could not be written, or when
    /// `stop` was set meanwhile (the file then goes again).
    [[nodiscard]] std::optional<Addition> prepare(const QString &account, SyncCopy::Reason reason, QByteArray snapshot,
                                                  const QDateTime &at, const QString &held = {},
                                                  const std::atomic<bool> *stop = nullptr) const;
    /// The same for the store's records read from `content`, whose snapshot (dated `at`) is
    /// made straight into the copy's file a piece at a time: never held whole beside what the
    /// caller holds.
    [[nodiscard]] std::optional<Addition> prepare(const QString &account, SyncCopy::Reason reason,
                                                  const RecordSource &content, const QDateTime &at,
                                                  const QString &held = {},
                                                  const std::atomic<bool> *stop = nullptr) const;
    /// The second half, here: takes the copy into the list (copies removed meanwhile stay
    /// removed); none when the list could not be written.
    std::optional<SyncCopy> settle(const Addition &addition);
    /// Copy `id` went into the store: when the size bound asks for it now, it goes without
    /// being counted, as its records are in the store. False when the index could not be written.
    bool restored(const QString &id);
    /// The snapshot bytes of a copy; none when it is gone or unreadable.
    [[nodiscard]] std::optional<QByteArray> read(const QString &id) const;
    /// Drops a copy; false when its index could not be written. `id` by value: it may be an
    /// entry of `list()`, which this replaces.
    bool remove(QString id);
    /// The records copy `id` owed went back to its household: it stays as a copy of the data
    /// then. False when the index could not be written.
    bool delivered(QString id);
    /// Reads the index again (another instance changed it).
    void reload();
    /// How many copies holding records no newer copy held went for the size bound, ever.
    [[nodiscard]] int droppedCount() const { return m_dropped; }
    /// Takes effect at the next `add` or `restored`.
    void setMaxBytes(qint64 maxBytes) { m_maxBytes = maxBytes; }

    /// How many records a snapshot holds: the elements of its top-level arrays.
    [[nodiscard]] static int recordCount(const QByteArray &snapshot);
    /// The records of snapshot JSON bytes (the elements of its top-level arrays); none when
    /// the bytes are not a JSON object.
    [[nodiscard]] static std::optional<Records> recordsOf(const QByteArray &snapshot);
    /// One record of Records: its array's key and its own text (compact, keys sorted, as this
    /// side writes it), digested. A list of them is sorted to be a Records.
    [[nodiscard]] static std::pair<quint64, quint64> digestOf(QByteArrayView key, QByteArrayView record);
    /// Every record of `part` is in `whole` too, as often.
    [[nodiscard]] static bool covers(const Records &whole, const Records &part);

    /// The records of a snapshot told apart from another's in one small value: the same records,
    /// as often, in any order, give the same tally; any other records another one, but by a
    /// chance far below that of a damaged disk.
    struct Tally {
        quint64 low = 0;
        quint64 high = 0;
        qint64 count = 0;

        void add(const std::pair<quint64, quint64> &record)
        {
            low += record.first;
            high += record.second;
            ++count;
        }
        [[nodiscard]] static Tally of(const Records &records);
        friend bool operator==(const Tally &, const Tally &) = default;
    };

private:
    /// The folder's path holds a plain folder, or nothing yet, once anything else there has
    /// been kept aside; false, and logged, when such a thing cannot be moved: nothing is read,
    /// written or removed then.
    [[nodiscard]] bool ownFolder() const;
    /// Deletes the file of copy `id`, in the app's own folder only.
    void removeFile(const QString &id) const;
    [[nodiscard]] QString indexPath() const;
    [[nodiscard]] QString filePath(const QString &id) const;
    /// Moves an index that cannot be read out of the way (or, when it cannot be moved, keeps
    /// every write off it), and says so.
    void keepIndexAside(const QString &problem);
    [[nodiscard]] bool writeIndex(const QList<SyncCopy> &copies, int dropped) const;
    /// The records of the kept copies read so far by one `add`, by copy id; none for a file
    /// that cannot be read.
    using RecordCache = std::map<QString, std::optional<Records>>;
    [[nodiscard]] const std::optional<Records> &recordsOfCopy(const QString &id, RecordCache &cache) const;
    /// The records of copy `id` read from its file a piece at a time; none when it cannot be read.
    [[nodiscard]] std::optional<Records> recordsInFile(const QString &id) const;
    /// A new copy of `account`'s data kept at `at`, with an id no copy or file has; its records
    /// and bytes still to be set.
    [[nodiscard]] SyncCopy newCopy(const QString &account, SyncCopy::Reason reason, const QDateTime &at) const;
    /// What `prepare` works out once the copy's file is written and `fresh` are its records:
    /// the older copies it makes needless and those the size bound takes. None when `stop` was
    /// set meanwhile (the file then goes again).
    [[nodiscard]] std::optional<Addition> withOlderCopies(Addition addition, std::optional<Records> fresh,
                                                          const QString &held, const std::atomic<bool> *stop) const;
    /// `copies[index]` holds no record that one newer copy of its account lacks.
    [[nodiscard]] bool coveredByNewer(const QList<SyncCopy> &copies, qsizetype index, RecordCache &cache) const;
    /// Drops the oldest of `copies` into `gone` while they take more than the bound, sparing
    /// the newest and `held`; those whose records no newer copy holds also go into `lost`,
    /// unless they are `inStore`.
    void fitBound(QList<SyncCopy> &copies, RecordCache &cache, const QString &held, const QString &inStore,
                  QList<SyncCopy> &gone, QList<SyncCopy> &lost) const;
    /// Writes `copies` as the index, then counts and logs `lost` and deletes the files of `gone`.
    bool settle(const QList<SyncCopy> &copies, const QList<SyncCopy> &gone, const QList<SyncCopy> &lost);

    QString m_folder;
    qint64 m_maxBytes;
    QList<SyncCopy> m_copies;
    int m_dropped = 0;
    bool m_indexKept = false; ///< an unreadable index stayed in place: it is never written over
};

} // namespace tarvelo
