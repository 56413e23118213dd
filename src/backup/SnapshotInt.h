#pragma once

#include <QtGlobal>

namespace tarvelo {

/// A whole number in a snapshot (day of month, quantity), read from a JSON number or text.
struct SnapshotInt {
    qint64 value = 0;
    friend bool operator==(const SnapshotInt &, const SnapshotInt &) = default;
};

} // namespace tarvelo
