#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelo {

/// The exact value of a JSON number text: sign, significant digits and a power of ten.
///
/// Nothing goes through floating point, so 0.1 stays 0.1 and 1e3 is the whole number 1000.
class JsonNumber {
public:
    /// Decomposes a text that is valid JSON number grammar.
    explicit JsonNumber(std::string_view text);

    [[nodiscard]] bool isZero() const { return m_digits.empty(); }
    [[nodiscard]] bool isWhole() const { return isZero() || m_exponent >= 0; }
    /// The value when it is whole and fits a signed 64-bit integer.
    [[nodiscard]] std::optional<std::int64_t> wholeValue() const;
    /// The value truncated toward zero, when that fits a signed 64-bit integer.
    [[nodiscard]] std::optional<std::int64_t> truncatedValue() const;
    /// Plain notation ("-0.001", "1500"), or nothing when that would be longer than `maxLength`.
    [[nodiscard]] std::optional<QString> plainText(std::size_t maxLength) const;

private:
    [[nodiscard]] std::optional<std::int64_t> integerOf(std::string_view digits, std::int64_t zeros) const;

    bool m_negative = false;
    std::string m_digits;       ///< no leading or trailing zeros; empty for zero
    std::int64_t m_exponent = 0; ///< value = digits x 10^exponent
};

} // namespace tarvelo
