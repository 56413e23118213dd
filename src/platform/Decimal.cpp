/*
 * Does decimal arithmetic on a mantissa times a power of ten. Addition and multiplication first
 * try 128-bit integers and move to arbitrary-width ones when a value does not fit, while division
 * goes straight to the wide type. Raw results pass through fromWide, which rounds them into range
 * and strips trailing zeros. Paths that build a Decimal directly must keep the same form
 * themselves, with zero as the default value, because equality and hashing compare the stored
 * fields.
 */
#include "platform/Decimal.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <charconv>
#include <functional>

namespace tarvelo {

namespace {

using Wide = boost::multiprecision::cpp_int;
using Int = Int128;

// Powers 0 to 159 come from a table built once. Larger ones are computed into a per-thread scratch
// value, so such a reference holds only until the thread's next call outside the table.
const Wide &pow10Wide(int n)
{
    static const auto table = [] {
        std::vector<Wide> t(160);
        t[0] = 1;
        for (std::size_t i = 1; i < t.size(); ++i)
            t[i] = t[i - 1] * 10;
        return t;
    }();
    if (n >= 0 && static_cast<std::size_t>(n) < table.size())
        return table[static_cast<std::size_t>(n)];
    static thread_local Wide scratch;
    scratch = 1;
    for (int i = 0; i < n; ++i)
        scratch *= 10;
    return scratch;
}

// The caller keeps n at 38 or less, since 10^39 no longer fits a signed 128-bit integer.
constexpr Int pow10Int(int n)
{
    Int r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

constexpr Int kLimit = pow10Int(Decimal::maxDigits); // exclusive bound of |mantissa|

// Counts decimal digits without the sign; zero counts as one digit. A 25-digit value takes one
// coarse step of 19 and then six single ones.
int digitCount(Wide v)
{
    if (v < 0)
        v = -v;
    if (v == 0)
        return 1;
    int n = 0;
    // Coarse steps first: amounts rarely exceed 20 digits, so this stays short.
    while (v >= pow10Wide(19)) {
        v /= pow10Wide(19);
        n += 19;
    }
    while (v > 0) {
        v /= 10;
        ++n;
    }
    return n;
}

std::string intToString(Int v)
{
    if (v == 0)
        return "0";
    bool neg = v < 0;
    // Adding 1 before negating keeps the most negative value in range; the 1 is restored in
    // unsigned arithmetic.
    UInt128 u = neg ? static_cast<UInt128>(-(v + 1)) + 1 : static_cast<UInt128>(v);
    std::string s;
    while (u > 0) {
        s.push_back(static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    }
    if (neg)
        s.push_back('-');
    std::reverse(s.begin(), s.end());
    return s;
}

// Divides v by 10^n with the given rounding; v may be negative.
Wide divRound(const Wide &v, int n, Decimal::Rounding mode)
{
    if (n <= 0)
        return v * pow10Wide(-n);
    const Wide &d = pow10Wide(n);
    Wide q = v / d; // truncates toward zero
    Wide r = v % d; // same sign as v
    if (r == 0 || mode == Decimal::Rounding::Down)
        return q;
    // Doubling the remainder compares it with one half without fractions. For 25 and n = 1, q is 2
    // and twice the remainder equals 10, a tie: HalfEven keeps 2, HalfUp gives 3.
    Wide twice = (r < 0 ? Wide(-r) : r) * 2;
    int cmp = twice.compare(d);
    bool up = cmp > 0 || (cmp == 0 && (mode == Decimal::Rounding::HalfUp || (q % 2) != 0));
    // The sign comes from v because q may already be zero: -7 with n = 1 has q = 0 and must become
    // -1.
    if (up)
        q += (v < 0 ? -1 : 1);
    return q;
}

} // namespace

// Turns a raw mantissa and exponent into the canonical form. An Int of 39 digits falls through to
// the wide path, where it is rounded like any wider value.
template <class W> Decimal Decimal::fromWide(W mantissa, int exponent)
{
    if constexpr (std::is_same_v<W, Int>) {
        // The common case: already within 38 digits, only trailing zeros to strip.
        if (mantissa > -kLimit && mantissa < kLimit) {
            // Zero has to leave before the loop below, which would never end on it.
            if (mantissa == 0)
                return {};
            while (mantissa % 10 == 0) {
                mantissa /= 10;
                ++exponent;
            }
            return Decimal(mantissa, exponent);
        }
    }
    Wide m(mantissa);
    if (m == 0)
        return {};
    int digits = digitCount(m);
    if (digits > maxDigits) {
        int drop = digits - maxDigits;
        m = divRound(m, drop, Rounding::HalfUp);
        exponent += drop;
        if (digitCount(m) > maxDigits) { // rounding carried into a new digit: 99..9 -> 100..0
            m /= 10;
            ++exponent;
        }
    }
    // Runs after the rounding, which can itself produce trailing zeros.
    while (m != 0 && m % 10 == 0) {
        m /= 10;
        ++exponent;
    }
    if (m == 0)
        return {};
    return Decimal(static_cast<Int>(m), exponent);
}

Decimal::Decimal(long long value)
{
    *this = fromWide(Wide(value), 0);
}

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    // Most amounts are short (a store holds a hundred thousand): at most 18 characters fit a
    // 64-bit mantissa, read without a buffer or wide arithmetic. Anything unusual is left to
    // the full reading below, which reads or refuses it.
    if (text.size() <= 18) {
        const bool signed_ = !text.empty() && (text[0] == '+' || text[0] == '-');
        // At most 18 digits are gathered, so m stays below 10^18 and cannot overflow.
        long long m = 0;
        int whole = 0;
        int fraction = 0;
        bool point = false;
        bool plain = true;
        for (std::size_t j = signed_ ? 1 : 0; j < text.size() && plain; ++j) {
            const char c = text[j];
            if (c >= '0' && c <= '9') {
                m = m * 10 + (c - '0');
                ++(point ? fraction : whole);
            } else if (c == '.' && !point) {
                point = true;
            } else {
                plain = false;
            }
        }
        // Forms such as ".5" and "5." fail this test and are refused by the full reading. "-12.50"
        // passes with m = 1250 and two fraction digits, and becomes -125 with exponent -1.
        if (plain && whole > 0 && (!point || fraction > 0)) {
            if (m == 0)
                return Decimal();
            int exponent = -fraction;
            while (m % 10 == 0) {
                m /= 10;
                ++exponent;
            }
            return Decimal(Int(signed_ && text[0] == '-' ? -m : m), exponent);
        }
    }
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string digits;
    int exponent = 0;
    std::size_t intStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        digits.push_back(text[i++]);
    if (i == intStart)
        return std::nullopt;
    if (i < text.size() && text[i] == '.') {
        ++i;
        std::size_t fracStart = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // The exponent counts fraction digits before leading zeros are trimmed, so the
            // trimming leaves the value unchanged.
            digits.push_back(text[i++]);
            --exponent;
        }
        if (i == fracStart)
            return std::nullopt;
    }
    // Plain amounts never need hundreds of digits; refusing them keeps arithmetic bounded.
    if (i != text.size() || digits.size() > 400)
        return std::nullopt;
    // Leading zeros carry no value; trimming them keeps huge zero-padded inputs cheap.
    auto firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        return Decimal();
    digits.erase(0, firstNonZero);
    // Keep one digit past the precision for the rounding, and remember the rest as exponent.
    if (digits.size() > static_cast<std::size_t>(maxDigits + 1)) {
        // With 41 digits, extra is 2: 39 digits stay and the exponent grows by 2.
        std::size_t extra = digits.size() - (maxDigits + 1);
        bool stickyNonZero = digits.find_first_not_of('0', maxDigits + 1) != std::string::npos;
        digits.resize(maxDigits + 1);
        if (stickyNonZero && digits.back() == '5')
            digits.back() = '6'; // a tie that is really above half
        exponent += static_cast<int>(extra);
    }
    if (digits.size() <= static_cast<std::size_t>(maxDigits)) {
        // Every stored amount: within the mantissa's own range, no wide arithmetic needed.
        Int m = 0;
        for (const char c : digits)
            m = m * 10 + (c - '0');
        return fromWide(negative ? -m : m, exponent);
    }
    // Exactly 39 digits arrive here. The trimming above also matters for correctness, as cpp_int
    // reads a string with a leading zero as octal.
    Wide m(digits);
    if (negative)
        m = -m;
    return fromWide(m, exponent);
}

std::optional<Decimal> Decimal::parse(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    QByteArray latin = text.toLatin1();
    return parse(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
}

std::string Decimal::toStdString() const
{
    if (m_mantissa == 0)
        return "0";
    std::string digits = intToString(m_mantissa < 0 ? -m_mantissa : m_mantissa);
    std::string out = m_mantissa < 0 ? "-" : "";
    if (m_exponent >= 0) {
        out += digits;
        out.append(static_cast<std::size_t>(m_exponent), '0');
        return out;
    }
    auto frac = static_cast<std::size_t>(-m_exponent);
    // The number is below 1, so zeros fill the gap: mantissa 5 with exponent -3 gives "0." then
    // "00" then "5".
    if (digits.size() <= frac) {
        out += "0.";
        out.append(frac - digits.size(), '0');
        out += digits;
    } else {
        out += digits.substr(0, digits.size() - frac);
        out += '.';
        out += digits.substr(digits.size() - frac);
    }
    return out;
}

QString Decimal::toString() const
{
    return QString::fromStdString(toStdString());
}

double Decimal::toDouble() const
{
    // Going through the text lets from_chars pick the nearest double directly, independent of the
    // locale, instead of compounding errors from scaling by powers of ten.
    std::string s = toStdString();
    double result = 0;
    std::from_chars(s.data(), s.data() + s.size(), result);
    return result;
}

Decimal Decimal::rounded(int scale, Rounding mode) const
{
    // The value already ends at or before the requested digit, so nothing is dropped.
    if (m_mantissa == 0 || -m_exponent <= scale)
        return *this;
    int drop = -m_exponent - scale;
    // 1250 is stored as 125 with exponent 1; at scale -2 one digit is dropped, and HalfEven gives
    // 12 with exponent 2, which is 1200.
    return fromWide(divRound(Wide(Int(m_mantissa)), drop, mode), -scale);
}

Decimal Decimal::abs() const
{
    return m_mantissa < 0 ? -*this : *this;
}

Decimal Decimal::operator-() const
{
    // The mantissa range is symmetric, so negation needs no renormalising.
    return Decimal(-m_mantissa, m_exponent);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    if (a.m_mantissa == 0)
        return b;
    if (b.m_mantissa == 0)
        return a;
    if (a.m_exponent == b.m_exponent) {
        Int sum = a.m_mantissa + b.m_mantissa; // |each| < 10^38, so no overflow of 127 bits
        // A sum ending in 0, including zero itself, goes to fromWide: 1.5 + 1.5 gives 30 with
        // exponent -1, which must become 3.
        if (sum > -kLimit && sum < kLimit && sum % 10 != 0)
            return Decimal(sum, a.m_exponent);
        return Decimal::fromWide(sum, a.m_exponent);
    }
    // The operand with the larger exponent is scaled to the smaller one, which is exact: 12 + 0.5
    // becomes 120 + 5 with exponent -1.
    const Decimal &hi = a.m_exponent > b.m_exponent ? a : b;
    const Decimal &lo = a.m_exponent > b.m_exponent ? b : a;
    int shift = hi.m_exponent - lo.m_exponent;
    if (shift <= 18) {
        Int scaled;
        // If the scaling or the sum overflows, control falls through to the wide sum below.
        if (!__builtin_mul_overflow(hi.m_mantissa, pow10Int(shift), &scaled)) {
            Int sum;
            if (!__builtin_add_overflow(scaled, lo.m_mantissa, &sum)) {
                if (sum > -kLimit && sum < kLimit && sum % 10 != 0)
                    return Decimal(sum, lo.m_exponent);
                return Decimal::fromWide(sum, lo.m_exponent);
            }
        }
    }
    Wide m = Wide(Int(hi.m_mantissa)) * pow10Wide(shift) + Wide(Int(lo.m_mantissa));
    return Decimal::fromWide(m, lo.m_exponent);
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return a + (-b);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    if (a.m_mantissa == 0 || b.m_mantissa == 0)
        return {};
    Int product;
    // The limit test follows the overflow test because a product can fit 127 bits and still have
    // 39 digits.
    if (!__builtin_mul_overflow(a.m_mantissa, b.m_mantissa, &product) && product > -kLimit
        && product < kLimit)
        return Decimal::fromWide(product, a.m_exponent + b.m_exponent);
    return Decimal::fromWide(Wide(Int(a.m_mantissa)) * Wide(Int(b.m_mantissa)), a.m_exponent + b.m_exponent);
}

Decimal operator/(const Decimal &a, const Decimal &b)
{
    if (a.m_mantissa == 0 || b.m_mantissa == 0)
        return {};
    Wide num(Int(a.m_mantissa));
    Wide den(Int(b.m_mantissa));
    // Scale the numerator so the quotient has at least 40 digits: 38 plus guard digits.
    int k = std::max(0, Decimal::maxDigits + 2 + digitCount(den) - digitCount(num));
    // For 1 / 3, k is 40 and q is forty threes. The remainder adds a final 1 and raises k to 41;
    // fromWide then drops three digits, leaving 38 threes.
    Wide q = (num * pow10Wide(k)) / den;
    Wide r = (num * pow10Wide(k)) % den;
    if (r != 0) {
        // Append a sticky digit so that an inexact quotient never looks like an exact tie.
        q = q * 10 + (q < 0 ? -1 : 1);
        ++k;
    }
    return Decimal::fromWide(q, a.m_exponent - b.m_exponent - k);
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    if (a == b)
        return std::strong_ordering::equal;
    int sa = a.signum();
    int sb = b.signum();
    if (sa != sb)
        return sa <=> sb;
    // Rounding the difference to 38 digits cannot make a nonzero value zero or flip its sign, so
    // the ordering stays consistent with equality.
    return (a - b).signum() <=> 0;
}

std::size_t qHash(const Decimal &d, std::size_t seed) noexcept
{
    // Both halves of the mantissa enter the hash; the unsigned cast gives negative mantissas a
    // plain bit shift.
    auto lo = static_cast<quint64>(static_cast<UInt128>(d.m_mantissa));
    auto hi = static_cast<quint64>(static_cast<UInt128>(d.m_mantissa) >> 64);
    return ::qHashMulti(seed, lo, hi, d.m_exponent);
}

} // namespace tarvelo
