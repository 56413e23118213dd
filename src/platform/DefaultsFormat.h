#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace tarvelo::defaultsformat {

// The settings file's format: {"format": 1, "values": {key: tagged value}}. A tagged value is
// a one-member object whose name is the type, so integers, doubles, dates and data survive a
// round trip.

inline constexpr int fileFormat = 1;

/// A data value's base64 text longer than this is left in the file until it is read: no
/// setting comes near it, a list grown by damage or by hand does.
inline constexpr qsizetype longDataText = qsizetype(64) << 10;

/// The type name of a data value's tagged form.
inline const QString tagData = QStringLiteral("data");

/// Whether the value (the elements and members of arrays and maps included) has a type the
/// file holds: bool, qlonglong, double, QString, QDateTime, QByteArray, QVariantList,
/// QVariantMap, or QJsonValue for a value kept as it was stored.
bool isSupported(const QVariant &value);
/// Brings the integer and list types callers naturally use to the stored ones.
QVariant normalised(const QVariant &value);
/// The tagged form of a supported value; a QJsonValue stands as it is.
QJsonValue tagged(const QVariant &value);
/// Base64 as the writer makes it; a damaged character counts as zero bits, so only the bytes
/// it covers are wrong and the rest stay in place (Qt's lenient decoding would skip it and
/// shift everything after it). `whole` turns false on damage.
QByteArray decodeBase64(QByteArray latin, bool &whole);
/// The value of a tagged form. What cannot be read (an unknown tag, a number or date that
/// does not parse) stays as its JSON, element by element inside arrays and maps, so it is
/// written back as it was; `whole` turns false then.
QVariant untagged(const QJsonValue &json, bool &whole);
/// The file's text (compact JSON) holding these tagged values.
QByteArray fileText(const QJsonObject &values);

} // namespace tarvelo::defaultsformat
