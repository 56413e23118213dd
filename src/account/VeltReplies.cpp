#include "account/VeltReplies.h"

#include "backup/JsonErrorText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace tarvelo {

namespace {

PassedOnError decodingError(const QString &member)
{
    return { decodingErrorDomain,
             QStringLiteral("Данные не удалось прочитать: поле «%1» отсутствует или имеет неверный тип.").arg(member) };
}

PassedOnError notAnObject()
{
    return { decodingErrorDomain, QStringLiteral("Данные не удалось прочитать: ожидался объект JSON.") };
}

bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

/// A JSON number that is whole and fits 64 bits; truth values are not numbers here.
std::optional<qint64> strictInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double d = value.toDouble();
    if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return static_cast<qint64>(d);
    return std::nullopt;
}

/// Reads an optional member; false when it is present with another type.
template <class T, class Read>
bool readOptional(const QJsonObject &json, const QString &key, std::optional<T> *field, Read read)
{
    const QJsonValue value = json.value(key);
    if (isMissing(value)) {
        field->reset();
        return true;
    }
    std::optional<T> read_value = read(value);
    if (!read_value)
        return false;
    *field = std::move(read_value);
    return true;
}

std::optional<QString> strictText(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<bool> strictBool(const QJsonValue &value)
{
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

PassedOnError notJson(const QString &what, qsizetype offset)
{
    return { jsonErrorDomain,
             QStringLiteral("Данные не удалось прочитать: это не JSON (%1 у байта %2).").arg(what).arg(offset) };
}

/// An in-place stream the parser reads through, never a copy of it, so that the handler sees
/// where the parse stands.
struct SkimStream : rapidjson::InsituStringStream {
    explicit SkimStream(char *text) : rapidjson::InsituStringStream(text) {}
};

/// The members of a sync reply this side reads.
struct SyncReplyKeys {
    enum Member { Success, Version, Message, Snapshot, Other };
    static constexpr std::array<const char *, 4> keys { "success", "version", "message", "snapshot" };
    static constexpr std::array<Member, 3> head { Success, Version, Message };
};

/// Follows a sync reply's top level and notes where the members this side reads stand; the
/// rest is only checked to be JSON, never kept. Told to, it stops at the snapshot's key.
template <class Stream>
class SyncReplySkim : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SyncReplySkim<Stream>>,
                      public SyncReplyKeys {
public:
    explicit SyncReplySkim(Stream &stream, bool stopAtSnapshot = false)
        : m_stream(stream), m_stopAtSnapshot(stopAtSnapshot)
    {
    }

    [[nodiscard]] bool isObject() const { return m_object; }
    /// Where the snapshot's key ended, when the skim stopped there.
    [[nodiscard]] std::optional<std::size_t> snapshotKeyEnd() const { return m_snapshotKeyEnd; }
    /// The member's text within `body`, the last one when the key comes again; none when missing.
    [[nodiscard]] std::optional<QByteArrayView> text(QByteArrayView body, Member member) const
    {
        const auto &[from, to] = m_spans[std::size_t(member)];
        if (to == 0)
            return std::nullopt;
        std::size_t start = from;
        while (start < to && std::string_view(": \t\r\n").find(body[qsizetype(start)]) != std::string_view::npos)
            ++start;
        return QByteArrayView(body.constData() + start, qsizetype(to - start));
    }

    bool Default() { return ended(); }
    bool StartObject()
    {
        if (m_depth == 0)
            m_object = true;
        return ++m_depth <= maxDepth;
    }
    bool StartArray() { return ++m_depth <= maxDepth; }
    bool EndObject(rapidjson::SizeType)
    {
        --m_depth;
        return ended();
    }
    bool EndArray(rapidjson::SizeType)
    {
        --m_depth;
        return ended();
    }
    bool Key(const char *key, rapidjson::SizeType length, bool)
    {
        if (m_depth != 1)
            return true;
        m_member = Other;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (std::string_view(key, length) == keys[i])
                m_member = Member(i);
        m_from = m_stream.Tell();
        if (m_member == Snapshot && m_stopAtSnapshot) {
            m_snapshotKeyEnd = m_from;
            return false;
        }
        return true;
    }

private:
    // Deep enough for any reply; the parser recurses once a level.
    static constexpr int maxDepth = 512;

    /// A value ended; at the top level, the value of the last key.
    bool ended()
    {
        if (m_depth == 1 && m_member != Other)
            m_spans[std::size_t(m_member)] = { m_from, m_stream.Tell() };
        if (m_depth == 1)
            m_member = Other;
        return true;
    }

    Stream &m_stream;
    bool m_stopAtSnapshot = false;
    std::optional<std::size_t> m_snapshotKeyEnd;
    std::array<std::pair<std::size_t, std::size_t>, 4> m_spans {};
    Member m_member = Other;
    std::size_t m_from = 0;
    int m_depth = 0;
    bool m_object = false;
};


/// A top-level member as the strict readers see it: a container only by its kind, since none
/// of them takes one.
QJsonValue memberValue(QByteArrayView text)
{
    if (text.startsWith('{'))
        return QJsonObject();
    if (text.startsWith('['))
        return QJsonArray();
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped.append('[').append(text).append(']');
    return QJsonDocument::fromJson(wrapped).array().at(0);
}

/// The members of the head as they came; a container only by its kind.
template <class Stream>
QJsonObject headMembers(const SyncReplySkim<Stream> &skim, QByteArrayView body)
{
    QJsonObject members;
    for (const SyncReplyKeys::Member member : SyncReplyKeys::head)
        if (const std::optional<QByteArrayView> text = skim.text(body, member))
            members.insert(QLatin1String(SyncReplyKeys::keys[member]), memberValue(*text));
    return members;
}

/// The body as one JSON object, or the reason it is not.
AccountResult<QJsonObject> objectBody(const QByteArray &body)
{
    AccountResult<QJsonValue> parsed = parseJson(body);
    if (!parsed)
        return parsed.error();
    if (!parsed.value().isObject())
        return notAnObject();
    return parsed.value().toObject();
}

} // namespace

AccountResult<QJsonValue> parseJson(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        return notJson(JsonErrorText::of(error.error), error.offset);
    if (document.isArray())
        return QJsonValue(document.array());
    return QJsonValue(document.object());
}

AccountResult<TarveloSimpleResponse> TarveloSimpleResponse::decode(const QByteArray &body)
{
    AccountResult<QJsonObject> json = objectBody(body);
    if (!json)
        return json.error();
    TarveloSimpleResponse reply;
    const QJsonValue success = json.value().value(QStringLiteral("success"));
    if (!success.isBool())
        return decodingError(QStringLiteral("success"));
    reply.success = success.toBool();
    if (!readOptional(json.value(), QStringLiteral("message"), &reply.message, strictText))
        return decodingError(QStringLiteral("message"));
    return reply;
}

AccountResult<SyncReplyHead> SyncReplyHead::read(const QByteArray &body)
{
    // Parsed in place in a copy, as the snapshot reader does: nothing goes to the parser's
    // side stack, and the zero padding keeps the UTF-8 check, which reads up to three bytes
    // past a lead byte, inside. The places found are the same in `body`.
    QByteArray text(body.size() + 4, Qt::Uninitialized);
    std::memcpy(text.data(), body.constData(), std::size_t(body.size()));
    std::memset(text.data() + body.size(), 0, 4);
    SkimStream stream(text.data());
    SyncReplySkim<SkimStream> skim(stream);
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed = reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag
                                                       | rapidjson::kParseNumbersAsStringsFlag>(stream, skim);
    if (parsed.IsError())
        return notJson(parsed.Code() == rapidjson::kParseErrorTermination
                           ? JsonErrorText::of(QJsonParseError::DeepNesting)
                           : JsonErrorText::of(parsed.Code()),
                       qsizetype(parsed.Offset()));
    // A NUL byte reads as the end of the text to the parser.
    if (stream.Tell() != std::size_t(body.size()))
        return notJson(JsonErrorText::of(rapidjson::kParseErrorDocumentRootNotSingular), qsizetype(stream.Tell()));
    SyncReplyHead head;
    head.isObject = skim.isObject();
    head.members = headMembers(skim, body);
    const std::optional<QByteArrayView> snapshot = skim.text(body, SyncReplyKeys::Snapshot);
    if (snapshot && *snapshot != QByteArrayView("null"))
        head.snapshot = snapshot;
    return head;
}

AccountResult<TarveloSyncPullResponse> TarveloSyncPullResponse::decode(const QByteArray &body,
                                                                       std::optional<QByteArrayView> *snapshot)
{
    const AccountResult<SyncReplyHead> head = SyncReplyHead::read(body);
    if (!head)
        return head.error();
    if (!head.value().isObject)
        return notAnObject();
    if (snapshot)
        *snapshot = head.value().snapshot;
    return decode(head.value().members);
}

AccountResult<TarveloSyncPullResponse> TarveloSyncPullResponse::decode(const QJsonObject &json)
{
    TarveloSyncPullResponse reply;
    if (!readOptional(json, QStringLiteral("success"), &reply.success, strictBool))
        return decodingError(QStringLiteral("success"));
    if (!readOptional(json, QStringLiteral("version"), &reply.version, strictInteger))
        return decodingError(QStringLiteral("version"));
    if (!readOptional(json, QStringLiteral("message"), &reply.message, strictText))
        return decodingError(QStringLiteral("message"));
    return reply;
}

std::optional<SyncReplyStart> SyncReplyStart::read(QByteArrayView text)
{
    // Read where it stands, up to the snapshot's key: what comes before it is small.
    rapidjson::MemoryStream stream(text.data(), std::size_t(text.size()));
    SyncReplySkim<rapidjson::MemoryStream> skim(stream, true);
    rapidjson::Reader reader;
    reader.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, skim);
    const std::optional<std::size_t> keyEnd = skim.snapshotKeyEnd();
    if (!keyEnd)
        return std::nullopt;
    // Every member before the key ended before it: a number cut at the end of the text never counts.
    auto at = qsizetype(*keyEnd);
    while (at < text.size() && std::string_view(": \t\r\n").find(text[at]) != std::string_view::npos)
        ++at;
    return SyncReplyStart { TarveloSyncPullResponse::decode(headMembers(skim, text)), at };
}

