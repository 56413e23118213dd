#pragma once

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

} // namespace tarvelo::SyncSnapshotText
