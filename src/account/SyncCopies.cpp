/*
 * Keeps snapshots of accounts' records as files in one folder, listed newest first in a JSON
 * index. Adding a copy takes two stages: prepare writes the new file and works out which older
 * copies it replaces or pushes past the size bound, leaving the list alone; settle checks that
 * result against the current list, writes the index, updates the list in memory and only then
 * deletes files. Whether one copy makes another redundant is judged by sorted lists of record
 * digests. Each access to the folder by removal, loading or index writing first asks ownFolder
 * whether it may be used.
 */
#include "account/SyncCopies.h"

#include "account/AccountLogging.h"
#include "account/SyncRecoveryFile.h"
#include "account/SyncSnapshotText.h"
#include "backup/SnapshotFormat.h"
#include "backup/SnapshotWriter.h"
#include "platform/SmallFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <sys/stat.h>

namespace tarvelo {

namespace {

const QString indexName = QStringLiteral("tarvelo-sync-copies.json");

// These names are stored in the index and read back by reasonNamed, so changing one makes reload
// skip the entries written under the old name.
QString reasonName(SyncCopy::Reason reason)
{
    switch (reason) {
    case SyncCopy::Reason::Parked:
        return QStringLiteral("parked");
    case SyncCopy::Reason::Replaced:
        return QStringLiteral("replaced");
    case SyncCopy::Reason::Refused:
        return QStringLiteral("refused");
    case SyncCopy::Reason::Restored:
        return QStringLiteral("restored");
    case SyncCopy::Reason::SetAside:
        return QStringLiteral("set-aside");
    }
    return {};
}

std::optional<SyncCopy::Reason> reasonNamed(const QString &name)
{
    // A new reason has to be listed here too, or its copies are written to the index but skipped
    // when it is loaded.
    for (const auto reason : { SyncCopy::Reason::Parked, SyncCopy::Reason::Replaced, SyncCopy::Reason::Refused,
                               SyncCopy::Reason::Restored, SyncCopy::Reason::SetAside })
        if (reasonName(reason) == name)
            return reason;
    return std::nullopt;
}

/// An id is a file name stem: digits and dashes only, so no index entry can name a path.
bool isCopyId(const QString &id)
{
    // An id such as 1700000000000-2 takes 15 characters, so the limit leaves ample room for what
    // newCopy makes.
    if (id.isEmpty() || id.size() > 40)
        return false;
    for (const QChar c : id)
        if (!(c.isDigit() || c == u'-'))
            return false;
    return true;
}

// One mebibyte: fileHolds keeps one such piece in memory, sameFiles two.
constexpr qsizetype pieceBytes = qsizetype(1) << 20;

/// The file at `path` holds exactly `bytes`: read and compared a piece at a time, never a
/// second snapshot's worth at once.
bool fileHolds(const QString &path, const QByteArray &bytes)
{
    const SmallFile::Opened opened = SmallFile::open(path, SnapshotFormat::maxSnapshotBytes);
    // Comparing sizes first settles most differences without reading, and means that a full match
    // of `bytes` is a match of the whole file.
    if (!opened.file || opened.file->size() != bytes.size())
        return false;
    QByteArray piece(pieceBytes, Qt::Uninitialized);
    for (qsizetype at = 0; at < bytes.size();) {
        const qint64 read = opened.file->read(piece.data(), std::min<qint64>(piece.size(), bytes.size() - at));
        // A read of 0 before the end means the file shrank meanwhile, and a negative one is an
        // error; either way the contents do not count as equal.
        if (read <= 0 || std::memcmp(piece.constData(), bytes.constData() + at, std::size_t(read)) != 0)
            return false;
        at += qsizetype(read);
    }
    return true;
}

/// The files at `a` and `b` hold the same bytes, compared a piece at a time.
bool sameFiles(const QString &a, const QString &b)
{
    const SmallFile::Opened first = SmallFile::open(a, SnapshotFormat::maxSnapshotBytes);
    const SmallFile::Opened second = SmallFile::open(b, SnapshotFormat::maxSnapshotBytes);
    if (!first.file || !second.file || first.file->size() != second.file->size())
        return false;
    for (qint64 left = first.file->size(); left > 0;) {
        const QByteArray one = first.file->read(std::min<qint64>(pieceBytes, left));
        // The second file is asked for exactly as many bytes as the first gave, so a short read
        // from the first cannot shift the two against each other. A short read from the second
        // counts as a difference.
        if (one.isEmpty() || second.file->read(one.size()) != one)
            return false;
        left -= one.size();
    }
    return true;
}

/// Sorted, without the room its growth left over: kept a while, one list per copy looked at.
SyncCopies::Records sorted(SyncCopies::Records records)
{
    std::sort(records.begin(), records.end());
    records.shrink_to_fit();
    return records;
}

} // namespace

// The index is loaded at once, which may already move an unreadable one, or whatever stands in the
// folder's place, aside.
SyncCopies::SyncCopies(QString folder, qint64 maxBytes)
    : m_folder(std::move(folder)), m_maxBytes(maxBytes)
{
    reload();
}

// True when the path is a real folder, when nothing is there yet, or when what stood there has
// been moved aside. On false the callers leave the disk alone and report failure or an empty
// result. The answer holds only for the moment, so it is asked for again right before each use and
// not stored.
bool SyncCopies::ownFolder() const
{
    // Looked at on each use: a link put there while the app runs would take the copies, the
    // whole household each, out of the data folder, and a removal would delete files there.
    const QByteArray name = QFile::encodeName(m_folder);
    struct stat st {};
    // lstat describes a link itself, where stat would follow it and report the folder behind it.
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT; // none yet: the first write makes it
    if (S_ISDIR(st.st_mode))
        return true;
    // QFileInfo::exists follows the link, so it is false for one whose target is gone.
    const QString found = !S_ISLNK(st.st_mode) ? QStringLiteral("not a folder")
        : QFileInfo::exists(m_folder)       ? QStringLiteral("a link to %1").arg(QFileInfo(m_folder).symLinkTarget())
                                            : QStringLiteral("a link to nothing");
    QString error;
    if (const std::optional<QString> aside = SmallFile::keepAside(m_folder, &error)) {
        qCWarning(lcAccount).noquote()
            << QStringLiteral("The kept copies' folder %1 is %2: kept as %3; the copies go into a folder of the app's own in its place")
                   .arg(m_folder, found, *aside);
        return true;
    }
    // Another thread may have moved it just now.
    if (::lstat(name.constData(), &st) != 0 ? errno == ENOENT : S_ISDIR(st.st_mode))
        return true;
    qCWarning(lcAccount).noquote()
        << QStringLiteral("The kept copies' folder %1 is %2 and cannot be moved aside (%3): no copy is read, kept or removed")
               .arg(m_folder, found, error);
    return false;
}

// Nothing is reported back. Callers remove a file only once the index no longer names it or before
// it ever did, so one left behind takes room but is not listed, and newCopy steps around its name.
void SyncCopies::removeFile(const QString &id) const
{
    if (ownFolder())
        removeSyncFile(filePath(id));
}

QString SyncCopies::indexPath() const
{
    return QDir(m_folder).filePath(indexName);
}

// The id goes into the name as it stands, so it must come from newCopy, from the loaded list, or
// have passed isCopyId.
QString SyncCopies::filePath(const QString &id) const
{
    return QDir(m_folder).filePath(QStringLiteral("tarvelo-sync-copy-%1.json").arg(id));
}

void SyncCopies::reload()
{
    // State is emptied first, so each early return below leaves an empty list with no drops
    // counted.
    m_copies.clear();
    m_dropped = 0;
    m_indexKept = false;
    if (!ownFolder())
        return;
    const SmallFile::Read file = SmallFile::read(indexPath());
    // A missing index is the ordinary start with no copies, and needs no warning.
    if (file.status == SmallFile::Read::Status::Missing)
        return;
    const QJsonDocument document = file.whole() ? QJsonDocument::fromJson(file.bytes) : QJsonDocument();
    // A file that could not be read whole gives a null document, so this one test catches both an
    // unreadable index and text that is not an object.
    if (!document.isObject())
        return keepIndexAside(file.whole() ? QStringLiteral("not a JSON object") : file.problem);
    const QJsonObject index = document.object();
    m_dropped = std::max(0, index.value(QStringLiteral("dropped")).toInt());
    const QJsonArray entries = index.value(QStringLiteral("copies")).toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        SyncCopy copy;
        copy.id = entry.value(QStringLiteral("id")).toString();
        const std::optional<SyncCopy::Reason> reason = reasonNamed(entry.value(QStringLiteral("reason")).toString());
        copy.keptAt = QDateTime::fromString(entry.value(QStringLiteral("keptAt")).toString(), Qt::ISODateWithMs);
        // One bad entry does not cost the others. It stays out of the list, so the next index
        // write omits it.
        if (!isCopyId(copy.id) || !reason || !copy.keptAt.isValid())
            continue;
        copy.reason = *reason;
        copy.account = entry.value(QStringLiteral("account")).toString();
        copy.records = entry.value(QStringLiteral("records")).toInt();
        // fitBound and the bound check in withOlderCopies add up this figure and do not measure
        // the files again. It can exceed 32 bits, hence toInteger.
        copy.bytes = entry.value(QStringLiteral("bytes")).toInteger();
        const QJsonObject kinds = entry.value(QStringLiteral("kinds")).toObject();
        for (auto kind = kinds.begin(); kind != kinds.end(); ++kind)
            if (kind.value().toInt() > 0)
                copy.kinds[kind.key()] = kind.value().toInt();
        // Earlier builds marked no copy as a part: a set-aside one is told by its reason.
        copy.part = entry.value(QStringLiteral("part")).toBool() || copy.reason == SyncCopy::Reason::SetAside;
        for (const QJsonValue &owed : entry.value(QStringLiteral("owed")).toArray())
            copy.owed.append(owed.toString());
        copy.owedWhole = entry.value(QStringLiteral("owedWhole")).toBool();
        m_copies.append(copy);
    }
}

