#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace tarvelo {

/// The small key=value texts that shift marks and work tasks keep in an entry's note: parts
/// joined by ";", free text percent-encoded so it cannot break the separators.
namespace WorkNoteText {

/// The key of the free text in a mark's details and in a task's note.
inline const QString noteKey = QStringLiteral("note");

/// Letters, marks and numbers (any script) stay; every other character becomes its UTF-8
/// bytes as "%XX" with upper-case hexadecimal digits.
[[nodiscard]] QString percentEncode(const QString &text);
/// Each "%XX" back to its byte, the bytes read as UTF-8; none on a malformed escape or
/// invalid UTF-8.
[[nodiscard]] std::optional<QString> percentDecode(QStringView encoded);
/// `percentDecode`, or the text unchanged when it cannot be decoded.
[[nodiscard]] QString percentDecodedOrRaw(QStringView encoded);

/// The pairs of a key=value text: parts split at ";", leading "=" of a part skipped, the key
/// up to the next "=", the value after it. Parts without "=" or with an empty value are
/// skipped; of a repeated key the last one counts. The values are views into `text`: a note
/// may be long, and most readers want only its short parts.
[[nodiscard]] QHash<QString, QStringView> pairs(QStringView text);
/// `pairs` of the parts before the free text: the walk stops at the first part whose key is
/// `freeTextKey` and whose value is not empty. Every writer puts its short keys before the free
/// text, so the readers that want only those never scan a pasted megabyte; a key repeated
/// after the free text is not read.
[[nodiscard]] QHash<QString, QStringView> pairsBefore(QStringView text, QStringView freeTextKey);

/// An optionally signed run of ASCII digits that fits an int ("+30", "-5"); none otherwise.
[[nodiscard]] std::optional<int> wholeNumber(QStringView text);

} // namespace WorkNoteText

} // namespace tarvelo
