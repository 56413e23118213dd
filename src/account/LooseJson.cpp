/*
 * Reads JSON values of uncertain type as a truth value, a 64-bit integer or a text, with none for
 * what does not fit. All three readers rely on wholeNumber() for numbers, and looseInt() passes
 * texts on to parseInteger().
 */
#include "account/LooseJson.h"

#include <QVariant>

#include <QLocale>

#include <cmath>
#include <limits>

namespace tarvelo {

namespace {

// 2^63 is exact as a double while 2^63 - 1 is not, so the range checks include -2^63 and stop
// below 2^63.
constexpr double twoTo63 = 9223372036854775808.0;

/// The number as a 64-bit integer when it is whole and fits.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (!value.isDouble())
        return std::nullopt;
    // Integers are taken from the variant without passing through a double, which would round
    // 9007199254740993 to 9007199254740992.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double d = value.toDouble();
    if (std::isfinite(d) && d == std::trunc(d) && d >= -twoTo63 && d < twoTo63)
        return static_cast<qint64>(d);
    return std::nullopt;
}

/// Base 10, an optional sign, digits only; overflow is none.
std::optional<qint64> parseInteger(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    quint64 magnitude = 0;
    // A negative number may reach 2^63 in magnitude, one more than a positive one.
    const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c - u'0';
        // Tested before multiplying, so the magnitude cannot wrap. With a positive limit of
        // 9223372036854775807 and 922337203685477580 read so far, a 7 still fits; an 8 lowers the
        // bound to 922337203685477579 and is refused.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // 2^63 has no positive qint64 to negate, so the minimum is returned directly.
    if (negative)
        return magnitude == (quint64(1) << 63) ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return qint64(magnitude);
}

} // namespace

std::optional<bool> looseBool(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble()) {
        if (const auto whole = wholeNumber(value))
            return *whole != 0;
        return std::nullopt;
    }
    if (value.isString()) {
        const QString text = value.toString().toLower();
        if (text == u"1" || text == u"true" || text == u"yes")
            return true;
        if (text == u"0" || text == u"false" || text == u"no")
            return false;
    }
    return std::nullopt;
}

std::optional<qint64> looseInt(const QJsonValue &value)
{
    if (const auto whole = wholeNumber(value))
        return whole;
    if (value.isString()) {
        const QString text = value.toString();
        if (text.isEmpty())
            return std::nullopt;
        return parseInteger(text);
    }
    // Left for fractions and numbers out of range: 3.9 gives 3, -3.9 gives -3, and 1e19 gives
    // none.
    if (value.isDouble()) {
        const double truncated = std::trunc(value.toDouble());
        if (std::isfinite(truncated) && truncated >= -twoTo63 && truncated < twoTo63)
            return static_cast<qint64>(truncated);
    }
    return std::nullopt;
}

std::optional<QString> looseString(const QJsonValue &value)
{
    if (value.isString()) {
        const QString trimmed = value.toString().trimmed();
        if (trimmed.isEmpty())
            return std::nullopt;
        return trimmed;
    }
    // Whole numbers print as integers, so 5.0 gives "5" and true gives "1"; fractions take the
    // shortest text that reads back the same.
    if (const auto whole = wholeNumber(value))
        return QString::number(*whole);
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return std::nullopt;
}

} // namespace tarvelo