void SyncCopies::keepIndexAside(const QString &problem)
{
    // A list written afresh over it would hide every copy it names; their own files stay.
    QString error;
    if (const std::optional<QString> aside = SmallFile::keepAside(indexPath(), &error)) {
        qCWarning(lcAccount).noquote()
            << QStringLiteral("The list of kept copies %1 cannot be read (%2): kept as %3, the copies' files stay in %4")
                   .arg(indexPath(), problem, *aside, m_folder);
        return;
    }
    // From here writeIndex refuses until a reload clears the flag, so changes through settle,
    // remove and delivered fail before they touch the list or the listed files.
    m_indexKept = true;
    qCWarning(lcAccount).noquote()
        << QStringLiteral("The list of kept copies %1 cannot be read (%2) nor moved aside (%3): it is left as it is, "
                          "and no copy is kept or removed")
               .arg(indexPath(), problem, error);
}

// Takes the list to be written as an argument, so callers can assign m_copies after success and
// keep the old list, still matching the disk, after a failure.
bool SyncCopies::writeIndex(const QList<SyncCopy> &copies, int dropped) const
{
    if (m_indexKept) {
        qCWarning(lcAccount).noquote()
            << QStringLiteral("The list of kept copies %1 is not written: the unreadable one there is kept").arg(indexPath());
        return false;
    }
    QJsonArray entries;
    for (const SyncCopy &copy : copies) {
        // UTC with milliseconds is the form reload parses, so the time survives the round trip.
        QJsonObject entry { { QStringLiteral("id"), copy.id },
                            { QStringLiteral("keptAt"), copy.keptAt.toUTC().toString(Qt::ISODateWithMs) },
                            { QStringLiteral("account"), copy.account },
                            { QStringLiteral("reason"), reasonName(copy.reason) },
                            { QStringLiteral("records"), copy.records },
                            { QStringLiteral("bytes"), copy.bytes } };
        // Fields from here on are written only when they say something; reload takes a missing one
        // as empty or false.
        if (!copy.kinds.empty()) {
            QJsonObject kinds;
            for (const auto &[key, count] : copy.kinds)
                kinds.insert(key, count);
            entry.insert(QStringLiteral("kinds"), kinds);
        }
        if (copy.part)
            entry.insert(QStringLiteral("part"), true);
        if (!copy.owed.isEmpty())
            entry.insert(QStringLiteral("owed"), QJsonArray::fromStringList(copy.owed));
        if (copy.owedWhole)
            entry.insert(QStringLiteral("owedWhole"), true);
        entries.append(entry);
    }
    const QByteArray bytes
        = QJsonDocument(QJsonObject { { QStringLiteral("copies"), entries }, { QStringLiteral("dropped"), dropped } })
              .toJson(QJsonDocument::Compact);
    return ownFolder() && writePrivateFile(m_folder, indexPath(), bytes);
}

