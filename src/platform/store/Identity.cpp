// Identities: their hex digits read and written, fresh ones made.

#include "platform/store/ModelContext.h"
#include "platform/store/StoreCommon.h"

#include <QUuid>
#include <QtEndian>

#include <array>
#include <optional>

namespace tarvelo {

namespace {

// The value of each lower-case hex digit; 16 for every other code below 128.
constexpr std::array<quint8, 128> kHexDigits = [] {
    std::array<quint8, 128> table {};
    table.fill(16);
    for (int c = '0'; c <= '9'; ++c)
        table[std::size_t(c)] = quint8(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[std::size_t(c)] = quint8(c - 'a' + 10);
    return table;
}();

template <class Char> std::optional<quint64> hexHalf(const Char *hex)
{
    quint64 value = 0;
    unsigned invalid = 0;
    for (int i = 0; i < 16; ++i) {
        const auto c = static_cast<char16_t>(hex[i]);
        const unsigned digit = c < 128 ? kHexDigits[c] : 16u;
        invalid |= digit;
        value = (value << 4) | (digit & 15u);
    }
    // Only an invalid code sets the bit of 16.
    return invalid & 16u ? std::nullopt : std::optional<quint64>(value);
}

template <class Char> std::optional<RecordUuid> uuidFromHex(const Char *hex, qsizetype size)
{
    if (size != 32)
        return std::nullopt;
    const std::optional<quint64> high = hexHalf(hex);
    const std::optional<quint64> low = hexHalf(hex + 16);
    if (!high || !low)
        return std::nullopt;
    return RecordUuid { *high, *low };
}

// Eight lower-case hex digits read as one word: a load parses an identity per row.
std::optional<quint64> hexEight(const uchar *hex)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 top = ones * 0x80;
    const quint64 w = qFromLittleEndian<quint64>(hex); // the first digit in the lowest byte
    if (w & top)
        return std::nullopt;
    // With every byte below 0x80, adding 0x80 - c to a byte sets its top bit exactly when the
    // byte is at least c, and never carries into the next byte.
    const quint64 digit = (w + ones * (0x80 - '0')) & ~(w + ones * (0x80 - '9' - 1));
    const quint64 letter = (w + ones * (0x80 - 'a')) & ~(w + ones * (0x80 - 'f' - 1));
    if (((digit | letter) & top) != top)
        return std::nullopt;
    // '0'...'9' keep their low four bits; 'a'...'f' (bit 6 set) add nine to theirs.
    quint64 n = qbswap((w & ones * 0x0f) + ((w >> 6) & ones) * 9);
    n = (n | (n >> 4)) & 0x00ff00ff00ff00ffULL;
    n = (n | (n >> 8)) & 0x0000ffff0000ffffULL;
    return (n | (n >> 16)) & 0xffffffffULL;
}

} // namespace

std::optional<RecordUuid> RecordUuid::fromHex(QStringView hex)
{
    return uuidFromHex(hex.utf16(), hex.size());
}

std::optional<RecordUuid> RecordUuid::fromHex(QByteArrayView hex)
{
    if (hex.size() != 32)
        return std::nullopt;
    const auto *digits = reinterpret_cast<const uchar *>(hex.data());
    quint64 half[2] {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<quint64> word = hexEight(digits + 8 * i);
        if (!word)
            return std::nullopt;
        half[i / 2] = (half[i / 2] << 32) | *word;
    }
    return RecordUuid { half[0], half[1] };
}

RecordUuid RecordUuid::random()
{
    const QByteArray bytes = QUuid::createUuid().toRfc4122();
    RecordUuid u;
    for (int i = 0; i < 8; ++i) {
        u.high = (u.high << 8) | quint64(uchar(bytes[i]));
        u.low = (u.low << 8) | quint64(uchar(bytes[i + 8]));
    }
    return u;
}

QString RecordUuid::toHex() const
{
    static constexpr char16_t digits[] = u"0123456789abcdef";
    QString out(32, Qt::Uninitialized);
    QChar *p = out.data();
    for (int i = 0; i < 16; ++i) {
        p[i] = QChar(digits[(high >> (60 - 4 * i)) & 15]);
        p[i + 16] = QChar(digits[(low >> (60 - 4 * i)) & 15]);
    }
    return out;
}

QString ModelContext::newIdentity(const QString &className)
{
    return className + QLatin1Char('/') + QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128)).toLower();
}

bool ModelContext::isWellFormedIdentity(const QString &identity, const QString &className)
{
    return identity.size() == className.size() + 33 && identity.startsWith(className)
        && identity.at(className.size()) == QLatin1Char('/')
        && RecordUuid::fromHex(QStringView(identity).mid(className.size() + 1)).has_value();
}

// The bits of `identity` when it is well formed for `className`.
std::optional<RecordUuid> store::uuidOf(const QString &identity, const QString &className)
{
    if (identity.size() != className.size() + 33 || !identity.startsWith(className)
        || identity.at(className.size()) != QLatin1Char('/'))
        return std::nullopt;
    return RecordUuid::fromHex(QStringView(identity).mid(className.size() + 1));
}

} // namespace tarvelo
