#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace tarvelo {

/// The small key=value texts that shift marks and work tasks keep in an entry's note: parts
/// joined by ";", free text percent-encoded so it cannot break the separators.
namespace WorkNoteText {

/// Letters, marks and numbers (any script) stay; every other character becomes its UTF-8
/// bytes as "%XX" with upper-case hexadecimal digits.
[[nodiscard]] QString percentEncode(const QString &text);
/// Each "%XX" back to its byte, the bytes read as UTF-8; none on a malformed escape or
/// invalid UTF-8.
[[nodiscard]] std::optional<QString> percentDecode(const QString &encoded);
/// `percentDecode`, or the text unchanged when it cannot be decoded.
[[nodiscard]] QString percentDecodedOrRaw(const QString &encoded);

/// The pairs of a key=value text: parts split at ";", leading "=" of a part skipped, the key
/// up to the next "=", the value after it. Parts without "=" or with an empty value are
/// skipped; of a repeated key the last one counts.
[[nodiscard]] QHash<QString, QString> pairs(const QString &text);

/// An optionally signed run of ASCII digits that fits an int ("+30", "-5"); none otherwise.
[[nodiscard]] std::optional<int> wholeNumber(const QString &text);

} // namespace WorkNoteText

} // namespace tarvelo
