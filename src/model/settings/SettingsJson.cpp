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

std::optional<QJsonArray> parseArray(const std::optional<QByteArray> &data)
{
    if (!data)
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    return doc.array();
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

    // Split at the top-level commas, minding strings and nesting, and parse each part alone.
    const QByteArray &bytes = *data;
    qsizetype i = 0;
    while (i < bytes.size() && QChar::isSpace(uchar(bytes[i])))
        ++i;
    if (i >= bytes.size() || bytes[i] != '[')
        return std::nullopt;
    QList<StoredElement> elements;
    const auto take = [&](qsizetype from, qsizetype to) {
        const QByteArray part = bytes.mid(from, to - from).trimmed();
        if (part.isEmpty())
            return;
        const QJsonDocument one = QJsonDocument::fromJson('[' + part + ']', &error);
        if (error.error == QJsonParseError::NoError && one.array().size() == 1)
            elements.append({ one.array().first(), {} });
        else
            elements.append({ std::nullopt, part });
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
        } else if (c == ']') {
            take(start, i);
            return elements;
        } else if (c == ',' && depth == 0) {
            take(start, i);
            start = i + 1;
        }
    }
    take(start, bytes.size()); // cut short: what is left is one element that does not parse
    return elements;
}

QByteArray compactWith(const QJsonArray &values, const QList<QByteArray> &unparsed)
{
    QByteArray bytes = compact(values);
    if (unparsed.isEmpty())
        return bytes;
    bytes.chop(1);
    for (const QByteArray &element : unparsed) {
        if (bytes.size() > 1)
            bytes += ',';
        bytes += element;
    }
    return bytes + ']';
}

QByteArray encodeContextTabOrders(const ContextTabOrders &orders)
{
    QJsonObject object;
    for (auto it = orders.cbegin(); it != orders.cend(); ++it)
        object.insert(rawValue(it.key()), rawArray(it.value()));
    return compact(object);
}

QByteArray encodeDisabledTabs(const DisabledTabsByContext &tabs)
{
    QJsonObject object;
    for (auto it = tabs.cbegin(); it != tabs.cend(); ++it)
        object.insert(rawValue(it.key()), rawArray(it.value()));
    return compact(object);
}

QByteArray encodeLastSelectedTabs(const LastSelectedTabs &tabs)
{
    QJsonObject object;
    for (auto it = tabs.cbegin(); it != tabs.cend(); ++it)
        object.insert(rawValue(it.key()), rawValue(it.value()));
    return compact(object);
}

QByteArray encodeFlagMap(const QMap<QString, bool> &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return compact(object);
}

std::optional<QMap<QString, bool>> decodeFlagMap(const std::optional<QByteArray> &data)
{
    const auto object = parseObject(data);
    if (!object)
        return std::nullopt;
    QMap<QString, bool> map;
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (!it.value().isBool())
            return std::nullopt;
        map.insert(it.key(), it.value().toBool());
    }
    return map;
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

QByteArray encodeTextListMap(const QMap<QString, QStringList> &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return compact(object);
}

std::optional<QMap<QString, QStringList>> decodeTextListMap(const std::optional<QByteArray> &data)
{
    const auto object = parseObject(data);
    if (!object)
        return std::nullopt;
    QMap<QString, QStringList> map;
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (!it.value().isArray())
            return std::nullopt;
        QStringList list;
        for (const QJsonValue &element : it.value().toArray()) {
            if (!element.isString())
                return std::nullopt;
            list.append(element.toString());
        }
        map.insert(it.key(), list);
    }
    return map;
}

} // namespace tarvelo::settingsjson
