#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tarvelo {

/// One copy of the store's content that the sync kept instead of dropping it.
struct SyncCopy {
    enum class Reason {
        Parked,   ///< the account was switched away from
        Replaced, ///< a pull replaced the store
        Refused,  ///< the server refused the push that carried it
        Restored, ///< the user restored another copy over it
    };

    QString id;
    QDateTime keptAt;
    /// The user id whose household the data belongs to; empty for data made without an account.
    QString account;
    Reason reason = Reason::Replaced;
    int records = 0;
    qint64 bytes = 0;

    friend bool operator==(const SyncCopy &, const SyncCopy &) = default;
};

/// The kept copies: one owner-only snapshot file each plus an index, in a folder of their own
/// inside the app's data folder. Copies accumulate newest first. An older copy whose records all
/// stand unchanged in a newer copy of the same account goes when that copy comes, as it keeps
/// nothing more. Beyond that the oldest go only once the copies take more than `maxBytes`
/// together, and the newest one always stays; each of them that held records no newer copy
/// holds is logged and counted in `droppedCount`.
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
    std::optional<SyncCopy> add(const QString &account, SyncCopy::Reason reason, const QByteArray &snapshot,
                                const QDateTime &at);
    /// The snapshot bytes of a copy; none when it is gone or unreadable.
    [[nodiscard]] std::optional<QByteArray> read(const QString &id) const;
    /// Drops a copy; false when its index could not be written.
    bool remove(const QString &id);
    /// Reads the index again (another instance changed it).
    void reload();
    /// How many copies holding records no newer copy held went for the size bound, ever.
    [[nodiscard]] int droppedCount() const { return m_dropped; }

    /// How many records a snapshot holds: the elements of its top-level arrays.
    [[nodiscard]] static int recordCount(const QByteArray &snapshot);
    /// The records of snapshot JSON bytes (the elements of its top-level arrays).
    [[nodiscard]] static Records recordsOf(const QByteArray &snapshot);
    /// Every record of `part` is in `whole` too, as often.
    [[nodiscard]] static bool covers(const Records &whole, const Records &part);

private:
    [[nodiscard]] QString indexPath() const;
    [[nodiscard]] QString filePath(const QString &id) const;
    [[nodiscard]] bool writeIndex(const QList<SyncCopy> &copies, int dropped) const;
    /// The records of the kept copies read so far by one `add`, by copy id; none for a file
    /// that cannot be read.
    using RecordCache = std::map<QString, std::optional<Records>>;
    [[nodiscard]] const std::optional<Records> &recordsOfCopy(const QString &id, RecordCache &cache) const;
    /// `copies[index]` holds no record that one newer copy of its account lacks.
    [[nodiscard]] bool coveredByNewer(const QList<SyncCopy> &copies, qsizetype index, RecordCache &cache) const;

    QString m_folder;
    qint64 m_maxBytes;
    QList<SyncCopy> m_copies;
    int m_dropped = 0;
};

} // namespace tarvelo
