#pragma once

#include <cstdint>
#include <string_view>

namespace tarvelo {

/// One JSON value as the snapshot reader met it: its type and, for a string or a number,
/// its text (a string decoded to UTF-8, a number exactly as written).
struct JsonValue {
    enum class Type : std::uint8_t { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    std::string_view text;
};

} // namespace tarvelo
