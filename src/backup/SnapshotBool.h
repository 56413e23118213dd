#pragma once

namespace tarvelo {

/// A flag in a snapshot, read from a JSON boolean, whole number or text.
struct SnapshotBool {
    bool value = false;
    friend bool operator==(const SnapshotBool &, const SnapshotBool &) = default;
};

} // namespace tarvelo
