#include "model/settings/SettingsJson.h"

#include "platform/RawEnum.h"

namespace tarvelo::settingsjson {

QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QJsonObject> parseObject(const std::optional<QByteArray> &data)
{
    if (!data)
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

namespace {

/// The top-level parts of a JSON array or object that does not parse as a whole, split at its
/// commas, minding strings and nesting; none when the data starts as neither. `closed` tells
/// whether its closing bracket came.
std::optional<QList<QByteArray>> splitTopLevel(const QByteArray &bytes, char &open, bool *closed = nullptr)
{
    qsizetype i = 0;
    while (i < bytes.size() && QChar::isSpace(uchar(bytes[i])))
        ++i;
    if (i >= bytes.size() || (bytes[i] != '[' && bytes[i] != '{'))
        return std::nullopt;
    open = bytes[i];
    const char close = open == '[' ? ']' : '}';
    QList<QByteArray> parts;
    const auto take = [&](qsizetype from, qsizetype to) {
        const QByteArray part = bytes.mid(from, to - from).trimmed();
        if (!part.isEmpty())
            parts.append(part);
    };
    qsizetype start = ++i;
    int depth = 0;
    bool inString = false;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        } else if (c == close) {
            take(start, i);
            if (closed)
                *closed = true;
            return parts;
        } else if (c == ',' && depth == 0) {
            take(start, i);
            start = i + 1;
        }
    }
    take(start, bytes.size()); // cut short: what is left is one part that does not parse
    return parts;
}

/// One element or member parsed on its own, inside brackets of its kind.
std::optional<QJsonValue> parsePart(const QByteArray &part, char open)
{
    QJsonParseError error {};
    const QByteArray close = open == '[' ? "]" : "}";
    const QJsonDocument one = QJsonDocument::fromJson(open + part + close, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (open == '[')
        return one.array().size() == 1 ? std::optional(one.array().first()) : std::nullopt;
    return one.object().size() == 1 ? std::optional<QJsonValue>(one.object()) : std::nullopt;
}

/// The parts that parse put together as one value of their kind, and the bytes of the others.
StoredParts partsParsed(const QList<QByteArray> &parts, char open)
{
    StoredParts stored;
    QJsonArray array;
    QJsonObject object;
    for (const QByteArray &part : parts) {
        const std::optional<QJsonValue> value = parsePart(part, open);
        if (!value)
            stored.unparsed.append(part);
        else if (open == '[')
            array.append(*value);
        else
            object.insert(value->toObject().begin().key(), value->toObject().begin().value());
    }
    stored.parsed = open == '[' ? QJsonValue(array) : QJsonValue(object);
    return stored;
}

} // namespace

std::optional<StoredParts> splitStored(const std::optional<QByteArray> &data)
{
    if (!data)
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(*data, &error);
    if (error.error == QJsonParseError::NoError) {
        if (doc.isArray())
            return StoredParts { doc.array(), {} };
        if (doc.isObject())
            return StoredParts { doc.object(), {} };
        return std::nullopt;
    }
    char open = 0;
    const auto parts = splitTopLevel(*data, open);
    if (!parts)
        return std::nullopt;
    return partsParsed(*parts, open);
}

std::optional<StoredParts> leadingElements(const QByteArray &start)
{
    char open = 0;
    bool closed = false;
    std::optional<QList<QByteArray>> parts = splitTopLevel(start, open, &closed);
    if (!parts || open != '[')
        return std::nullopt;
    // The last part may go on past the bytes at hand.
    if (!closed && !parts->isEmpty())
        parts->removeLast();
    return partsParsed(*parts, open);
}

std::optional<QList<StoredElement>> splitArray(const std::optional<QByteArray> &data)
{
    if (!data)
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(*data, &error);
    if (error.error == QJsonParseError::NoError) {
        if (!doc.isArray())
            return std::nullopt;
        QList<StoredElement> elements;
        for (const QJsonValue &value : doc.array())
            elements.append({ value, {} });
        return elements;
    }
    char open = 0;
    const auto parts = splitTopLevel(*data, open);
    if (!parts || open != '[')
        return std::nullopt;
    QList<StoredElement> elements;
    for (const QByteArray &part : *parts) {
        if (const std::optional<QJsonValue> value = parsePart(part, open))
            elements.append({ *value, {} });
        else
            elements.append({ std::nullopt, part });
    }
    return elements;
}

QByteArray compactWith(const QJsonValue &value, const QList<QByteArray> &unparsed)
{
    QByteArray bytes = value.isObject() ? compact(value.toObject()) : compact(value.toArray());
    if (unparsed.isEmpty())
        return bytes;
    const char close = bytes.back();
    bytes.chop(1);
    for (const QByteArray &part : unparsed) {
        if (bytes.size() > 1)
            bytes += ',';
        bytes += part;
    }
    return bytes + close;
}

QByteArray encodeTextMap(const QMap<QString, QString> &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return compact(object);
}

std::optional<QMap<QString, QString>> decodeTextMap(const std::optional<QByteArray> &data)
{
    const auto object = parseObject(data);
    if (!object)
        return std::nullopt;
    QMap<QString, QString> map;
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

} // namespace tarvelo::settingsjson
