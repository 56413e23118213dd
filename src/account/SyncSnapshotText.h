#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class QIODevice;

/// Looks into snapshot JSON as text: one pass of a streaming parser that checks the text is JSON
/// and builds nothing, so a snapshot of any size costs no more than its own bytes.
namespace tarvelo::SyncSnapshotText {

using Visit = std::function<void(QByteArrayView key, QByteArrayView text)>;
/// Told of each key of the top level as it is read, with where its value begins (the text's
/// size when it has not come yet); false ends the walk there.
using KeyVisit = std::function<bool(QByteArrayView key, qsizetype valueAt)>;

/// Calls `member` with each member of the JSON object `json` (its key and its value's text),
/// in the order they stand, and `element` (when given) with each element of the members that
/// are arrays. False when `json` is not one JSON object; what was visited before the fault was
/// found is to be dropped then.
bool walk(QByteArrayView json, const Visit &member, const Visit &element = {});
/// The same for the JSON object `device` reads, visiting only the elements: it is read a piece
/// at a time, and only the element being read is held. False also when the device fails.
bool walkElements(QIODevice &device, const Visit &element);

/// How the walk of a text that may be any JSON, or not all there yet, ended.
struct TopLevel {
    /// One JSON value, blanks around it, or stopped by `key` before any fault.
    bool json = false;
    bool object = false;
    bool stopped = false;
    /// Why it is no JSON, in the user's words, and at which byte.
    QString fault;
    qsizetype faultAt = 0;
};

/// walk() for any text: `member` with each member of a top-level object as its value ends,
/// `key` (when given) with each key as it comes.
TopLevel walkTopLevel(QByteArrayView json, const Visit &member, const KeyVisit &key = {});

/// The `size` bytes of `text` from `at`. When they are most of it they are cut out in place,
/// with no second copy; else they are copied, and the rest of `text` is let go with it where
/// this runs, not later wherever the part is let go.
[[nodiscard]] QByteArray cutOut(QByteArray text, qsizetype at, qsizetype size);

} // namespace tarvelo::SyncSnapshotText
