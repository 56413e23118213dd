#include "account/SyncPullReply.h"

#include "account/LooseJson.h"
#include "account/SyncSnapshotText.h"
#include "account/VeltApiClient.h"
#include "account/VeltReplies.h"
#include "backup/BackupError.h"
#include "backup/SnapshotFormat.h"
#include "backup/SnapshotReader.h"
#include "backup/SnapshotWriter.h"
#include "platform/Clock.h"
#include "platform/FreedMemory.h"
#include "platform/store/ModelContext.h"

#include <algorithm>
#include <array>

namespace tarvelo {

namespace {

/// A reply of GET "sync" looked into in one pass that copies nothing: its small members as an
/// object of their own, to be read strictly, and where its snapshot stands.
struct SyncReplyParts {
    QByteArray head;
    /// The snapshot's offset and size within the body; none when it is missing or null.
    std::optional<std::pair<qsizetype, qsizetype>> snapshot;
};

/// None when the body is not one JSON object (its reader then says why).
std::optional<SyncReplyParts> partsOf(const QByteArray &body)
{
    static constexpr std::array<QByteArrayView, 3> small { "success", "version", "message" };
    std::array<std::optional<QByteArrayView>, small.size()> values;
    std::optional<QByteArrayView> snapshot;
    // The last of a key that comes again counts, as for the reader of the whole body.
    const bool read = SyncSnapshotText::walk(body, [&](QByteArrayView key, QByteArrayView value) {
        if (key == "snapshot")
            snapshot = value;
        for (std::size_t i = 0; i < small.size(); ++i)
            if (key == small[i])
                values[i] = value;
    });
    if (!read)
        return std::nullopt;
    SyncReplyParts parts;
    parts.head.append('{');
    for (std::size_t i = 0; i < small.size(); ++i)
        if (values[i])
            parts.head.append(parts.head.size() > 1 ? ",\"" : "\"").append(small[i]).append("\":").append(*values[i]);
    parts.head.append('}');
    if (snapshot && *snapshot != QByteArrayView("null"))
        parts.snapshot = std::pair(snapshot->data() - body.constData(), snapshot->size());
    return parts;
}

/// A digest of snapshot bytes, to know them again on the next pull: fast enough to run over a
/// whole snapshot each time. Bytes made to collide could only pass a snapshot at the device's
/// version, which that pull uses nothing of, as read before.
std::pair<quint64, quint64> bytesDigest(QByteArrayView bytes)
{
    return { quint64(qHashBits(bytes.data(), std::size_t(bytes.size()), 0x2545f4914f6cdd1dULL)),
             quint64(qHashBits(bytes.data(), std::size_t(bytes.size()), 0x9e3779b97f4a7c15ULL)) };
}

} // namespace

AccountResult<SyncPullReply> SyncPullReply::read(QByteArray body, const QDateTime &now, const std::atomic<bool> *stop,
                                                 const std::optional<SyncResting> &resting)
{
    if (resting && resting->seen)
        if (std::optional<SyncPullReply> same = unchanged(body, *resting))
            return std::move(*same);
    // The members around the snapshot are read strictly on their own; a body that is not one
    // JSON object is read whole, for its reader to say why.
    const std::optional<SyncReplyParts> parts = partsOf(body);
    std::optional<QByteArrayView> member;
    const AccountResult<TarveloSyncPullResponse> decoded
        = parts ? TarveloSyncPullResponse::decode(parts->head) : TarveloSyncPullResponse::decode(body, &member);
    if (!decoded)
        return VeltAPIError::server(QStringLiteral("Некорректный ответ сервера: ") + errorText(decoded.error()));
    if (decoded.value().success == false)
        return VeltAPIError::server(decoded.value().message.value_or(QStringLiteral("Не удалось получить данные")));
    SyncPullReply reply;
    reply.version = decoded.value().version.value_or(0);
    std::optional<std::pair<qsizetype, qsizetype>> span = parts ? parts->snapshot : std::nullopt;
    if (!parts && member)
        span = std::pair(member->data() - body.constData(), member->size());
    if (!span)
        return reply;
    const FixedClock clock(now);
    // Read whole here, so a snapshot that does not read is refused before anything is replaced;
    // what replaces the store later reads the same text the same way. Only its records'
    // digests are kept of the reading, one record at a time, and its text.
    struct Digests final : SnapshotReader::RecordSink {
        std::array<SyncCopies::Records, recordKindCount> byKind;
        bool put(std::vector<ModelContext::Replacement> &&batch) override
        {
            // Only what the reader took counts: members it skips never reach the store.
            SnapshotWriter::eachRecord(batch, [this, &batch, i = std::size_t(0)](QByteArrayView key,
                                                                                    QByteArrayView text) mutable {
                byKind[std::size_t(batch[i++].record->recordKind())].push_back(SyncCopies::digestOf(key, text));
            });
            return true;
        }
        bool restart(RecordKind kind) override
        {
            byKind[std::size_t(kind)].clear();
            return true;
        }
    } digests;
    const QByteArrayView bytes(body.constData() + span->first, span->second);
    reply.seen = SyncSnapshotSeen { bytesDigest(bytes), span->second, std::nullopt };
    if (const std::optional<SnapshotReadFailure> failure = SnapshotReader::streamSnapshot(
            QByteArray::fromRawData(bytes.data(), bytes.size()), clock, digests, stop)) {
        const VeltAPIError error = VeltApiClient::cloudError(
            PassedOnError { BackupError::domain(), SnapshotFormat::makeDecodeError(*failure).description() });
        // A read stopped by a quit says nothing of the bytes.
        if (stop && stop->load())
            return error;
        reply.seen->failure = error;
        return reply;
    }
    for (const SyncCopies::Records &kind : digests.byKind)
        reply.records.insert(reply.records.end(), kind.begin(), kind.end());
    std::sort(reply.records.begin(), reply.records.end());
    // Cut down to the snapshot, the rest let go here.
    reply.snapshot = SyncSnapshotText::cutOut(std::move(body), span->first, span->second);
    giveBackFreedMemory();
    return reply;
}

std::optional<SyncPullReply> SyncPullReply::unchanged(const QByteArray &body, const SyncResting &resting)
{
    const SyncSnapshotSeen &seen = *resting.seen;
    const std::optional<SyncReplyStart> start = SyncReplyStart::read(body);
    if (!start || body.size() - start->snapshotAt < seen.size
        || bytesDigest(QByteArrayView(body).sliced(start->snapshotAt, seen.size)) != seen.digest)
        return std::nullopt;
    // Those bytes are a whole JSON value (they were read before): the rest of the reply, around
    // them, must still be one object with no other snapshot, at the device's version.
    const QByteArray rest = body.first(start->snapshotAt) + "null" + body.sliced(start->snapshotAt + seen.size);
    int snapshots = 0;
    if (!SyncSnapshotText::walk(rest, [&snapshots](QByteArrayView key, QByteArrayView) { snapshots += key == "snapshot"; })
        || snapshots != 1)
        return std::nullopt;
    const std::optional<SyncReplyParts> parts = partsOf(rest);
    if (!parts)
        return std::nullopt;
    const AccountResult<TarveloSyncPullResponse> head = TarveloSyncPullResponse::decode(parts->head);
    if (!head || head.value().success == false || head.value().version.value_or(0) != resting.version)
        return std::nullopt;
    SyncPullReply reply;
    reply.version = resting.version;
    reply.seen = seen;
    reply.unread = true;
    return reply;
}

AccountResult<std::optional<qint64>> SyncPullReply::probedVersion(const QByteArray &body)
{
    // Only the version: the rest of the reply is passed over, neither built nor copied.
    const std::optional<SyncReplyParts> parts = partsOf(body);
    const AccountResult<SyncReplyHead> head = SyncReplyHead::read(parts ? parts->head : body);
    if (!head)
        return head.error();
    if (!head.value().isObject)
        return std::optional<qint64>();
    return std::optional<qint64>(looseInt(head.value().members.value(QStringLiteral("version"))).value_or(0));
}

} // namespace tarvelo
