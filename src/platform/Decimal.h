#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelo {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

/// An exact decimal number of up to 38 significant digits: the only type that holds an amount.
///
/// The value is mantissa x 10^exponent, kept normalised (no trailing zeros in the mantissa), so
/// equal numbers have equal representations (1.50 == 1.5). Addition, subtraction and
/// multiplication are exact up to 38 significant digits; beyond that, and for division, the
/// result is rounded half away from zero at 38 significant digits.
class Decimal {
public:
    static constexpr int maxDigits = 38;

    enum class Rounding {
        HalfEven, ///< ties go to the even neighbour (display rounding)
        HalfUp,   ///< ties go away from zero
        Down,     ///< toward zero (truncation)
    };

    constexpr Decimal() = default;
    Decimal(int value) : Decimal(static_cast<long long>(value)) {}
    Decimal(long value) : Decimal(static_cast<long long>(value)) {}
    Decimal(long long value);

    /// Strict plain notation: an optional sign, digits, optionally "." and digits. Nothing else,
    /// no blanks. Digits beyond 38 significant ones are rounded half away from zero.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const QString &text);

    /// Plain notation without exponent or trailing zeros: "0.001", "-12500.25", "0".
    [[nodiscard]] QString toString() const;
    [[nodiscard]] std::string toStdString() const;
    [[nodiscard]] double toDouble() const;

    /// Rounds to `scale` fraction digits (a negative scale rounds to tens, hundreds, ...).
    [[nodiscard]] Decimal rounded(int scale, Rounding mode) const;

    [[nodiscard]] bool isZero() const { return m_mantissa == 0; }
    [[nodiscard]] bool isNegative() const { return m_mantissa < 0; }
    [[nodiscard]] int signum() const { return m_mantissa < 0 ? -1 : (m_mantissa > 0 ? 1 : 0); }
    /// Count of digits after the decimal point in the canonical form.
    [[nodiscard]] int fractionDigits() const { return m_exponent < 0 ? -m_exponent : 0; }
    [[nodiscard]] Decimal abs() const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    /// Division to 38 significant digits. Division by zero yields zero: callers guard
    /// against it where the result matters (shares, per-day limits).
    friend Decimal operator/(const Decimal &a, const Decimal &b);
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }
    Decimal &operator*=(const Decimal &o) { return *this = *this * o; }
    Decimal &operator/=(const Decimal &o) { return *this = *this / o; }

    friend bool operator==(const Decimal &a, const Decimal &b)
    {
        return a.m_mantissa == b.m_mantissa && a.m_exponent == b.m_exponent;
    }
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);

    friend std::size_t qHash(const Decimal &d, std::size_t seed) noexcept;

private:
    using Int = Int128;
    // Stored at 8-byte alignment: 24 bytes instead of 32 in each of the many records holding amounts.
    typedef Int128 StoredInt __attribute__((aligned(8)));
    Decimal(Int mantissa, int exponent) : m_mantissa(mantissa), m_exponent(exponent) {}
    template <class Wide> static Decimal fromWide(Wide mantissa, int exponent);

    StoredInt m_mantissa = 0;
    int m_exponent = 0;
};
static_assert(sizeof(Decimal) == 24 && alignof(Decimal) == 8);

} // namespace tarvelo

Q_DECLARE_METATYPE(tarvelo::Decimal)