// Both stages in one call, for a caller with no need to run prepare elsewhere. An empty result
// from either means the copy is not in the list.
std::optional<SyncCopy> SyncCopies::add(const QString &account, SyncCopy::Reason reason, const QByteArray &snapshot,
                                        const QDateTime &at, const QString &held)
{
    const std::optional<Addition> addition = prepare(account, reason, snapshot, at, held);
    return addition ? settle(*addition) : std::nullopt;
}

// Gives the copy its id and labels only; the record counts and the size are filled in by prepare
// once they are known.
SyncCopy SyncCopies::newCopy(const QString &account, SyncCopy::Reason reason, const QDateTime &at) const
{
    SyncCopy copy;
    copy.keptAt = at;
    copy.account = account;
    copy.reason = reason;
    copy.part = reason == SyncCopy::Reason::SetAside;
    const QString stem = QString::number(at.toMSecsSinceEpoch());
    copy.id = stem;
    // If 1700000000000 is taken, 1700000000000-1 is tried, then -2. The disk is checked so that an
    // unlisted leftover file is not overwritten, the list so that an entry whose file has vanished
    // does not end up sharing its id.
    for (int n = 1; QFile::exists(filePath(copy.id)) || std::any_of(m_copies.cbegin(), m_copies.cend(),
                                                                      [&](const SyncCopy &c) { return c.id == copy.id; });
         ++n)
        copy.id = stem + u'-' + QString::number(n);
    return copy;
}