AccountResult<VeltMeUser> VeltMeUser::decode(const QJsonObject &json)
{
    VeltMeUser user;
    const std::optional<qint64> id = strictInteger(json.value(QStringLiteral("id")));
    if (!id)
        return decodingError(QStringLiteral("id"));
    user.id = *id;
    const std::pair<const char *, std::optional<QString> *> texts[] = {
        { "name", &user.name }, { "surname", &user.surname }, { "nick", &user.nick },
        { "email", &user.email }, { "avatar", &user.avatar },
    };
    for (const auto &[key, field] : texts)
        if (!readOptional(json, QLatin1String(key), field, strictText))
            return decodingError(QLatin1String(key));
    return user;
}

AccountResult<VeltUserResponse> VeltUserResponse::decode(const QByteArray &body)
{
    AccountResult<QJsonObject> json = objectBody(body);
    if (!json)
        return json.error();
    VeltUserResponse reply;
    if (!readOptional(json.value(), QStringLiteral("success"), &reply.success, strictBool))
        return decodingError(QStringLiteral("success"));
    const QJsonValue user = json.value().value(QStringLiteral("user"));
    if (!isMissing(user)) {
        if (!user.isObject())
            return decodingError(QStringLiteral("user"));
        AccountResult<VeltMeUser> decoded = VeltMeUser::decode(user.toObject());
        if (!decoded)
            return decoded.error();
        reply.user = decoded.value();
    }
    return reply;
}

} // namespace tarvelo
