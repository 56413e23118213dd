#include "account/SyncPullReply.h"

#include "account/LooseJson.h"
#include "account/SyncSnapshotText.h"
#include "account/VeltApiClient.h"
#include "backup/BackupError.h"
#include "backup/SnapshotFormat.h"
#include "backup/SnapshotReader.h"
#include "backup/SnapshotWriter.h"
#include "platform/Clock.h"
#include "platform/FreedMemory.h"
#include "platform/store/ModelContext.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <xxhash.h>

#include <algorithm>
#include <array>

namespace tarvelo {

namespace {

/// The members of a reply's head as they came, the last of a key that comes again, and where
/// its snapshot stands: gathered as a walk of the top level goes.
struct HeadMembers {
    static constexpr std::array<const char *, 3> names { "success", "version", "message" };
    std::array<std::optional<QByteArrayView>, names.size()> values;
    std::optional<QByteArrayView> snapshot;
    int snapshotKeys = 0;

    void member(QByteArrayView key, QByteArrayView text)
    {
        if (key == "snapshot")
            snapshot = text;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (key == names[i])
                values[i] = text;
    }

    /// The head as the strict readers see it: a container only by its kind, as none takes one.
    [[nodiscard]] QJsonObject head() const
    {
        QJsonObject members;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!values[i])
                continue;
            const QByteArrayView text = *values[i];
            QJsonValue value;
            if (text.startsWith('{')) {
                value = QJsonObject();
            } else if (text.startsWith('[')) {
                value = QJsonArray();
            } else {
                QByteArray wrapped;
                wrapped.reserve(text.size() + 2);
                wrapped.append('[').append(text).append(']');
                value = QJsonDocument::fromJson(wrapped).array().at(0);
            }
            members.insert(QLatin1String(names[i]), value);
        }
        return members;
    }
};

/// A digest of snapshot bytes, to know them again on the next pull; the same whether the bytes
/// come at once or piece by piece. Bytes made to collide could only pass a snapshot at the
/// device's version, which that pull uses nothing of, as read before.
std::pair<quint64, quint64> digestOf(const XXH128_hash_t &hash)
{
    return { quint64(hash.high64), quint64(hash.low64) };
}

std::pair<quint64, quint64> bytesDigest(QByteArrayView bytes)
{
    return digestOf(XXH3_128bits(bytes.data(), std::size_t(bytes.size())));
}

VeltAPIError badReply(const AccountError &error)
{
    return VeltAPIError::server(QStringLiteral("Некорректный ответ сервера: ") + errorText(error));
}

/// A reply at rest: the device's version, no failure, and the one snapshot the one seen last.
bool atRest(const SyncReplyTop &top, const SyncResting &resting)
{
    const AccountResult<TarveloSyncPullResponse> head = top.response();
    return top.snapshotKeys == 1 && head && head.value().success != false
        && head.value().version.value_or(0) == resting.version;
}

SyncPullReply unreadAtRest(const SyncResting &resting)
{
    SyncPullReply reply;
    reply.version = resting.version;
    reply.seen = resting.seen;
    reply.unread = true;
    return reply;
}

} // namespace

AccountResult<SyncReplyTop> SyncReplyTop::read(QByteArrayView text)
{
    HeadMembers found;
    const SyncSnapshotText::TopLevel walked = SyncSnapshotText::walkTopLevel(
        text, [&found](QByteArrayView key, QByteArrayView value) { found.member(key, value); },
        [&found](QByteArrayView key, qsizetype) {
            found.snapshotKeys += key == "snapshot";
            return true;
        });
    if (!walked.json)
        return jsonError(walked.fault, walked.faultAt);
    SyncReplyTop top;
    top.isObject = walked.object;
    top.head = found.head();
    top.snapshotKeys = found.snapshotKeys;
    if (found.snapshot && *found.snapshot != QByteArrayView("null"))
        top.snapshot = std::pair(found.snapshot->data() - text.data(), found.snapshot->size());
    return top;
}

std::optional<SyncReplyTop> SyncReplyTop::start(QByteArrayView text)
{
    // What comes before the key is small: read again from the start as more comes.
    HeadMembers found;
    std::optional<qsizetype> valueAt;
    SyncSnapshotText::walkTopLevel(
        text, [&found](QByteArrayView key, QByteArrayView value) { found.member(key, value); },
        [&valueAt](QByteArrayView key, qsizetype at) {
            if (key == "snapshot")
                valueAt = at;
            return !valueAt;
        });
    // Every member before the key ended before it: a number cut at the end of the text never counts.
    if (!valueAt)
        return std::nullopt;
    SyncReplyTop top;
    top.isObject = true;
    top.head = found.head();
    top.snapshot = std::pair(*valueAt, text.size() - *valueAt);
    top.snapshotKeys = 1;
    return top;
}

AccountResult<TarveloSyncPullResponse> SyncReplyTop::response() const
{
    return TarveloSyncPullResponse::decode(head);
}