// The bytes come by value so that a caller moving them in gets the memory freed before older
// copies are read; while the caller keeps its own QByteArray of them, the buffer stays. No member
// changes here, so the result only takes effect through settle.
std::optional<SyncCopies::Addition> SyncCopies::prepare(const QString &account, SyncCopy::Reason reason,
                                                        QByteArray snapshot, const QDateTime &at, const QString &held,
                                                        const std::atomic<bool> *stop) const
{
    Addition addition;
    // The same content kept again just now (a retried replacement) is kept once.
    if (!m_copies.isEmpty()) {
        // The list is newest first, so only the last kept copy is compared. Its file is read only
        // when account, kind and size already agree.
        const SyncCopy &newest = m_copies.first();
        if (newest.account == account && newest.part == (reason == SyncCopy::Reason::SetAside)
            && newest.bytes == snapshot.size() && fileHolds(filePath(newest.id), snapshot)) {
            // The existing entry is handed back with its old id and time. What it owes may be
            // changed on the addition before settle, which stores it.
            addition.copy = newest;
            addition.alreadyKept = true;
            return addition;
        }
    }
    if (!ownFolder())
        return std::nullopt;
    SyncCopy &copy = addition.copy = newCopy(account, reason, at);
    if (!SyncSnapshotText::walk(snapshot, {}, [&copy](QByteArrayView key, QByteArrayView) {
            ++copy.kinds[QString::fromUtf8(key)];
            ++copy.records;
        })) {
        // The walk may have counted some records before it failed; a partial count would mislead,
        // so it is zeroed. The bytes are still kept as a copy.
        copy.records = 0;
        copy.kinds.clear();
    }
    copy.bytes = snapshot.size();
    if (!writePrivateFile(m_folder, filePath(copy.id), snapshot))
        return std::nullopt;
    // Empty when the bytes do not read as a snapshot: then no older copy is taken as covered, and
    // only the size bound can push one out.
    std::optional<Records> fresh = recordsOf(snapshot);
    // In its file now; the older copies are read without it.
    snapshot = QByteArray();
    return withOlderCopies(std::move(addition), std::move(fresh), held, stop);
}

