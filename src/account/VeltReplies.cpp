/*
 * Decodes server replies into typed records, passing failures on as values with a Russian text for
 * the reader. Decoders that take bytes go through objectBody, which relies on parseJson; the
 * others start from an object already parsed. Each decoder fills a local reply and returns at the
 * first unsuitable member, so no half-read reply gets out. Required members are checked directly,
 * optional ones through readOptional with a strict reader for the type.
 */
#include "account/VeltReplies.h"

#include "backup/JsonErrorText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>

#include <cmath>

namespace tarvelo {

namespace {

PassedOnError decodingError(const QString &member)
{
    return { decodingErrorDomain,
             QStringLiteral("Данные не удалось прочитать: поле «%1» отсутствует или имеет неверный тип.").arg(member) };
}


// Absent and null count as the same thing for optional members.
bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

/// A JSON number that is whole and fits 64 bits; truth values are not numbers here.
std::optional<qint64> strictInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Qt keeps whole JSON numbers as 64-bit integers and reports them as LongLong. Taking that
    // path first keeps large ids exact: 9007199254740993 would become 9007199254740992 if read as
    // a double.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double d = value.toDouble();
    // The range is checked before the cast because converting an out-of-range double to an integer
    // is undefined. The lower bound is -2^63, which fits; the upper one is 2^63, one past the
    // largest qint64, hence the strict comparison. So 5.0 gives 5, while 5.5 gives none.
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
    // An empty result here can only mean an unsuitable value, because missing ones were handled
    // above. The field is left untouched in that case.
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

/// The body as one JSON object, or the reason it is not.
AccountResult<QJsonObject> objectBody(const QByteArray &body)
{
    // Two distinct errors can come out: text that does not parse, and valid JSON whose top level
    // is an array.
    AccountResult<QJsonValue> parsed = parseJson(body);
    if (!parsed)
        return parsed.error();
    if (!parsed.value().isObject())
        return notAnObjectError();
    return parsed.value().toObject();
}

} // namespace

PassedOnError jsonError(const QString &what, qsizetype offset)
{
    return { jsonErrorDomain,
             QStringLiteral("Данные не удалось прочитать: это не JSON (%1 у байта %2).").arg(what).arg(offset) };
}

PassedOnError notAnObjectError()
{
    return { decodingErrorDomain, QStringLiteral("Данные не удалось прочитать: ожидался объект JSON.") };
}

AccountResult<QJsonValue> parseJson(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Qt reports the byte offset where parsing stopped, and it goes into the message as it is.
    if (error.error != QJsonParseError::NoError || document.isNull())
        return jsonError(JsonErrorText::of(error.error), error.offset);
    // A QJsonDocument holds either an array or an object at its top level, so what is not an array
    // is returned as an object.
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
    // Required here, unlike in the other replies: absent, null or a non-boolean fails the decode,
    // and the message is not looked at.
    const QJsonValue success = json.value().value(QStringLiteral("success"));
    if (!success.isBool())
        return decodingError(QStringLiteral("success"));
    reply.success = success.toBool();
    if (!readOptional(json.value(), QStringLiteral("message"), &reply.message, strictText))
        return decodingError(QStringLiteral("message"));
    return reply;
}

AccountResult<TarveloSyncPullResponse> TarveloSyncPullResponse::decode(const QJsonObject &json)
{
    TarveloSyncPullResponse reply;
    if (!readOptional(json, QStringLiteral("success"), &reply.success, strictBool))
        return decodingError(QStringLiteral("success"));
    // A version must be whole: 12 is accepted, while 12.5 or "12" fails the entire reply.
    if (!readOptional(json, QStringLiteral("version"), &reply.version, strictInteger))
        return decodingError(QStringLiteral("version"));
    if (!readOptional(json, QStringLiteral("message"), &reply.message, strictText))
        return decodingError(QStringLiteral("message"));
    return reply;
}

AccountResult<VeltMeUser> VeltMeUser::decode(const QJsonObject &json)
{
    VeltMeUser user;
    // The one required member. An id sent as text is refused, since strictInteger takes only JSON
    // numbers.
    const std::optional<qint64> id = strictInteger(json.value(QStringLiteral("id")));
    if (!id)
        return decodingError(QStringLiteral("id"));
    user.id = *id;
    // Pairs each key with the field it fills, so a new optional text needs just one more entry.
    // The pointers refer to the local user and are used only within this call.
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
    // A missing or null user still decodes successfully with an empty field, so callers have to
    // test it before use.
    if (!isMissing(user)) {
        if (!user.isObject())
            return decodingError(QStringLiteral("user"));
        AccountResult<VeltMeUser> decoded = VeltMeUser::decode(user.toObject());
        // The nested error passes up unchanged and names the inner member, such as "id", without
        // mentioning "user".
        if (!decoded)
            return decoded.error();
        reply.user = decoded.value();
    }
    return reply;
}

} // namespace tarvelo
