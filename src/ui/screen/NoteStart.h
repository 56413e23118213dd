#pragma once

#include <QString>

namespace tarvelo {

/// How many characters of a user's note a row or a card shows at most: two lines of the
/// narrowest caption letters across a phone. Text items lay out and shape the whole text they
/// are given, even to elide it to two lines, and a note may be megabytes long.
inline constexpr qsizetype noteStartLength = 200;

/// `note` itself when it has at most `noteStartLength` characters; otherwise its start, cut at
/// the last boundary between two user-perceived characters within that length, and "…".
[[nodiscard]] QString noteStart(const QString &note);

} // namespace tarvelo
