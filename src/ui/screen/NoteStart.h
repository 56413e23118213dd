#pragma once

#include <QString>

namespace tarvelo {

/// How many characters of a user's note a row or a card shows at most. Text items lay out the
/// whole text they are given, even to elide it to one line, and a note may be megabytes long.
inline constexpr qsizetype noteStartLength = 500;

/// `note` itself when it has at most `noteStartLength` characters; otherwise its start, cut at
/// the last boundary between two user-perceived characters within that length, and "…".
[[nodiscard]] QString noteStart(const QString &note);

} // namespace tarvelo