// Streams the records into the file so the snapshot is not built in memory. The size and text are
// known only after writing, so unlike the overload above, a repeat is noticed afterwards and the
// new file is taken away again.
std::optional<SyncCopies::Addition> SyncCopies::prepare(const QString &account, SyncCopy::Reason reason,
                                                        const RecordSource &content, const QDateTime &at,
                                                        const QString &held, const std::atomic<bool> *stop) const
{
    if (!ownFolder())
        return std::nullopt;
    Addition addition;
    SyncCopy &copy = addition.copy = newCopy(account, reason, at);
    // Each record's digest is taken of its text as it goes into the file.
    Records fresh;
    qint64 bytes = 0;
    const bool written = writePrivateFile(m_folder, filePath(copy.id), [&](const PieceWrite &put) {
        return SnapshotWriter::encodeCopy(
            content, at,
            [&bytes, &put](QByteArrayView piece) {
                bytes += piece.size();
                // The result is passed back so the encoder learns that a piece could not be
                // written.
                return put(piece);
            },
            [&fresh, &copy](QByteArrayView key, QByteArrayView text) {
                fresh.push_back(digestOf(key, text));
                ++copy.kinds[QString::fromUtf8(key)];
            },
            stop);
    });
    if (!written)
        return std::nullopt;
    copy.records = int(fresh.size());
    copy.bytes = bytes;
    // The same content kept again just now (a retried replacement) is kept once.
    if (!m_copies.isEmpty()) {
        const SyncCopy &newest = m_copies.first();
        if (newest.account == account && newest.part == copy.part && newest.bytes == bytes
            && sameFiles(filePath(newest.id), filePath(copy.id))) {
            // The listed copy stays and the file just written goes, so the index already names the
            // right one.
            removeFile(copy.id);
            addition.copy = newest;
            addition.alreadyKept = true;
            return addition;
        }
    }
    return withOlderCopies(std::move(addition), sorted(std::move(fresh)), held, stop);
}

// Expects the new copy's file to be on disk already. It works on a local list with the new copy at
// index 0, and records in `gone` what leaves and in `lost` those whose records no newer copy
// holds.
std::optional<SyncCopies::Addition> SyncCopies::withOlderCopies(Addition addition, std::optional<Records> freshRecords,
                                                                const QString &held, const std::atomic<bool> *stop) const
{
    const SyncCopy &copy = addition.copy;
    QList<SyncCopy> copies = m_copies;
    copies.prepend(copy);
    RecordCache records;
    // The loop below erases entries of other copies only, so this one stays for every comparison
    // and for fitBound.
    const std::optional<Records> &fresh = records.emplace(copy.id, std::move(freshRecords)).first->second;
    // Only the size bound reads the older copies' records again: unless the copies take more
    // than it allows, each list goes once compared.
    const bool bounded = std::accumulate(copies.cbegin(), copies.cend(), qint64(0),
                                         [](qint64 sum, const SyncCopy &c) { return sum + c.bytes; })
        > m_maxBytes;
    // An older copy of this account that the new one holds whole keeps nothing more.
    for (qsizetype i = copies.size() - 1; fresh && i >= 1; --i) {
        // Asked before each older copy, since each may cost reading a whole file. The new copy is
        // not listed yet, so removing its file undoes the addition.
        if (stop && stop->load()) {
            removeFile(copy.id);
            return std::nullopt;
        }
        // A part is put back into the data and a whole copy replaces it: one never stands for
        // the other; nor does a copy that owes nothing for one whose records are owed.
        if (copies[i].account != copy.account || copies[i].part != copy.part || (copies[i].owes() && !copy.owes()))
            continue;
        const std::optional<Records> &older = recordsOfCopy(copies[i].id, records);
        // With digests 1, 2, 3 in the new copy, an older one of 1, 3 goes and one of 1, 4 stays.
        // An older copy that cannot be read is not taken as covered.
        if (older && covers(*fresh, *older)) {
            // It goes: its records are not looked at again.
            records.erase(copies[i].id);
            // Going from the oldest down to index 1, taking an entry out does not move those still
            // to be looked at.
            addition.gone.append(copies.takeAt(i));
        } else if (!bounded) {
            records.erase(copies[i].id);
        }
    }
    // Runs after the covered copies have left, so their bytes no longer push others out.
    fitBound(copies, records, held, {}, addition.gone, addition.lost);
    return addition;
}

