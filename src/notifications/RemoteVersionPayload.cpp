/*
 * Turns the bytes of a downloaded manifest into typed fields, or into nothing at all when a check
 * fails. The payload is filled only after those checks pass, so a caller gets no half-read result.
 * Build texts are read here as integers too, which lets a running build be compared with a served
 * one by number.
 */
#include "notifications/RemoteVersionPayload.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace tarvelo {

std::optional<RemoteVersionPayload> RemoteVersionPayload::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue ios = document.object().value(QStringLiteral("ios"));
    if (!ios.isObject())
        return std::nullopt;
    const QJsonObject o = ios.toObject();
    const QJsonValue version = o.value(QStringLiteral("version"));
    const QJsonValue build = o.value(QStringLiteral("build"));
    const QJsonValue installUrl = o.value(QStringLiteral("install_url"));
    const QJsonValue notes = o.value(QStringLiteral("release_notes"));
    // A missing key reads as undefined and fails these type tests, so absence needs no test of its
    // own.
    if (!version.isString() || !build.isDouble() || !installUrl.isString())
        return std::nullopt;
    if (!notes.isUndefined() && !notes.isNull() && !notes.isString())
        return std::nullopt;
    // A whole number within the signed 64-bit range; 28.5 or 1e30 is no build number.
    const double b = build.toDouble();
    // The upper bound is exclusive because 2^63 is a valid double but one more than qint64 can
    // hold; -2^63 itself fits.
    if (!std::isfinite(b) || b != std::floor(b) || b < -9223372036854775808.0 || b >= 9223372036854775808.0)
        return std::nullopt;

    RemoteVersionPayload payload;
    payload.ios.version = version.toString();
    payload.ios.build = qint64(b);
    payload.ios.install_url = installUrl.toString();
    if (notes.isString())
        payload.ios.release_notes = notes.toString();
    return payload;
}

qint64 buildNumberValue(const QString &text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    if (i == text.size())
        return 0;
    // toLongLong would skip surrounding spaces, so the digits are checked first: "+28" gives 28, "
    // 28" gives 0.
    for (qsizetype j = i; j < text.size(); ++j)
        if (text[j] < QLatin1Char('0') || text[j] > QLatin1Char('9'))
            return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

} // namespace tarvelo
