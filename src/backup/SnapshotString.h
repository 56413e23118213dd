#pragma once

#include <QString>

namespace tarvelo {

/// An amount in a snapshot: decimal text, read from a JSON string or number.
struct SnapshotString {
    QString value;
    friend bool operator==(const SnapshotString &, const SnapshotString &) = default;
};

} // namespace tarvelo
