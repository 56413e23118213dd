/*
 * Translates between QVariant values and the JSON kept in the settings file. Each value becomes an
 * object with one member whose key names the type, and arrays and maps nest such objects. Values
 * from callers go through normalised() and isSupported() before tagged() encodes them; untagged()
 * is the way back. What cannot be decoded travels as a raw QJsonValue, which tagged() returns
 * untouched, so unknown content survives a read and a write. The whole flag is only ever lowered
 * here, so the caller sets it to true first.
 */
#include "platform/DefaultsFormat.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

namespace tarvelo::defaultsformat {

namespace {

// These words are part of the file format: after changing one, untagged() no longer recognises
// values already stored under the old word.
const QString tagBool = QStringLiteral("bool");
const QString tagInt = QStringLiteral("int");
const QString tagDouble = QStringLiteral("double");
const QString tagString = QStringLiteral("string");
const QString tagDate = QStringLiteral("date");
const QString tagArray = QStringLiteral("array");
const QString tagDict = QStringLiteral("dict");

// JSON has no numbers for NaN and the infinities, so they are stored as words that decodeDouble()
// turns back.
QJsonValue encodeDouble(double d)
{
    if (std::isnan(d))
        return QStringLiteral("nan");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return d;
}

std::optional<double> decodeDouble(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    // Anything but a string gives an empty text here, which matches none of the words and ends as
    // no value.
    const QString s = v.toString();
    if (s == QLatin1String("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (s == QLatin1String("inf"))
        return std::numeric_limits<double>::infinity();
    if (s == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

} // namespace

// Containers are checked to their full depth, and one unsupported element refuses the whole value.
// Empty containers pass; an invalid QVariant does not.
bool isSupported(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QDateTime:
    case QMetaType::QByteArray:
    case QMetaType::QJsonValue: // a stored value this build cannot read, kept as it was
        return true;
    case QMetaType::QVariantList:
        for (const QVariant &element : value.toList())
            if (!isSupported(element))
                return false;
        return true;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (!isSupported(it.value()))
                return false;
        return true;
    }
    default:
        return false;
    }
}

// Brings values to the types that tagged() encodes, also inside lists and maps. Types not listed,
// such as float or unsigned 64-bit integers, come back unchanged, so isSupported() then refuses
// them.
QVariant normalised(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
        return QVariant::fromValue<qlonglong>(value.toLongLong());
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &s : value.toStringList())
            list.append(s);
        return list;
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC();
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &element : value.toList())
            list.append(normalised(element));
        return list;
    }
    case QMetaType::QVariantMap: {
        // Works on a copy, so the caller's map keeps its own values.
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = normalised(it.value());
        return map;
    }
    default:
        return value;
    }
}

// Encodes recursively: a list of true and 5 becomes {"array":[{"bool":true},{"int":"5"}]}. A type
// without a case gives JSON null, so callers check with isSupported() first.
QJsonValue tagged(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QJsonValue:
        return value.toJsonValue();
    case QMetaType::Bool:
        return QJsonObject { { tagBool, value.toBool() } };
    case QMetaType::LongLong:
        // As text: JSON numbers do not promise 64-bit integers to every reader.
        return QJsonObject { { tagInt, QString::number(value.toLongLong()) } };
    case QMetaType::Double:
        return QJsonObject { { tagDouble, encodeDouble(value.toDouble()) } };
    case QMetaType::QString:
        return QJsonObject { { tagString, value.toString() } };
    case QMetaType::QDateTime:
        // Written in UTC, the text ends in Z and reads back as the same moment in whatever time
        // zone the reader runs.
        return QJsonObject { { tagDate, value.toDateTime().toUTC().toString(Qt::ISODateWithMs) } };
    case QMetaType::QByteArray:
        return QJsonObject { { tagData, QString::fromLatin1(value.toByteArray().toBase64()) } };
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &element : value.toList())
            array.append(tagged(element));
        return QJsonObject { { tagArray, array } };
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), tagged(it.value()));
        return QJsonObject { { tagDict, object } };
    }
    default:
        return {};
    }
}

// Decodes strictly first; if that fails, it lowers the flag and still returns what can be saved.
// The text is taken by value because the repair overwrites characters in it.
QByteArray decodeBase64(QByteArray latin, bool &whole)
{
    auto strict = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    if (strict)
        return *strict;
    whole = false;
    const auto isBase64 = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    };
    // Padding at the end is left out of the repair, as turning it into letters would add zero
    // bytes to the data.
    qsizetype end = latin.size();
    while (end > 0 && latin[end - 1] == '=')
        --end;
    // A bad character becomes A, six zero bits, instead of being skipped by the lenient decoder,
    // which would shift all bits after it. "QU*D" becomes "QUAD" and gives the bytes 41 40 03 in
    // hex: still three, with the damage confined to its own place.
    for (qsizetype i = 0; i < end; ++i)
        if (!isBase64(latin[i]))
            latin[i] = 'A';
    return QByteArray::fromBase64(latin);
}

QVariant untagged(const QJsonValue &json, bool &whole)
{
    const auto unread = [&] {
        whole = false;
        return QVariant(json);
    };
    // A value that is no object gives an empty one here, so the size test turns it away together
    // with objects of several members.
    const QJsonObject object = json.toObject();
    if (object.size() != 1)
        return unread();
    const QString tag = object.begin().key();
    const QJsonValue v = object.begin().value();
    if (tag == tagBool && v.isBool())
        return QVariant(v.toBool());
    // The JSON type must fit the tag: {"int":5} holds a number instead of text and stays unread,
    // as does "12x", which does not parse.
    if (tag == tagInt && v.isString()) {
        bool ok = false;
        const qlonglong n = v.toString().toLongLong(&ok);
        return ok ? QVariant::fromValue(n) : unread();
    }
    if (tag == tagDouble) {
        const auto d = decodeDouble(v);
        return d ? QVariant(*d) : unread();
    }
    if (tag == tagString && v.isString())
        return QVariant(v.toString());
    if (tag == tagDate && v.isString()) {
        const QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        return d.isValid() ? QVariant(d.toUTC()) : unread();
    }
    // Damaged data comes back as repaired bytes, not as a QJsonValue, so only the flag tells of it
    // and encoding the result would not restore the original text. Characters outside Latin-1
    // become question marks, which the strict decoding rejects.
    if (tag == tagData && v.isString())
        return QVariant(decodeBase64(v.toString().toLatin1(), whole));
    if (tag == tagArray && v.isArray()) {
        QVariantList list;
        // An unreadable element keeps its place as raw JSON while its neighbours are decoded, so
        // positions and length stay as stored.
        for (const QJsonValue &element : v.toArray())
            list.append(untagged(element, whole));
        return QVariant(list);
    }
    if (tag == tagDict && v.isObject()) {
        QVariantMap map;
        const QJsonObject members = v.toObject();
        for (auto it = members.begin(); it != members.end(); ++it)
            map.insert(it.key(), untagged(it.value(), whole));
        return QVariant(map);
    }
    return unread();
}

// Expects values that are already tagged and adds only the outer object with the format mark.
// QJsonObject keeps its keys sorted, so equal values give equal bytes.
QByteArray fileText(const QJsonObject &values)
{
    const QJsonObject root { { QStringLiteral("format"), fileFormat }, { QStringLiteral("values"), values } };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace tarvelo::defaultsformat
