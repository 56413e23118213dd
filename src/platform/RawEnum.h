#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace tarvelo {

/// The case of a raw-value enumeration whose raw value equals the text exactly
/// (case-sensitive); none for any other text. Needs a rawValue(E) overload.
template <typename E, std::size_t N>
std::optional<E> caseFromRaw(const std::array<E, N> &allCases, const QString &raw)
{
    for (E value : allCases)
        if (rawValue(value) == raw)
            return value;
    return std::nullopt;
}

} // namespace tarvelo
