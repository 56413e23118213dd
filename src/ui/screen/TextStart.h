#pragma once

#include <QString>

namespace tarvelo {

/// How many characters of a user's text (a title, a name, a category, a note) a row, a card
/// or a caption shows at most: two lines of the narrowest caption letters across a phone. Text
/// items lay out and shape the whole text they are given, even to elide it to one line, and a
/// stored text may be megabytes long.
inline constexpr qsizetype textStartLength = 200;

/// `text` itself when it has at most `textStartLength` characters; otherwise its start, cut at
/// the last boundary between two user-perceived characters within that length, and "…".
[[nodiscard]] QString textStart(const QString &text);

/// `text` itself when it has at most `length` characters; otherwise its start, cut at the last
/// boundary between two user-perceived characters within that length.
[[nodiscard]] QString firstCharacters(const QString &text, qsizetype length);

} // namespace tarvelo
