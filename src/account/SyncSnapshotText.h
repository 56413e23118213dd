#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

/// Looks into snapshot JSON as text: one pass of a streaming parser that checks the text is JSON
/// and builds nothing, so a snapshot of any size costs no more than its own bytes.
namespace tarvelo::SyncSnapshotText {

using Visit = std::function<void(QByteArrayView key, QByteArrayView text)>;

/// Calls `member` with each member of the JSON object `json` (its key and its value's text),
/// in the order they stand, and `element` (when given) with each element of the members that
/// are arrays. False when `json` is not one JSON object; what was visited before the fault was
/// found is to be dropped then.
bool walk(QByteArrayView json, const Visit &member, const Visit &element = {});

/// The `size` bytes of `text` from `at`. When they are most of it they are cut out in place,
/// with no second copy; else they are copied, and the rest of `text` is let go with it where
/// this runs, not later wherever the part is let go.
[[nodiscard]] QByteArray cutOut(QByteArray text, qsizetype at, qsizetype size);

} // namespace tarvelo::SyncSnapshotText