std::optional<SyncCopy> SyncCopies::settle(const Addition &addition)
{
    const auto listed = [this](const SyncCopy &c) {
        return std::any_of(m_copies.cbegin(), m_copies.cend(), [&c](const SyncCopy &l) { return l.id == c.id; });
    };
    if (addition.alreadyKept) {
        // The kept copy was removed between prepare and settle. No new file was written for it, so
        // there is nothing to list and the caller learns that nothing is kept.
        if (!listed(addition.copy))
            return std::nullopt;
        // Kept again with what it owes now.
        QList<SyncCopy> copies = m_copies;
        for (SyncCopy &c : copies)
            if (c.id == addition.copy.id) {
                c.owed = addition.copy.owed;
                c.owedWhole = addition.copy.owedWhole;
            }
        // An unchanged list spares rewriting the index.
        if (copies != m_copies) {
            if (!writeIndex(copies, m_dropped))
                return std::nullopt;
            m_copies = copies;
        }
        return addition.copy;
    }
    // Worked out against the list as it stood: a copy removed since stays removed.
    QList<SyncCopy> gone;
    // Filtered like `gone`, so a copy removed by hand in between is not counted as dropped.
    QList<SyncCopy> lost;
    for (const SyncCopy &c : addition.gone)
        if (listed(c))
            gone.append(c);
    for (const SyncCopy &c : addition.lost)
        if (listed(c))
            lost.append(c);
    // Starts from the current list, not the one prepare saw, so copies added since are kept.
    QList<SyncCopy> copies = m_copies;
    copies.removeIf([&gone](const SyncCopy &c) {
        return std::any_of(gone.cbegin(), gone.cend(), [&c](const SyncCopy &g) { return g.id == c.id; });
    });
    copies.prepend(addition.copy);
    // Without an index entry the new file would be an orphan, so it goes. The older copies and the
    // list stay as they were.
    if (!settle(copies, gone, lost)) {
        removeFile(addition.copy.id);
        return std::nullopt;
    }
    return addition.copy;
}

// The records of copy `id` are in the store now, so it can make room without counting as lost.
// While the total is within the bound nothing changes and the index is not written.
bool SyncCopies::restored(const QString &id)
{
    QList<SyncCopy> copies = m_copies;
    RecordCache records;
    QList<SyncCopy> gone;
    QList<SyncCopy> lost;
    fitBound(copies, records, {}, id, gone, lost);
    return gone.isEmpty() || settle(copies, gone, lost);
}