AccountResult<SyncPullReply> SyncPullReply::read(QByteArray body, const QDateTime &now, const std::atomic<bool> *stop,
                                                 const std::optional<SyncResting> &resting)
{
    const AccountResult<SyncReplyTop> top = SyncReplyTop::read(body);
    if (!top)
        return badReply(top.error());
    if (!top.value().isObject)
        return badReply(notAnObjectError());
    const AccountResult<TarveloSyncPullResponse> decoded = top.value().response();
    if (!decoded)
        return badReply(decoded.error());
    if (decoded.value().success == false)
        return VeltAPIError::server(decoded.value().message.value_or(QStringLiteral("Не удалось получить данные")));
    SyncPullReply reply;
    reply.version = decoded.value().version.value_or(0);
    const std::optional<std::pair<qsizetype, qsizetype>> span = top.value().snapshot;
    if (!span)
        return reply;
    const QByteArrayView bytes(body.constData() + span->first, span->second);
    reply.seen = SyncSnapshotSeen { bytesDigest(bytes), span->second, std::nullopt };
    if (resting && resting->seen && resting->seen->digest == reply.seen->digest
        && resting->seen->size == reply.seen->size && atRest(top.value(), *resting))
        return unreadAtRest(*resting);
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

AccountResult<std::optional<qint64>> SyncPullReply::probedVersion(const QByteArray &body)
{
    // Only the version: the rest of the reply is passed over, neither built nor copied.
    const AccountResult<SyncReplyTop> top = SyncReplyTop::read(body);
    if (!top)
        return top.error();
    if (!top.value().isObject)
        return std::optional<qint64>();
    return std::optional<qint64>(looseInt(top.value().head.value(QStringLiteral("version"))).value_or(0));
}

struct SyncPullReception::Digest {
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state { XXH3_createState(), &XXH3_freeState };
};

SyncPullReception::SyncPullReception(SyncResting resting) : m_resting(std::move(resting)) {}

SyncPullReception::~SyncPullReception() = default;

BoundedReply::Need SyncPullReception::look(QByteArray &body, qsizetype from, bool ended)
{
    if (m_state == State::LettingGo)
        return letGo(body, from);
    // The head stands within the first piece, unless something no reader knows comes first.
    constexpr qsizetype headBytes = 64 * 1024;
    const std::optional<SyncReplyTop> start = SyncReplyTop::start(body);
    // Until the snapshot's value has begun to come, nothing is known of where it stands.
    if (!start || start->snapshot->second == 0) {
        if (!ended && body.size() < headBytes)
            return BoundedReply::Need::More;
        m_state = State::Whole;
        return BoundedReply::Need::Whole;
    }
    const AccountResult<TarveloSyncPullResponse> head = start->response();
    // A version before the snapshot says whether it is needed at all. A reply that came whole is
    // read whole.
    if (head && head.value().version) {
        if (ended || head.value().success == false || *head.value().version != m_resting.version) {
            m_state = State::Whole;
            return BoundedReply::Need::Whole;
        }
        m_state = State::Ended;
        return BoundedReply::Need::Enough;
    }
    if (ended || !head || !m_resting.seen) {
        m_state = State::Whole;
        return BoundedReply::Need::Whole;
    }
    // The snapshot first: the version after it says whether it was needed, and by then it has
    // come. While it may be the one seen last it is digested and let go as it comes; should it
    // be needed after all, the pull asks again.
    m_state = State::LettingGo;
    m_snapshotAt = start->snapshot->first;
    m_left = m_resting.seen->size;
    m_digest = std::make_unique<Digest>();
    XXH3_128bits_reset(m_digest->state.get());
    return letGo(body, m_snapshotAt);
}

BoundedReply::Need SyncPullReception::letGo(QByteArray &body, qsizetype from)
{
    const qsizetype going = std::min(body.size() - from, m_left);
    XXH3_128bits_update(m_digest->state.get(), body.constData() + from, std::size_t(going));
    m_left -= going;
    body.remove(from, going);
    if (m_left > 0)
        return BoundedReply::Need::More;
    // What follows is kept, in a reply that still reads as one.
    body.insert(m_snapshotAt, "null");
    m_state = State::AfterSnapshot;
    return BoundedReply::Need::Whole;
}

AccountResult<SyncPullReply> SyncPullReception::read(QByteArray body, const QDateTime &now,
                                                     const std::atomic<bool> *stop) const
{
    switch (m_state) {
    case State::Head:
    case State::Whole:
        return SyncPullReply::read(std::move(body), now, stop, m_resting);
    case State::Ended: {
        SyncPullReply reply;
        reply.version = m_resting.version;
        reply.unread = true;
        return reply;
    }
    case State::LettingGo:
    case State::AfterSnapshot:
        break;
    }
    // What stands in the snapshot's place is "null": the one seen, if the reply is at rest.
    if (m_state == State::AfterSnapshot && digestOf(XXH3_128bits_digest(m_digest->state.get())) == m_resting.seen->digest) {
        const AccountResult<SyncReplyTop> top = SyncReplyTop::read(body);
        if (top && top.value().isObject && !top.value().snapshot && atRest(top.value(), m_resting))
            return unreadAtRest(m_resting);
    }
    SyncPullReply reply;
    reply.letGo = true;
    return reply;
}

} // namespace tarvelo
