/*
 * Breaks a JSON number text into a sign, a digit string and a power of ten, and answers from these
 * with integer and string work only. The constructor brings the parts to one normal form, and the
 * other methods rely on it: no zeros at either end of the digits, and zero as empty digits. For
 * example "-12.50e1" is read as digits 1250 with two fraction digits and exponent 1, and ends as
 * negative, 125, exponent 0, which is -125.
 */
#include "backup/JsonNumber.h"

#include <limits>

namespace tarvelo {

namespace {
// Exponents beyond this are clamped: no value that large or small is ever representable here.
constexpr std::int64_t exponentCap = std::int64_t(1) << 40;
} // namespace

JsonNumber::JsonNumber(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        m_negative = true;
        ++i;
    }
    std::int64_t fractionDigits = 0;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            inFraction = true;
        } else if (c >= '0' && c <= '9') {
            // A leading zero is never stored. In the integer part it has no weight and is skipped
            // whole; in the fraction it still moves the point, so "0.005" counts three fraction
            // digits and becomes 5 x 10^-3.
            if (!(m_digits.empty() && c == '0'))
                m_digits.push_back(c);
            else if (!inFraction)
                continue;
            if (inFraction)
                ++fractionDigits;
        } else {
            break; // 'e' or 'E'
        }
    }
    std::int64_t exponent = 0;
    if (i < text.size()) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        for (; i < text.size(); ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            // Checked after every digit, so the multiplication starts from at most 2^40 and cannot
            // overflow, however long the exponent is.
            if (exponent > exponentCap) {
                exponent = exponentCap;
                break;
            }
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    // Leading zeros of a fraction ("0.005") were skipped but still count as fraction digits.
    std::size_t trailingZeros = 0;
    while (trailingZeros < m_digits.size() && m_digits[m_digits.size() - 1 - trailingZeros] == '0')
        ++trailingZeros;
    m_digits.resize(m_digits.size() - trailingZeros);
    m_exponent = exponent - fractionDigits + static_cast<std::int64_t>(trailingZeros);
    // "-0.00" and "0e5" both become plain zero, without sign or exponent.
    if (m_digits.empty()) {
        m_negative = false;
        m_exponent = 0;
    }
}

std::optional<std::int64_t> JsonNumber::integerOf(std::string_view digits, std::int64_t zeros) const
{
    if (digits.empty())
        return 0;
    // The largest 64-bit values have 19 digits. This also bounds the loop over zeros below, which
    // an exponent near the cap would otherwise keep running.
    if (static_cast<std::int64_t>(digits.size()) + zeros > 19)
        return std::nullopt;
    // Accumulate as a negative number so that the most negative value fits too.
    std::int64_t value = 0;
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    auto step = [&](int digit) {
        // Tests the next step before taking it. Division truncates toward zero, so with value
        // -922337203685477580 the digit 8 still passes and gives exactly min, while 9 is refused.
        if (value < (min + digit) / 10)
            return false;
        value = value * 10 - digit;
        return true;
    };
    for (char c : digits)
        if (!step(c - '0'))
            return std::nullopt;
    for (std::int64_t z = 0; z < zeros; ++z)
        if (!step(0))
            return std::nullopt;
    if (m_negative)
        return value;
    // min has no positive counterpart: 9223372036854775808 fits only with a minus sign.
    if (value == min)
        return std::nullopt;
    return -value;
}

std::optional<std::int64_t> JsonNumber::wholeValue() const
{
    if (!isWhole())
        return std::nullopt;
    return integerOf(m_digits, isZero() ? 0 : m_exponent);
}

std::optional<std::int64_t> JsonNumber::truncatedValue() const
{
    if (isWhole())
        return wholeValue();
    // How many digits stand before the point: -12.75 is 1275 x 10^-2, so 4 - 2 = 2 and the result
    // is -12. Zero or less means a size below one, as with 0.005.
    const std::int64_t integerDigits = static_cast<std::int64_t>(m_digits.size()) + m_exponent;
    if (integerDigits <= 0)
        return 0;
    return integerOf(std::string_view(m_digits).substr(0, static_cast<std::size_t>(integerDigits)), 0);
}

std::optional<QString> JsonNumber::plainText(std::size_t maxLength) const
{
    if (isZero())
        return QStringLiteral("0");
    const auto digitCount = static_cast<std::int64_t>(m_digits.size());
    const std::int64_t integerDigits = digitCount + m_exponent;
    // Bound the length before building anything: exponents may be huge.
    std::int64_t length = m_negative ? 1 : 0;
    // The three layouts built below: 15 x 10^2 gives "1500" (2 + 2), 125 x 10^-1 gives "12.5" (3 +
    // 1), and 5 x 10^-3 gives "0.005" (2 + 2 + 1).
    if (m_exponent >= 0)
        length += digitCount + m_exponent;
    else if (integerDigits > 0)
        length += digitCount + 1;
    else
        length += 2 - integerDigits + digitCount;
    if (length > static_cast<std::int64_t>(maxLength))
        return std::nullopt;
    std::string out = m_negative ? "-" : "";
    if (m_exponent >= 0) {
        out += m_digits;
        out.append(static_cast<std::size_t>(m_exponent), '0');
    } else if (integerDigits > 0) {
        out += m_digits.substr(0, static_cast<std::size_t>(integerDigits));
        out += '.';
        out += m_digits.substr(static_cast<std::size_t>(integerDigits));
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-integerDigits), '0');
        out += m_digits;
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace tarvelo