// Drops the oldest copies until the rest fit. With sizes 40, 30, 50 from the newest on and a bound
// of 100, the total of 120 loses the 50 and stops at 70. Index 0 is not considered, so a single
// copy larger than the bound stays.
void SyncCopies::fitBound(QList<SyncCopy> &copies, RecordCache &cache, const QString &held, const QString &inStore,
                          QList<SyncCopy> &gone, QList<SyncCopy> &lost) const
{
    qint64 total = 0;
    for (const SyncCopy &c : copies)
        total += c.bytes;
    for (qsizetype i = copies.size() - 1; i >= 1 && total > m_maxBytes; --i) {
        // The held copy stays but its bytes still count, so newer copies may have to go in its
        // place.
        if (copies[i].id == held)
            continue;
        // Tested before the entry is taken out, as coverage looks at the indexes below it. If the
        // newer copy that covers this one goes later in the loop, it is tested in turn against
        // those newer still. Looking at inStore first avoids reading files for the restored copy.
        if (copies[i].id != inStore && !coveredByNewer(copies, i, cache))
            lost.append(copies[i]);
        total -= copies[i].bytes;
        gone.append(copies.takeAt(i));
    }
}

bool SyncCopies::settle(const QList<SyncCopy> &copies, const QList<SyncCopy> &gone, const QList<SyncCopy> &lost)
{
    // The index goes first: if the app stops right after, a file is left that nothing lists, and
    // not an entry whose file is gone.
    if (!writeIndex(copies, m_dropped + int(lost.size())))
        return false;
    m_copies = copies;
    // A running count, kept in the index, of copies that went although no newer copy held all
    // their records.
    m_dropped += int(lost.size());
    for (const SyncCopy &c : lost)
        qCWarning(lcAccount).nospace() << "the kept copy " << c.id << " of " << c.keptAt.toString(Qt::ISODate)
                                       << " (account \"" << c.account << "\", " << c.records << " records, " << c.bytes
                                       << " bytes) went beyond the " << m_maxBytes
                                       << " bytes the copies may take; no newer copy holds all its records";
    // The lost copies are in `gone` too, so this loop deletes their files as well.
    for (const SyncCopy &c : gone)
        removeFile(c.id);
    return true;
}

// A failed read is cached as well, so an unreadable file is tried and logged once per cache. The
// returned reference points into the cache and ends when that entry is erased.
const std::optional<SyncCopies::Records> &SyncCopies::recordsOfCopy(const QString &id, RecordCache &cache) const
{
    auto found = cache.find(id);
    if (found == cache.end())
        found = cache.emplace(id, recordsInFile(id)).first;
    return found->second;
}

std::optional<SyncCopies::Records> SyncCopies::recordsInFile(const QString &id) const
{
    if (!isCopyId(id) || !ownFolder())
        return std::nullopt;
    // A piece at a time: a copy as large as a snapshot is not held whole beside the one being
    // kept or put in the store.
    const SmallFile::Opened opened = SmallFile::open(filePath(id), SnapshotFormat::maxSnapshotBytes);
    if (opened.verdict.unreadable())
        qCWarning(lcAccount).noquote()
            << QStringLiteral("The kept copy %1 cannot be read (%2)").arg(filePath(id), opened.verdict.problem);
    if (!opened.file)
        return std::nullopt;
    Records records;
    // Digests gathered before a failure are thrown away: a shortened list could pass as covered by
    // a copy that lacks the unread records.
    if (!SyncSnapshotText::walkElements(*opened.file, [&records](QByteArrayView key, QByteArrayView record) {
            records.push_back(digestOf(key, record));
        }))
        return std::nullopt;
    return sorted(std::move(records));
}

// One newer copy of the same account must hold everything. If this copy has records 1 and 2, and
// two newer ones hold 1 and 2 separately, it does not count as covered.
bool SyncCopies::coveredByNewer(const QList<SyncCopy> &copies, qsizetype index, RecordCache &cache) const
{
    const std::optional<Records> &own = recordsOfCopy(copies[index].id, cache);
    // What it held is unknown, so fitBound counts it as lost.
    if (!own)
        return false;
    for (qsizetype i = 0; i < index; ++i) {
        if (copies[i].account != copies[index].account)
            continue;
        const std::optional<Records> &newer = recordsOfCopy(copies[i].id, cache);
        if (newer && covers(*newer, *own))
            return true;
    }
    return false;
}

