#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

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
/// inside the app's data folder. Copies accumulate newest first; the oldest go only once there
/// are more than `maxCount` of them or they take more than `maxBytes` together, and the newest
/// one always stays.
class SyncCopies {
public:
    static constexpr int defaultMaxCount = 20;
    static constexpr qint64 defaultMaxBytes = qint64(256) << 20;

    /// `folder` is the copies' own folder, made 0700 on the first write.
    explicit SyncCopies(QString folder, int maxCount = defaultMaxCount, qint64 maxBytes = defaultMaxBytes);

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

    /// How many records a snapshot holds: the elements of its top-level arrays.
    [[nodiscard]] static int recordCount(const QByteArray &snapshot);

private:
    [[nodiscard]] QString indexPath() const;
    [[nodiscard]] QString filePath(const QString &id) const;
    [[nodiscard]] bool writeIndex(const QList<SyncCopy> &copies) const;

    QString m_folder;
    int m_maxCount;
    qint64 m_maxBytes;
    QList<SyncCopy> m_copies;
};

} // namespace tarvelo