// Brings the whole file into memory, up to the snapshot limit. The id need not be in the list, so
// its form is checked before it becomes part of a path.
std::optional<QByteArray> SyncCopies::read(const QString &id) const
{
    if (!isCopyId(id) || !ownFolder())
        return std::nullopt;
    const SmallFile::Read file = SmallFile::read(filePath(id), SnapshotFormat::maxSnapshotBytes);
    if (file.unreadable())
        qCWarning(lcAccount).noquote() << QStringLiteral("The kept copy %1 cannot be read (%2)").arg(filePath(id), file.problem);
    if (!file.whole())
        return std::nullopt;
    return file.bytes;
}

// The id is a copy of its own because a caller may pass the one inside an entry of m_copies, and
// that list is replaced before the file is removed.
bool SyncCopies::remove(QString id)
{
    QList<SyncCopy> copies = m_copies;
    const auto removed = copies.removeIf([&](const SyncCopy &c) { return c.id == id; });
    // An unknown id is already gone, which counts as success and leaves the index unwritten.
    if (removed == 0)
        return true;
    if (!writeIndex(copies, m_dropped))
        return false;
    m_copies = copies;
    removeFile(id);
    return true;
}

// Clears what the copy owes. An unknown id or a copy that owes nothing leaves the lists equal and
// returns true without writing. If the index cannot be written, the copy goes on owing in memory
// as on disk, so the call can be repeated.
bool SyncCopies::delivered(QString id)
{
    QList<SyncCopy> copies = m_copies;
    for (SyncCopy &copy : copies)
        if (copy.id == id) {
            copy.owed.clear();
            copy.owedWhole = false;
        }
    if (copies == m_copies)
        return true;
    if (!writeIndex(copies, m_dropped))
        return false;
    m_copies = copies;
    return true;
}

int SyncCopies::recordCount(const QByteArray &snapshot)
{
    int count = 0;
    // A walk that fails midway gives 0 and not the number reached, so 0 stands for unreadable as
    // well as empty.
    if (!SyncSnapshotText::walk(snapshot, {}, [&count](QByteArrayView, QByteArrayView) { ++count; }))
        return 0;
    return count;
}

// The 128-bit hash is split into two 64-bit halves, which makes a record 16 bytes in a list and
// cheap to sort and compare.
std::pair<quint64, quint64> SyncCopies::digestOf(QByteArrayView key, QByteArrayView record)
{
    QCryptographicHash hash(QCryptographicHash::Blake2s_128);
    hash.addData(key);
    // Without a separator, key "ab" with text "c" would hash the same as key "a" with text "bc".
    hash.addData(QByteArrayView("\n"));
    hash.addData(record);
    const QByteArray digest = hash.result();
    // The halves are read in the machine's own byte order, so the numbers suit comparison in
    // memory and not storage shared between machines.
    return { qFromUnaligned<quint64>(digest.constData()), qFromUnaligned<quint64>(digest.constData() + 8) };
}

std::optional<SyncCopies::Records> SyncCopies::recordsOf(const QByteArray &snapshot)
{
    // Each record's own text: this side writes every snapshot compact with its keys sorted, so
    // equal records are equal text.
    Records records;
    const bool read = SyncSnapshotText::walk(snapshot, {}, [&records](QByteArrayView key, QByteArrayView record) {
        records.push_back(digestOf(key, record));
    });
    // An empty optional sets an unreadable snapshot apart from one with no records, which gives an
    // empty list.
    if (!read)
        return std::nullopt;
    return sorted(std::move(records));
}

SyncCopies::Tally SyncCopies::Tally::of(const Records &records)
{
    Tally tally;
    for (const std::pair<quint64, quint64> &record : records)
        tally.add(record);
    return tally;
}

// Both lists must be sorted. Repeats count: 5, 5 is not covered by 5, 7, though it is by 5, 5, 7.
// An empty `part` is covered by every list.
bool SyncCopies::covers(const Records &whole, const Records &part)
{
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

} // namespace tarvelo
